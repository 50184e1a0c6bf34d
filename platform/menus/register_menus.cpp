#include "platform/menus/register_menus.h"

#include <typeindex>

#include "platform/menus/menu_view.h"
#include "platform/menus/status_line.h"
#include "platform/streams/stream_registry.h"

namespace {

// Registers `rec` unless that very class is already registered under its
// ObjType; another class under the same ObjType stays the fatal duplicate.
void RegisterOnce(const TStreamRec& rec) {
  const TStreamRec* known = FindStreamRec(rec.objType);
  if (known && known->cls == rec.cls) return;
  RegisterType(rec);
}

}  // namespace

void RegisterMenus() {
  RegisterOnce(MakeStreamRec<TMenuBar>(40));
  RegisterOnce(MakeStreamRec<TMenuBox>(41));
  RegisterOnce(MakeStreamRec<TStatusLine>(42));
  RegisterOnce(MakeStreamRec<TMenuPopup>(43));
}
