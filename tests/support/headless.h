#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/app/application.h"
#include "platform/input/event_source.h"
#include "platform/input/key_codes.h"
#include "platform/screen/memory_display.h"
#include "platform/system/time_service.h"

// A clock the test sets and advances; the wall clock and the monotonic clock
// move together.
class TFakeClock : public TTimeService {
 public:
  TFakeClock();
  TDateTime Now() override { return now_; }
  int64_t MonotonicMs() override { return monotonicMs_; }

  void SetDate(int year, int month, int day);
  void SetTime(int hour, int minute, int second, int millisecond = 0);
  void AdvanceMs(int64_t ms);

 private:
  TDateTime now_;
  int64_t monotonicMs_ = 1000000;
};

// An event source that plays a script: events, and steps that run when the
// program has drawn everything before them and would otherwise wait. When the
// script runs out while the program still waits, the test fails there and
// then, and the source sends Esc (or N, for a save question) and cmQuit until
// the loops end, so a faulty test fails instead of hanging.
class TScriptedEvents : public TEventSource {
 public:
  explicit TScriptedEvents(TFakeClock* clock) : clock_(clock) {}

  void Start() override {}
  void Stop() override {}
  bool Poll(TEvent& event) override;
  void Wait(int timeoutMs) override;
  uint8_t ShiftState() const override { return shift_; }
  bool TakeResize() override;

  void Push(const TEvent& event) { script_.push_back({event, {}}); }
  void Then(std::function<void()> step) { script_.push_back({TEvent{}, std::move(step)}); }
  void RequestResize() { resize_ = true; }
  bool Empty() const { return script_.empty(); }
  bool RanDry() const { return ranDry_; }
  int Waits() const { return waits_; }
  // Whether a script that runs dry fails the test and sends Esc and cmQuit
  // to end the loops; a test of the idle loop itself, which waits with
  // nothing left on purpose, turns it off.
  bool rescueWhenDry = true;

 private:
  struct Step {
    TEvent event;
    std::function<void()> action;
  };
  TFakeClock* clock_;
  std::deque<Step> script_;
  uint8_t shift_ = 0;
  bool resize_ = false;
  bool ranDry_ = false;
  int dryRounds_ = 0;
  int waits_ = 0;
};

// The in-memory platform: a memory display, a scripted event source and a fake
// clock, installed for the lifetime of the object.
class THeadless {
 public:
  explicit THeadless(int width = 80, int height = 25);
  ~THeadless();

  // Scripting.
  THeadless& Key(uint16_t keyCode, uint8_t shiftState = 0);
  THeadless& Key(std::string_view name);  // "F10", "Alt+X", "Shift+Left", "Enter", ...
  THeadless& Type(std::string_view text);
  THeadless& Command(uint16_t command, void* infoPtr = nullptr);
  THeadless& Click(int x, int y, uint8_t shiftState = 0);
  THeadless& DoubleClick(int x, int y);
  // A turn of the mouse wheel over (x, y): notches, negative away from the user.
  THeadless& Wheel(int x, int y, int notches);
  THeadless& Drag(int x1, int y1, int x2, int y2);
  THeadless& Press(int x, int y);
  THeadless& MoveTo(int x, int y);
  THeadless& Release(int x, int y);
  THeadless& Hold(int x, int y, int autoRepeats);
  THeadless& Then(std::function<void()> step);
  THeadless& Resize(int width, int height);

  // The screen as the program last flushed it.
  std::string Row(int y) const { return display.Row(y); }
  uint8_t AttrAt(int x, int y) const { return display.AttrAt(x, y); }

  TMemoryDisplay display;
  TFakeClock clock;
  TScriptedEvents events{&clock};
};

// The key code and Shift state of a key name: "F10", "Alt+X", "Ctrl+K",
// "Shift+Left", "Enter", ...
bool KeyByName(std::string_view name, uint16_t& keyCode, uint8_t& shiftState);

// A plain application on the headless platform, started up.
class TTestApplication : public TApplication {
 public:
  TTestApplication() { StartUp(); }
};

// Handles one event in `program` as its loop would, then flushes the screen.
void Deliver(TProgram& program, TEvent event);
// Plays the whole script through the program's event loop: runs until the
// script is used up, then ends the loop.
void RunScript(TProgram& program, THeadless& platform);
