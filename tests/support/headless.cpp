/*
 * Lets a test drive a whole program without a terminal, through a memory display, a clock that
 * moves only when told to and a queue of scripted input. The scripting methods merely append to
 * that queue and return the object for chaining; nothing happens until the program's loop polls
 * and waits. Poll hands out events, while Wait runs the steps placed between them and, once the
 * queue is empty, moves the clock on by the timeout. A script that runs out fails the test and
 * then feeds the loops input meant to end them.
 */
#include "tests/support/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

#include "platform/screen/cp437.h"
#include "platform/screen/unicode_text.h"
#include "platform/system/services.h"

// ---- TFakeClock ----

TFakeClock::TFakeClock() {
  SetDate(2024, 9, 15);
  SetTime(12, 0, 0);
}

void TFakeClock::SetDate(int year, int month, int day) {
  now.year = static_cast<int16_t>(year);
  now.month = static_cast<uint8_t>(month);
  now.day = static_cast<uint8_t>(day);
  tm t = CalendarTimeOf(now);
  // Called only for its side effect of filling in tm_wday: 15 September 2024 gives 0, a Sunday.
  timegm(&t);
  now.dayOfWeek = static_cast<uint8_t>(t.tm_wday);
}

void TFakeClock::SetTime(int hour, int minute, int second, int millisecond) {
  now.hour = static_cast<uint8_t>(hour);
  now.minute = static_cast<uint8_t>(minute);
  now.second = static_cast<uint8_t>(second);
  now.millisecond = static_cast<uint16_t>(millisecond);
}

void TFakeClock::AdvanceMs(int64_t ms) {
  monotonicMs += ms;
  tm t = CalendarTimeOf(now);
  const int64_t total = static_cast<int64_t>(timegm(&t)) * 1000 + now.millisecond + ms;
  const time_t seconds = static_cast<time_t>(total / 1000);
  tm after{};
  gmtime_r(&seconds, &after);
  now = DateTimeOf(after, static_cast<uint16_t>(total % 1000));
}

// ---- TScriptedEvents ----

bool TScriptedEvents::Poll(TEvent& event) {
  // A step at the front counts as no input, which sends the program on to Wait, where the step
  // runs.
  if (steps.empty() || steps.front().action) return false;
  event = steps.front().event;
  steps.pop_front();
  ++played;
  if (event.what & evMouse) shiftState = event.mouse.shiftState;
  if (event.what & evKeyDown) shiftState = event.keyDown.shiftState;
  return true;
}

void TScriptedEvents::Wait(int timeoutMs) {
  ++waits;
  if (!steps.empty() && steps.front().action) {
    // Taken off the queue before it runs, since the step may clear the script or start a nested
    // loop that gets here again.
    auto action = std::move(steps.front().action);
    steps.pop_front();
    action();
    return;
  }
  // Events are ready, so no time passes.
  if (!steps.empty()) return;
  // Nothing left to play: time passes as the program sleeps.
  if (clock && timeoutMs > 0) clock->AdvanceMs(timeoutMs);
  if (rescueWhenDry && !ranDry) {
    ADD_FAILURE() << "the script ran dry: the program waits for more after its last step";
  }
  ranDry = true;
  // The first two dry waits only let time pass. The third sends Esc, the fourth n, and so on in
  // turn, each followed by cmQuit and a button release.
  if (rescueWhenDry && ++dryRounds > 2) {
    // Every other round answers No instead of Esc, so that a question about
    // a changed text, which Esc would only cancel, lets the quit go on.
    Push(TEvent::Key(dryRounds % 2 == 0 ? uint16_t{'n'} : uint16_t{kbEsc}));
    Push(TEvent::Command(cmQuit));
    // A loop that follows a held button ends only with its release.
    TEvent release;
    release.what = evMouseUp;
    Push(release);
  }
}

bool TScriptedEvents::TakeResize() {
  bool was = resizeRequested;
  resizeRequested = false;
  return was;
}

// ---- THeadless ----

THeadless::THeadless(int width, int height) : display(width, height) {
  InstallDriver(&display, &events);
  SetSystemClock(&clock);
}

THeadless::~THeadless() {
  // Uninstalled here because the members they point to are destroyed right after this body.
  InstallDriver(nullptr, nullptr);
  SetSystemClock(nullptr);
}

THeadless& THeadless::Key(uint16_t keyCode, uint8_t shiftState) {
  events.Push(TEvent::Key(keyCode, shiftState));
  return *this;
}

THeadless& THeadless::Key(std::string_view name) {
  uint16_t code = 0;
  uint8_t shift = 0;
  // An unknown name fails the test but still queues a key event, with code 0.
  if (!KeyByName(name, code, shift)) ADD_FAILURE() << "unknown key name " << name;
  return Key(code, shift);
}

THeadless& THeadless::Type(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8(text.substr(i));
    // An invalid byte has length 1 and goes out alone as a key, so a lone 0xE9 is one key event,
    // while 0xC3 0xA9 is one typed character.
    if (c.valid && c.code >= 0x80) {
      // As the terminal's input delivers a character past ASCII.
      const int byte = UnicodeToCp437(c.code);
      events.Push(TEvent::TypedCharacter(c.code, byte >= 0x20 ? static_cast<uint16_t>(byte) : 0));
    } else {
      // Without the cast to unsigned, a byte such as 0xE9 could be sign-extended to 0xFFE9.
      Key(static_cast<uint8_t>(text[i]));
    }
    i += c.length;
  }
  return *this;
}

THeadless& THeadless::Command(uint16_t command, void* infoPtr) {
  events.Push(TEvent::Command(command, infoPtr));
  return *this;
}

namespace {

TEvent MouseEvent(uint16_t what, int x, int y, uint8_t buttons, bool doubleClick = false,
                  uint8_t shift = 0) {
  TEvent e;
  e.what = what;
  e.mouse.where = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  e.mouse.buttons = buttons;
  e.mouse.doubleClick = doubleClick;
  e.mouse.shiftState = shift;
  return e;
}

}  // namespace

THeadless& THeadless::Press(int x, int y) {
  events.Push(MouseEvent(evMouseDown, x, y, mbLeftButton));
  return *this;
}

THeadless& THeadless::MoveTo(int x, int y) {
  // Reports the left button as held, so it belongs between Press and Release.
  events.Push(MouseEvent(evMouseMove, x, y, mbLeftButton));
  return *this;
}

THeadless& THeadless::Release(int x, int y) {
  events.Push(MouseEvent(evMouseUp, x, y, 0));
  return *this;
}

THeadless& THeadless::Click(int x, int y, uint8_t shiftState) {
  events.Push(MouseEvent(evMouseDown, x, y, mbLeftButton, false, shiftState));
  events.Push(MouseEvent(evMouseUp, x, y, 0, false, shiftState));
  return *this;
}

THeadless& THeadless::Wheel(int x, int y, int notches) {
  TEvent e = MouseEvent(evMouseWheel, x, y, 0);
  e.mouse.wheel = static_cast<int8_t>(notches);
  events.Push(e);
  return *this;
}

THeadless& THeadless::DoubleClick(int x, int y) {
  // The second press is marked as a double click outright; the clock plays no part.
  Click(x, y);
  events.Push(MouseEvent(evMouseDown, x, y, mbLeftButton, true));
  events.Push(MouseEvent(evMouseUp, x, y, 0));
  return *this;
}

THeadless& THeadless::Drag(int x1, int y1, int x2, int y2) {
  Press(x1, y1);
  // One move per cell of the longer axis, so no cell is skipped. From (2, 3) to (6, 5) there are 4
  // moves: (3, 3), (4, 4), (5, 4), (6, 5). With equal ends the loop, and its division by steps,
  // never runs.
  int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int i = 1; i <= steps; ++i) {
    MoveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  }
  return Release(x2, y2);
}

THeadless& THeadless::Hold(int x, int y, int autoRepeats) {
  Press(x, y);
  for (int i = 0; i < autoRepeats; ++i) events.Push(MouseEvent(evMouseAuto, x, y, mbLeftButton));
  return Release(x, y);
}

THeadless& THeadless::Then(std::function<void()> step) {
  events.Then(std::move(step));
  return *this;
}

THeadless& THeadless::Resize(int width, int height) {
  // Queued as a step so that earlier events still meet the old size. The display changes before
  // the request is raised, so the program finds the new size when it responds.
  events.Then([this, width, height] {
    display.SetSize(width, height);
    events.RequestResize();
  });
  return *this;
}

// ---- Key names ----

bool KeyByName(std::string_view name, uint16_t& keyCode, uint8_t& shiftState) {
  // clang-format off
  static const std::map<std::string, uint16_t, std::less<>> keys = {
      {"Esc", kbEsc}, {"Enter", kbEnter}, {"Tab", kbTab}, {"Shift+Tab", kbShiftTab},
      {"Backspace", kbBack}, {"Space", kbSpace}, {"Left", kbLeft}, {"Right", kbRight},
      {"Up", kbUp}, {"Down", kbDown}, {"Home", kbHome}, {"End", kbEnd}, {"PgUp", kbPgUp},
      {"PgDn", kbPgDn}, {"Ins", kbIns}, {"Del", kbDel}, {"Ctrl+Left", kbCtrlLeft},
      {"Ctrl+Right", kbCtrlRight}, {"Ctrl+Home", kbCtrlHome}, {"Ctrl+End", kbCtrlEnd},
      {"Ctrl+PgUp", kbCtrlPgUp}, {"Ctrl+PgDn", kbCtrlPgDn}, {"Alt+Backspace", kbAltBack},
      {"Shift+Del", kbShiftDel}, {"Ctrl+Ins", kbCtrlIns}, {"Shift+Ins", kbShiftIns},
      {"Ctrl+Del", kbCtrlDel}, {"F1", kbF1}, {"F2", kbF2}, {"F3", kbF3}, {"F4", kbF4},
      {"F5", kbF5}, {"F6", kbF6}, {"F7", kbF7}, {"F8", kbF8}, {"F9", kbF9}, {"F10", kbF10},
      {"Shift+F6", kbShiftF6}, {"Ctrl+F5", kbCtrlF5}, {"Alt+F3", kbAltF3},
  };
  // clang-format on
  shiftState = 0;
  // The table goes first because some combinations have codes of their own: Shift+Tab yields
  // kbShiftTab with no shift state, whereas Shift+Left falls through to kbLeft with kbLeftShift.
  if (auto it = keys.find(name); it != keys.end()) {
    keyCode = it->second;
    return true;
  }
  if (name.starts_with("Shift+")) {
    std::string_view base = name.substr(6);
    if (auto it = keys.find(base); it != keys.end()) {
      keyCode = it->second;
      shiftState = kbLeftShift;
      return true;
    }
  }
  if (name.size() == 5 && name.starts_with("Alt+")) {
    keyCode = AltKeyOf(name[4]);
    return keyCode != 0;
  }
  if (name.size() == 6 && name.starts_with("Ctrl+")) {
    char c = name[5];
    // Capitals only: "Ctrl+k" is not found. The array must stay in alphabetical order, as 'K' -
    // 'A' = 10 picks kbCtrlK.
    if (c >= 'A' && c <= 'Z') {
      static const uint16_t ctrl[] = {kbCtrlA, kbCtrlB, kbCtrlC, kbCtrlD, kbCtrlE, kbCtrlF, kbCtrlG,
                                      kbCtrlH, kbCtrlI, kbCtrlJ, kbCtrlK, kbCtrlL, kbCtrlM, kbCtrlN,
                                      kbCtrlO, kbCtrlP, kbCtrlQ, kbCtrlR, kbCtrlS, kbCtrlT, kbCtrlU,
                                      kbCtrlV, kbCtrlW, kbCtrlX, kbCtrlY, kbCtrlZ};
      keyCode = ctrl[c - 'A'];
      return true;
    }
  }
  return false;
}

// ---- Driving a program ----

void Deliver(TProgram& program, TEvent event) {
  // Bypasses the script: events queued there stay unplayed unless the program polls while handling
  // this one.
  program.HandleEvent(event);
  program.Idle();
  program.FlushScreen();
}

void RunScript(TProgram& program, THeadless& platform) {
  // Goes behind everything scripted so far, so whatever a step queues during the run lands after
  // the quit.
  platform.Command(cmQuit);
  program.Run();
  program.FlushScreen();
}

int StaleCells(TProgram& program) {
  TScreenBuffer drawn = program.screenBuffer;
  // Overwrites every cell first, so that one which Redraw fails to paint shows up as a difference
  // instead of keeping its old content.
  program.screenBuffer.Fill({'?', 0x00});
  program.Redraw();
  int stale = 0;
  for (int y = 0; y < drawn.Height(); ++y) {
    for (int x = 0; x < drawn.Width(); ++x) {
      stale += !(drawn.At(x, y) == program.screenBuffer.At(x, y));
    }
  }
  return stale;
}
