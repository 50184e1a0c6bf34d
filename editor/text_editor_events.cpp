#include <algorithm>
#include <string>

#include "editor/editor_commands.h"
#include "editor/key_maps.h"
#include "editor/text_bytes.h"
#include "editor/text_editor.h"
#include "platform/app/program.h"
#include "platform/input/key_codes.h"
#include "platform/screen/cp437.h"
#include "platform/windows/scroll_bar.h"

namespace {

// The lines one notch of the mouse wheel scrolls the view by.
constexpr int32_t kWheelLines = 3;

// Whether a Shift key is down: the platform keeps the Shift state of the
// latest key or mouse event, which the event itself also carries.
bool ShiftKeyDown(const TEvent& event) {
  uint8_t shift = GetShiftState();
  if (event.what & evKeyDown) shift |= event.keyDown.shiftState;
  if (event.what & evMouse) shift |= event.mouse.shiftState;
  return (shift & kbShift) != 0;
}

// The numeric keypad's scan codes: Home, Up, PgUp, grey minus, Left, centre,
// Right, grey plus, End, Down, PgDn.
bool IsKeypadScanCode(uint8_t scanCode) { return scanCode >= 0x47 && scanCode <= 0x51; }

// After a prefix, Ctrl+letter and a lower-case letter both mean the letter.
uint16_t NormalisedForPrefix(uint16_t keyCode) {
  uint8_t c = static_cast<uint8_t>(keyCode & 0xFF);
  if (c >= 1 && c <= 26) {
    c = static_cast<uint8_t>(c + 64);
  } else if (c >= 0x61 && c <= 0x7A) {
    c = static_cast<uint8_t>(c - 32);
  }
  return static_cast<uint16_t>((keyCode & 0xFF00) | c);
}

}  // namespace

void TTextEditor::MapKeyEvent(TEvent& event) {
  if (event.what != evKeyDown) return;
  // With Shift the keypad reports digits; without them its keys move the cursor.
  if (ShiftKeyDown(event) && IsKeypadScanCode(event.keyDown.ScanCode())) {
    event.keyDown.keyCode &= 0xFF00;
  }
  uint16_t key = event.keyDown.keyCode;
  if (prefixState != prefixNone) key = NormalisedForPrefix(key);
  const TKeyMap map = KeyMapTable[prefixState <= prefixCtrlK ? prefixState : uint16_t{prefixNone}];
  const uint16_t command = FindKeyCommand(map, key);
  prefixState = prefixNone;
  if (command == 0) return;
  if ((command >> 8) == 0xFF) {
    prefixState = command & 0xFF;
    ClearEvent(event);
    return;
  }
  event.what = evCommand;
  event.message.command = command;
  event.message.infoPtr = nullptr;
}

uint16_t TTextEditor::MouseToOffset(TPoint where) {
  TPoint local = MakeLocal(where);
  local.x = std::max<int16_t>(0, std::min<int16_t>(local.x, static_cast<int16_t>(size.x - 1)));
  local.y = std::max<int16_t>(0, std::min<int16_t>(local.y, static_cast<int16_t>(size.y - 1)));
  const uint16_t lineStart = MoveLines(topLineOffset, local.y + scrollOrigin.y - topLine);
  return OffsetAtColumn(lineStart, local.x + scrollOrigin.x);
}

// Follows a mouse press until the button is released: the first position
// places the cursor, the rest extend the selection from there, and held
// outside the view the button scrolls one line or column per repeat.
void TTextEditor::TrackMouse(TEvent& event, uint8_t selectMode) {
  if (event.mouse.doubleClick) selectMode |= selectLines;
  do {
    LockUpdates();
    if (event.what == evMouseAuto) {
      const TPoint local = MakeLocal(event.mouse.where);
      TTextPoint target = scrollOrigin;
      if (local.x < 0)
        --target.x;
      else if (local.x >= size.x)
        ++target.x;
      if (local.y < 0)
        --target.y;
      else if (local.y >= size.y)
        ++target.y;
      ScrollOriginTo(target.x, target.y);
    }
    MoveCursorTo(MouseToOffset(event.mouse.where), selectMode);
    selectMode |= selectExtend;
    UnlockUpdates();
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
}

bool TTextEditor::ExecuteCommand(uint16_t command, uint8_t mode) {
  const uint16_t c = cursorOffset;
  const int16_t page = static_cast<int16_t>(size.y - 1);
  // clang-format off
  switch (command) {
    case cmEdCharLeft: MoveCursorTo(PrevCharOf(c), mode); break;
    case cmEdCharRight: MoveCursorTo(NextCharOf(c), mode); break;
    case cmEdWordLeft: MoveCursorTo(PrevWordOf(c), mode); break;
    case cmEdWordRight: MoveCursorTo(NextWordOf(c), mode); break;
    case cmEdLineStart: MoveCursorTo(LineStartOf(c), mode); break;
    case cmEdLineEnd: MoveCursorTo(LineEndOf(c), mode); break;
    case cmEdLineUp: MoveCursorTo(MoveLines(c, -1), mode); break;
    case cmEdLineDown: MoveCursorTo(MoveLines(c, 1), mode); break;
    case cmEdPageUp: MoveCursorTo(MoveLines(c, static_cast<int16_t>(-page)), mode); break;
    case cmEdPageDown: MoveCursorTo(MoveLines(c, page), mode); break;
    case cmEdTextStart: MoveCursorTo(0, mode); break;
    case cmEdTextEnd: MoveCursorTo(textLength, mode); break;
    case cmEdNewLine: BreakLine(); break;
    case cmEdBackSpace: DeleteSpan(PrevCharOf(c), c, true); break;
    case cmEdDelChar: DeleteSpan(c, NextCharOf(c), true); break;
    case cmEdDelWord: DeleteSpan(c, NextWordOf(c), false); break;
    case cmEdDelStart: DeleteSpan(LineStartOf(c), c, false); break;
    case cmEdDelEnd: DeleteSpan(c, LineEndOf(c), false); break;
    case cmEdDelLine: DeleteSpan(LineStartOf(c), NextLineOf(c), false); break;
    case cmEdInsMode: ToggleOverwrite(); break;
    case cmEdStartSelect: BeginKeyboardSelection(); break;
    case cmEdHideSelect: ClearSelection(); break;
    case cmEdIndentMode: autoIndentMode = !autoIndentMode; break;
    case cmCut: CutToClipboard(); break;
    case cmCopy: CopyToClipboard(); break;
    case cmPaste: PasteFromClipboard(); break;
    case cmUndo: UndoLastEdit(); break;
    case cmClear: DeleteSelection(); break;
    default: return false;
  }
  // clang-format on
  return true;
}

void TTextEditor::HandleEvent(TEvent& event) {
  // Shift is read from the key or mouse event as it arrived, before mapping
  // turns a key into a command.
  const bool shiftDown = ShiftKeyDown(event);
  TView::HandleEvent(event);
  MapKeyEvent(event);
  const bool center = !IsCursorLineVisible();
  const uint8_t mode = selecting || shiftDown ? uint8_t{selectExtend} : uint8_t{0};
  switch (event.what) {
    case evMouseDown:
      TrackMouse(event, mode);
      break;
    case evKeyDown: {
      // UTF-8 text stores a typed character as UTF-8; code-page text its
      // code-page byte, where it has one.
      if (IsUtf8Text() && event.keyDown.character != 0) {
        std::string bytes;
        AppendUtf8(bytes, event.keyDown.character);
        TypeBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                  static_cast<uint16_t>(bytes.size()));
        break;
      }
      const uint8_t c = event.keyDown.CharCode();
      if (c != kTab && c < 32) return;  // left for other views
      TypeCharacter(c);
      break;
    }
    case evCommand: {
      const uint16_t command = event.message.command;
      if (command == cmPastedText) {
        if (event.message.infoPtr == nullptr) return;
        LockUpdates();
        InsertPastedText(*static_cast<const TPastedText*>(event.message.infoPtr));
        BringCursorIntoView(center);
        UnlockUpdates();
        break;
      }
      if (command == cmEdFind || command == cmEdReplace || command == cmEdSearchAgain) {
        // The search places the view itself.
        if (command == cmEdFind)
          StartFind();
        else if (command == cmEdReplace)
          StartReplace();
        else
          RunSearchReplace();
        break;
      }
      LockUpdates();
      const bool handled = ExecuteCommand(command, mode);
      if (handled) BringCursorIntoView(center);
      UnlockUpdates();
      if (!handled) return;
      break;
    }
    case evMouseWheel:
      // The wheel moves the view as the scroll bar does; the cursor stays.
      LockUpdates();
      ScrollOriginTo(scrollOrigin.x, scrollOrigin.y + kWheelLines * event.mouse.wheel);
      UnlockUpdates();
      break;
    case evBroadcast: {
      if (event.message.command != cmScrollBarChanged) return;
      // The bars' range is the one the refresh pass set: no clamping here.
      void* source = event.message.infoPtr;
      if (source != nullptr && source == static_cast<void*>(horizScroll)) {
        if (PositionOnScrollBar(*horizScroll) != scrollOrigin.x) {
          scrollOrigin.x = PositionOnScrollBar(*horizScroll);
          RequestRefresh(refreshView);
        }
      } else if (source != nullptr && source == static_cast<void*>(vertScroll)) {
        if (PositionOnScrollBar(*vertScroll) != scrollOrigin.y) {
          scrollOrigin.y = PositionOnScrollBar(*vertScroll);
          RequestRefresh(refreshView);
        }
      } else {
        return;
      }
      break;
    }
    default:
      break;
  }
  ClearEvent(event);
}
