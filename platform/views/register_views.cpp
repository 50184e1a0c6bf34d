/*
 * Ties TView and TGroup to their stream type numbers, once each.
 */
#include "platform/views/register_views.h"

#include "platform/streams/stream_registry.h"
#include "platform/views/group.h"

void RegisterViewCore() {
  RegisterTypeOnce<TView>(otView);
  RegisterTypeOnce<TGroup>(otGroup);
}
