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
  TDateTime Now() override { return now; }
  int64_t MonotonicMs() override { return monotonicMs; }

  void SetDate(int year, int month, int day);
  void SetTime(int hour, int minute, int second, int millisecond = 0);
  void AdvanceMs(int64_t ms);

 private:
  TDateTime now;
  int64_t monotonicMs = 1000000;
};

// An event source that plays a script: events, and steps that run when the
// program has drawn everything before them and would otherwise wait. When the
// script runs out while the program still waits, the test fails there and
// then, and the source sends Esc (or N, for a save question) and cmQuit until
// the loops end, so a faulty test fails instead of hanging.
class TScriptedEvents : public TEventSource {
 public:
  explicit TScriptedEvents(TFakeClock* fakeClock) : clock(fakeClock) {}

  void Start() override {}
  void Stop() override {}
  bool Poll(TEvent& event) override;
  void Wait(int timeoutMs) override;
  uint8_t ShiftState() const override { return shiftState; }
  bool TakeResize() override;

  void Push(const TEvent& event) { steps.push_back({event, {}}); }
  void Then(std::function<void()> step) { steps.push_back({TEvent{}, std::move(step)}); }
  void RequestResize() { resizeRequested = true; }
  // Forgets the events and steps not played yet.
  void Clear() { steps.clear(); }
  bool Empty() const { return steps.empty(); }
  bool RanDry() const { return ranDry; }
  // The events handed to the program so far.
  int Played() const { return played; }
  int Waits() const { return waits; }
  // Whether a script that runs dry fails the test and sends Esc and cmQuit
  // to end the loops; a test of the idle loop itself, which waits with
  // nothing left on purpose, turns it off.
  bool rescueWhenDry = true;

 private:
  struct Step {
    TEvent event;
    std::function<void()> action;
  };
  TFakeClock* clock;
  std::deque<Step> steps;
  uint8_t shiftState = 0;
  bool resizeRequested = false;
  bool ranDry = false;
  int dryRounds = 0;
  int waits = 0;
  int played = 0;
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
  // Types UTF-8 text as the terminal sends it: a character past ASCII with
  // its code-page byte, a byte of no character as that byte.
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

// What a test case does on the headless platform: the keys, clicks and
// steps it scripts, in a table of cases.
using TScript = std::function<void(THeadless&)>;

// Handles one event in `program` as its loop would, then flushes the screen.
void Deliver(TProgram& program, TEvent event);
// Plays the whole script through the program's event loop: runs until the
// script is used up, then ends the loop.
void RunScript(TProgram& program, THeadless& platform);
// The number of cells where the screen as the program has drawn it bit by
// bit differs from the same screen drawn afresh.
int StaleCells(TProgram& program);
