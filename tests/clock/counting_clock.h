#pragma once
// The clock as the desktop places it, counting its draws: shared by the clock
// tests and the idle benchmark.
#include "clock/time_view.h"
#include "platform/app/application.h"

class TCountingTimeView : public TTimeView {
 public:
  using TTimeView::TTimeView;
  void Draw() override {
    ++draws;
    TTimeView::Draw();
  }
  int draws = 0;
};

// The platform's application with the clock in the 9 rightmost columns of
// the top row, ticked from every idle pass.
class TClockApplication : public TApplication {
 public:
  TClockApplication() {
    StartUp();
    TRect r = GetExtent();
    r.a.x = static_cast<int16_t>(r.b.x - 9);
    r.b.y = static_cast<int16_t>(r.a.y + 1);
    clock = Adopt(std::make_unique<TCountingTimeView>(r));
  }
  void Idle() override {
    TApplication::Idle();
    clock->Tick();
  }
  TCountingTimeView* clock = nullptr;
};
