#include "platform/menus/register_menus.h"

#include "platform/menus/menu_view.h"
#include "platform/menus/status_line.h"
#include "platform/streams/stream_registry.h"

void RegisterMenus() {
  RegisterTypeOnce<TMenuBar>(40);
  RegisterTypeOnce<TMenuBox>(41);
  RegisterTypeOnce<TStatusLine>(42);
  RegisterTypeOnce<TMenuPopup>(43);
}
