#pragma once
#include "platform/windows/window.h"

// The stream type of the calendar window.
constexpr uint16_t otMonthWindow = 10021;

// The calendar window: a fixed-size cyan window on the desktop framing one
// month view.
class TMonthWindow : public TWindow {
 public:
  // 22 by 10 at column 1, row 1 of the desktop, titled "Calendar"; movable
  // and closable, neither resizable nor zoomable.
  TMonthWindow();
  explicit TMonthWindow(TStream& stream) : TWindow(stream) {}
};
