#include "editor/key_maps.h"

#include "editor/editor_commands.h"
#include "platform/views/commands.h"

namespace {

constexpr uint16_t PrefixCommand(uint16_t state) { return static_cast<uint16_t>(0xFF00 | state); }

}  // namespace

// clang-format off
const uint16_t BaseKeyMap[1 + 2 * 37] = {
    37,
    0x0001, cmEdWordLeft,    // Ctrl-A
    0x0003, cmEdPageDown,    // Ctrl-C
    0x0004, cmEdCharRight,   // Ctrl-D
    0x0005, cmEdLineUp,      // Ctrl-E
    0x0006, cmEdWordRight,   // Ctrl-F
    0x0007, cmEdDelChar,     // Ctrl-G
    0x0008, cmEdBackSpace,   // Ctrl-H and Backspace
    0x000B, PrefixCommand(prefixCtrlK),
    0x000C, cmEdSearchAgain, // Ctrl-L
    0x000D, cmEdNewLine,     // Ctrl-M and Enter
    0x000F, cmEdIndentMode,  // Ctrl-O
    0x0011, PrefixCommand(prefixCtrlQ),
    0x0012, cmEdPageUp,      // Ctrl-R
    0x0013, cmEdCharLeft,    // Ctrl-S
    0x0014, cmEdDelWord,     // Ctrl-T
    0x0015, cmUndo,          // Ctrl-U
    0x0016, cmEdInsMode,     // Ctrl-V
    0x0018, cmEdLineDown,    // Ctrl-X
    0x0019, cmEdDelLine,     // Ctrl-Y
    0x4B00, cmEdCharLeft,    // Left
    0x4D00, cmEdCharRight,   // Right
    0x7300, cmEdWordLeft,    // Ctrl-Left
    0x7400, cmEdWordRight,   // Ctrl-Right
    0x4700, cmEdLineStart,   // Home
    0x4F00, cmEdLineEnd,     // End
    0x4800, cmEdLineUp,      // Up
    0x5000, cmEdLineDown,    // Down
    0x4900, cmEdPageUp,      // PgUp
    0x5100, cmEdPageDown,    // PgDn
    0x8400, cmEdTextStart,   // Ctrl-PgUp
    0x7600, cmEdTextEnd,     // Ctrl-PgDn
    0x5200, cmEdInsMode,     // Ins
    0x5300, cmEdDelChar,     // Del
    0x0500, cmPaste,         // Shift-Ins
    0x0700, cmCut,           // Shift-Del
    0x0400, cmCopy,          // Ctrl-Ins
    0x0600, cmClear,         // Ctrl-Del
};

const uint16_t CtrlQKeyMap[1 + 2 * 8] = {
    8,
    0x0041, cmEdReplace,    // A
    0x0043, cmEdTextEnd,    // C
    0x0044, cmEdLineEnd,    // D
    0x0046, cmEdFind,       // F
    0x0048, cmEdDelStart,   // H
    0x0052, cmEdTextStart,  // R
    0x0053, cmEdLineStart,  // S
    0x0059, cmEdDelEnd,     // Y
};

const uint16_t CtrlKKeyMap[1 + 2 * 5] = {
    5,
    0x0042, cmEdStartSelect,  // B
    0x0043, cmPaste,          // C
    0x0048, cmEdHideSelect,   // H
    0x004B, cmCopy,           // K
    0x0059, cmCut,            // Y
};
// clang-format on

const TKeyMap KeyMapTable[3] = {BaseKeyMap, CtrlQKeyMap, CtrlKKeyMap};

uint16_t FindKeyCommand(TKeyMap map, uint16_t keyCode) {
  const uint8_t charCode = static_cast<uint8_t>(keyCode & 0xFF);
  const uint8_t scanCode = static_cast<uint8_t>(keyCode >> 8);
  const uint16_t count = map[0];
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t entryKey = map[1 + 2 * i];
    const uint8_t entryScan = static_cast<uint8_t>(entryKey >> 8);
    if (static_cast<uint8_t>(entryKey & 0xFF) == charCode &&
        (entryScan == 0 || entryScan == scanCode)) {
      return map[2 + 2 * i];
    }
  }
  return 0;
}
