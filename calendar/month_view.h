#pragma once
#include <cstdint>

#include "platform/views/view.h"

// The stream type of a month view.
constexpr uint16_t otMonthView = 10020;

// One month as a grid of weeks, Sunday first, with today's date highlighted;
// pages by the Up and Down keys, "+" and "-", and the two marks in its header.
class TMonthView : public TView {
 public:
  explicit TMonthView(const TRect& bounds);
  // Reads the view record and the shown month; today is read afresh. A month
  // outside 1 to 12 or a year outside the calendar's range is rejected.
  explicit TMonthView(TStream& stream);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void Store(TStream& stream) const override;

  // The years the calendar pages through: four digits, so that the header and
  // the weekday arithmetic stay in range.
  static constexpr uint16_t kFirstYear = 1;
  static constexpr uint16_t kLastYear = 9999;
  // Header columns of the forward (▲) and back (▼) marks.
  static constexpr int kNextMarkColumn = 15;
  static constexpr int kPreviousMarkColumn = 18;

  uint16_t shownYear = 0;
  uint16_t shownMonth = 0;
  uint16_t monthLength = 0;
  uint16_t todayYear = 0;
  uint16_t todayMonth = 0;
  uint16_t todayDay = 0;

 private:
  void ReadToday();
  void NextMonth();
  void PreviousMonth();
  void DrawHeader(uint8_t normal);
  void DrawWeekdayRow(uint8_t normal);
  void DrawWeeks(uint8_t normal, uint8_t highlight);
};
