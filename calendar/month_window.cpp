/*
 * Sets up the window's frame, then hands it a month view.
 */
#include "calendar/month_window.h"

#include "calendar/month_view.h"

TMonthWindow::TMonthWindow() : TWindow(TRect(1, 1, 23, 11), "Calendar", wnNoNumber) {
  flags &= static_cast<uint8_t>(~(wfGrow | wfZoom));
  growMode = 0;
  palette = wpCyanWindow;
  TRect inside = GetExtent();
  // Keeps the view off the frame: 22 by 10 becomes 20 by 8.
  inside.Grow(-1, -1);
  Insert(std::make_unique<TMonthView>(inside));
}
