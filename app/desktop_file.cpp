/*
 * Fills the stream type registry module by module; TDeskApp's constructor calls it before
 * LoadDesktop, since a type must be registered before its objects can be read from or written to a
 * stream.
 */
#include "app/desktop_file.h"

#include "calculator/register_calculator.h"
#include "calendar/register_calendar.h"
#include "editor/text_window.h"
#include "platform/dialogs/register_dialogs.h"
#include "platform/menus/register_menus.h"
#include "platform/streams/collection.h"
#include "platform/views/register_views.h"
#include "platform/windows/desktop.h"
#include "platform/windows/register_windows.h"

void RegisterDesktopTypes() {
  RegisterMenus();
  RegisterObjects();
  RegisterViewCore();
  RegisterListViewer();
  RegisterWindowsViews();
  RegisterAppViews();
  RegisterTextEditorTypes();
  RegisterDialogs();
  RegisterValidate();
  RegisterCalendar();
  RegisterCalculator();
}
