/*
 * Registers the bar, box, status line and pop-up classes under the type numbers that identify them
 * in streams.
 */
#include "platform/menus/register_menus.h"

#include "platform/menus/menu_view.h"
#include "platform/menus/status_line.h"
#include "platform/streams/stream_registry.h"

void RegisterMenus() {
  RegisterTypeOnce<TMenuBar>(otMenuBar);
  RegisterTypeOnce<TMenuBox>(otMenuBox);
  RegisterTypeOnce<TStatusLine>(otStatusLine);
  RegisterTypeOnce<TMenuPopup>(otMenuPopup);
}
