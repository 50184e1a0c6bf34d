#include "platform/views/register_views.h"

#include "platform/streams/stream_registry.h"
#include "platform/views/group.h"

void RegisterViewCore() {
  RegisterTypeOnce(MakeStreamRec<TView>(1));
  RegisterTypeOnce(MakeStreamRec<TGroup>(6));
}
