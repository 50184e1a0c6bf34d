#pragma once
#include <cstdint>

#include "platform/input/event.h"

// Where the program's key and mouse events come from: the terminal, or a
// script in tests. Timed events (a lone Esc, double clicks, evMouseAuto
// repeats) are the source's business.
class TEventSource {
 public:
  virtual ~TEventSource() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // The next waiting key or mouse event, without blocking; false when none.
  virtual bool Poll(TEvent& event) = 0;
  // Sleeps until input may be waiting or `timeoutMs` has passed (-1: no limit).
  // The source shortens the wait to its own next deadline.
  virtual void Wait(int timeoutMs) = 0;
  // The Shift state reported with the latest key or mouse event.
  virtual uint8_t ShiftState() const = 0;
  // True once after the screen changed size.
  virtual bool TakeResize() = 0;
};
