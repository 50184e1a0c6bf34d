#pragma once

// Registers every stream type a desktop file can hold, in the order the
// desktop file's registry gives: menus, collections, views, the application's
// views, the editor, dialogs, validators, the calendar, the calculator.
// Calling it again is harmless.
void RegisterDesktopTypes();
