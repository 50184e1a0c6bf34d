#include "platform/windows/register_windows.h"

#include <typeindex>

#include "platform/streams/stream_registry.h"
#include "platform/windows/background.h"
#include "platform/windows/desktop.h"
#include "platform/windows/frame.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/scroller.h"
#include "platform/windows/window.h"

namespace {

// Registers T under `objType` unless that exact registration is already
// there; any other holder of the ObjType is the registry's fatal duplicate.
template <class T>
void RegisterOnce(uint16_t objType) {
  const TStreamRec* rec = FindStreamRec(objType);
  if (rec && rec->cls == std::type_index(typeid(T))) return;
  RegisterType(MakeStreamRec<T>(objType));
}

}  // namespace

void RegisterWindowsViews() {
  RegisterOnce<TFrame>(2);
  RegisterOnce<TScrollBar>(3);
  RegisterOnce<TScroller>(4);
  RegisterOnce<TWindow>(7);
}

void RegisterAppViews() {
  RegisterOnce<TBackground>(30);
  RegisterOnce<TDesktop>(31);
}
