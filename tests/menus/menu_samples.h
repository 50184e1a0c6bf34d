#pragma once
#include <cstdint>
#include <vector>

#include "platform/menus/menu.h"
#include "platform/menus/status_line.h"

// Commands above 255 that no one handles and that can never be disabled.
enum : uint16_t {
  cmTestRecentA = 301,
  cmTestRecentB = 302,
  cmTestShowClipboard = 260,
};

// Help contexts of the test tree: one inside the second status range.
constexpr uint16_t hcTestHelp = 0xF001;

// A tree like the application's: File with shortcuts, a nested sub-menu and a
// separator, the standard Edit and Window lists.
inline TMenu SampleMenu() {
  // clang-format off
  return TMenu{
      TSubMenu("~F~ile", {
          TMenuItem("~N~ew", cmNew, kbF4, hcNoContext, "F4"),
          TMenuItem("~O~pen...", cmOpen, kbF3, hcNoContext, "F3"),
          TMenuItem("Save ~a~s...", cmSaveAs, kbNoKey, hcTestHelp),
          NewLine(),
          TSubMenu("~R~ecent", {
              TMenuItem("~1~ notes.txt", cmTestRecentA, kbNoKey),
              TMenuItem("~2~ todo.txt", cmTestRecentB, kbNoKey),
          }),
          TMenuItem("~E~xit", cmQuit, kbAltX, hcNoContext, "Alt+X"),
      }),
      TSubMenu("~E~dit", {
          StdEditMenuItems(),
          NewLine(),
          TMenuItem("~S~how clipboard", cmTestShowClipboard, kbNoKey),
      }),
      TSubMenu("~W~indow", {StdWindowMenuItems()}),
  };
  // clang-format on
}

// The application's status definition, and a second one for hcTestHelp.
inline std::vector<TStatusDef> SampleStatus() {
  // clang-format off
  return {
      TStatusDef(0, 0xEFFF, {
          TStatusItem("~F4~ New", kbF4, cmNew),
          TStatusItem("~F3~ Open", kbF3, cmOpen),
          TStatusItem("~Alt+F3~ Close", kbAltF3, cmClose),
          StdStatusKeys(),
      }),
      TStatusDef(0xF000, 0xF0FF, {TStatusItem("~F1~ Help", kbF1, cmHelp)}),
  };
  // clang-format on
}
