#include "platform/views/register_views.h"

#include "platform/streams/stream_registry.h"
#include "platform/views/group.h"

void RegisterViewCore() {
  RegisterType(MakeStreamRec<TView>(1));
  RegisterType(MakeStreamRec<TGroup>(6));
}
