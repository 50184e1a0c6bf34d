#pragma once
#include <cstdint>
#include <string>

#include "platform/screen/rect.h"

// Event classes, as bits of TEvent::what and of a view's event mask.
enum : uint16_t {
  evNothing = 0x0000,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,
  evMouseAuto = 0x0008,
  evKeyDown = 0x0010,
  // A turn of the mouse wheel: routed like the other mouse events to the view
  // under the pointer, but never a press, so no button or text reacts to it.
  evMouseWheel = 0x0020,
  evCommand = 0x0100,
  evBroadcast = 0x0200,
  evMouse = 0x000F,
  evKeyboard = 0x0010,
  evMessage = 0xFF00,
};

// Mouse buttons.
enum : uint8_t {
  mbLeftButton = 0x01,
  mbRightButton = 0x02,
  mbMiddleButton = 0x04,
};

struct TMouseEventData {
  uint8_t buttons = 0;
  bool doubleClick = false;
  TPoint where;
  uint8_t shiftState = 0;  // kbShift/kbCtrlShift/kbAltShift bits
  int8_t wheel = 0;        // evMouseWheel: notches, negative away from the user
};

struct TKeyDownEvent {
  uint16_t keyCode = 0;
  uint8_t shiftState = 0;
  // A character typed past ASCII (UTF-8 from the terminal) as Unicode; its
  // code-page-437 byte, where it has one, is also the key code (kbNoKey
  // where it has none). 0 for every other key.
  char32_t character = 0;
  uint8_t CharCode() const { return static_cast<uint8_t>(keyCode & 0xFF); }
  uint8_t ScanCode() const { return static_cast<uint8_t>(keyCode >> 8); }
};

struct TMessageEvent {
  uint16_t command = 0;
  void* infoPtr = nullptr;
};

// A block of text pasted into the terminal comes as one command to the focused
// view, whose infoPtr is the TPastedText. The number lies above 255, so that
// no command set can disable it.
enum : uint16_t { cmPastedText = 1020 };

// The text of a paste as the terminal sent it (UTF-8, its line breaks as they
// came). A paste longer than the input layer keeps has only its start here
// and `tooLong` set, and is to be refused as a whole.
struct TPastedText {
  std::string text;
  bool tooLong = false;
};

// An event: a mouse or key event, a command or a broadcast.
struct TEvent {
  uint16_t what = evNothing;
  TMouseEventData mouse;
  TKeyDownEvent keyDown;
  TMessageEvent message;

  static TEvent Key(uint16_t keyCode, uint8_t shiftState = 0) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = keyCode;
    e.keyDown.shiftState = shiftState;
    return e;
  }
  // The key event of a character typed past ASCII.
  static TEvent TypedCharacter(char32_t character, uint16_t keyCode) {
    TEvent e = Key(keyCode);
    e.keyDown.character = character;
    return e;
  }
  static TEvent Command(uint16_t command, void* infoPtr = nullptr) {
    TEvent e;
    e.what = evCommand;
    e.message = {command, infoPtr};
    return e;
  }
  static TEvent Broadcast(uint16_t command, void* infoPtr = nullptr) {
    TEvent e;
    e.what = evBroadcast;
    e.message = {command, infoPtr};
    return e;
  }
};
