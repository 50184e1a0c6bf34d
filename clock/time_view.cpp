#include "clock/time_view.h"

#include "platform/system/services.h"

namespace {

// Entry 2 of the application's palette: the menu bar's normal text.
constexpr uint16_t kClockColor = 2;

}  // namespace

TTimeView::TTimeView(const TRect& bounds) : TView(bounds) {}

std::string TwoDigits(uint16_t n) {
  std::string text = std::to_string(n);
  if (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

std::string TTimeView::FormatTime(uint16_t hour, uint16_t minute, uint16_t second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

void TTimeView::Tick() {
  const TDateTime now = SystemClock().Now();
  // Unsigned, so that 59 to 0 is a large step and not a negative one.
  const uint16_t elapsed = static_cast<uint16_t>(now.second - lastSecond);
  if (elapsed < refreshSeconds) return;
  lastHour = now.hour;
  lastMinute = now.minute;
  lastSecond = now.second;
  timeText = FormatTime(lastHour, lastMinute, lastSecond).substr(0, kMaxTimeText);
  DrawView();
}

void TTimeView::Draw() {
  const uint8_t color = static_cast<uint8_t>(GetColor(kClockColor));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, size.x);
  b.MoveStr(0, timeText, color);
  WriteLine(0, 0, size.x, 1, b);
}
