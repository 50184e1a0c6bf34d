#pragma once
#include <cstdint>

#include "platform/screen/rect.h"

// Event classes, as bits of TEvent::what and of a view's event mask.
enum : uint16_t {
  evNothing = 0x0000,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,
  evMouseAuto = 0x0008,
  evKeyDown = 0x0010,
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
};

struct TKeyDownEvent {
  uint16_t keyCode = 0;
  uint8_t shiftState = 0;
  uint8_t CharCode() const { return static_cast<uint8_t>(keyCode & 0xFF); }
  uint8_t ScanCode() const { return static_cast<uint8_t>(keyCode >> 8); }
};

struct TMessageEvent {
  uint16_t command = 0;
  void* infoPtr = nullptr;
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

// Marks an event as handled.
inline void ClearEvent(TEvent& event) {
  event.what = evNothing;
}
