#pragma once
#include <cstdint>
#include <string>

#include "platform/views/view.h"

// The time of day as hh:mm:ss, redrawn by Tick whenever the second changes.
// It takes no input and is never stored.
class TTimeView : public TView {
 public:
  explicit TTimeView(const TRect& bounds);

  void Draw() override;
  // The text for a time of day: two digits each, separated by ":".
  virtual std::string FormatTime(uint16_t hour, uint16_t minute, uint16_t second);
  // Reads the system clock and redraws when the second has changed.
  virtual void Tick();

  // The longest text the view keeps.
  static constexpr size_t kMaxTimeText = 10;

  uint8_t refreshSeconds = 1;
  uint16_t lastHour = 0xFFFF;
  uint16_t lastMinute = 0xFFFF;
  uint16_t lastSecond = 0xFFFF;
  std::string timeText;
};

// `n` in decimal with a "0" in front when it has one digit.
std::string TwoDigits(uint16_t n);
