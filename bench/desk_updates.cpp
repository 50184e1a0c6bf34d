// Quillmar's own application on an 80 by 25 pseudo-terminal, one key at a
// time as a user types them: the bytes and write() calls that reach the
// terminal per screen update, and the CPU time of handling the key and
// flushing the screen. The wall clock stands still unless a benchmark moves
// it, so the clock in the corner only changes where it is measured.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/desk_app.h"
#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/input/event_source.h"
#include "platform/input/key_codes.h"
#include "platform/screen/terminal_display.h"
#include "platform/system/services.h"
#include "platform/system/time_service.h"
#include "platform/views/commands.h"
#include "platform/windows/desktop.h"
#include "tests/support/pseudo_terminal.h"

namespace {

namespace fs = std::filesystem;

// A wall clock that moves only when told to.
class TSteppedClock : public TTimeService {
 public:
  TSteppedClock() { SetSystemClock(this); }
  ~TSteppedClock() override { SetSystemClock(nullptr); }
  TSteppedClock(const TSteppedClock&) = delete;
  TSteppedClock& operator=(const TSteppedClock&) = delete;

  TDateTime Now() override { return now; }
  int64_t MonotonicMs() override { return ms; }
  void NextSecond() {
    ms += 1000;
    if (++now.second == 60) {
      now.second = 0;
      if (++now.minute == 60) now.minute = 0;
    }
  }

  TDateTime now{2026, 12, 24, 4, 21, 30, 0, 0};
  int64_t ms = 1'000'000;
};

// Keys handed over one at a time: after each key the source reports nothing
// waiting until the program has waited once, so the program flushes its
// screen between any two keys, as it does when a person types.
class TOneKeyAtATime : public TEventSource {
 public:
  void Start() override {}
  void Stop() override {}
  bool Poll(TEvent& event) override {
    if (!ready || keys.empty()) return false;
    ready = false;
    event = TEvent::Key(keys.front());
    keys.pop_front();
    return true;
  }
  void Wait(int) override {
    ready = true;
    if (onWait) onWait();
  }
  uint8_t ShiftState() const override { return 0; }
  bool TakeResize() override { return false; }

  std::deque<uint16_t> keys;
  std::function<void()> onWait;

 private:
  bool ready = false;
};

uint16_t AnswerNo(int16_t, void*) { return cmNo; }

// A directory of its own with a nil desktop file, made the current one while
// the program runs and removed afterwards.
class TScratchDirectory {
 public:
  TScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    directory = fs::canonical(pattern);
    std::ofstream(directory / kDesktopFileName, std::ios::binary) << std::string("\0\0", 2);
    fs::current_path(directory);
  }
  ~TScratchDirectory() {
    fs::current_path(startDirectory);
    std::error_code ignored;
    if (!directory.empty()) fs::remove_all(directory, ignored);
  }
  TScratchDirectory(const TScratchDirectory&) = delete;
  TScratchDirectory& operator=(const TScratchDirectory&) = delete;
  bool Made() const { return !directory.empty(); }

 private:
  fs::path startDirectory = fs::current_path();
  fs::path directory;
};

// Lines of 63 letters, each unlike its neighbours.
std::string LinesOfText(int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line) {
    std::string row = std::to_string(line) + ":";
    while (row.size() < 63)
      row.push_back(static_cast<char>('a' + (row.size() * 7 + line * 3) % 26));
    text += row + "\r\n";
  }
  return text;
}

// What reached the terminal over a stretch of work.
struct TTerminalTraffic {
  uint64_t bytes = 0;
  uint64_t writes = 0;
};

struct DeskOnPty {
  TScratchDirectory scratch;
  TSteppedClock clock;
  PseudoTerminal pty{80, 25, PseudoTerminal::Output::discard};
  TTerminalDisplay display{pty.Slave(), pty.Slave(), "xterm-256color"};
  TOneKeyAtATime keys;
  std::unique_ptr<TDeskApp> app;

  DeskOnPty() {
    if (!scratch.Made()) return;
    InstallDriver(&display, &keys);
    EditorPrompt = AnswerNo;
    app = std::make_unique<TDeskApp>();
    app->FlushScreen();
  }
  ~DeskOnPty() {
    app.reset();
    InstallDriver(nullptr, nullptr);
    EditorPrompt = NullEditorPrompt;
  }
  bool Ready() const { return app != nullptr && display.Started(); }

  TTerminalTraffic Traffic() const { return {display.BytesSent(), display.WriteCalls()}; }

  // Handles the keys one by one through the program's own event path (the
  // status line's keys included), flushing the screen after each.
  void Press(std::initializer_list<uint16_t> pressed) {
    for (uint16_t key : pressed) keys.keys.push_back(key);
    while (!keys.keys.empty()) {
      TEvent event;
      app->GetEvent(event);
      if (event.what != evNothing) app->HandleEvent(event);
    }
    app->FlushScreen();
  }

  // One idle pass, as the program makes while no key is waiting.
  void IdlePass() {
    app->Idle();
    app->FlushScreen();
  }

  TTextWindow* FrontEditWindow() const { return dynamic_cast<TTextWindow*>(Desktop->current); }
};

// Runs `step` once per iteration and reports the terminal traffic per step;
// `setup` runs before the timing, `untimed` runs inside it with the timing
// paused and its traffic left out.
class TStepMeter {
 public:
  TStepMeter(benchmark::State& runState, DeskOnPty& meteredDesk)
      : state(runState), desk(meteredDesk) {}

  template <typename Action>
  void Untimed(Action action) {
    state.PauseTiming();
    TTerminalTraffic before = desk.Traffic();
    action();
    TTerminalTraffic after = desk.Traffic();
    leftOut.bytes += after.bytes - before.bytes;
    leftOut.writes += after.writes - before.writes;
    state.ResumeTiming();
  }

  template <typename Step>
  void Run(Step step, int stepsPerIteration = 1) {
    TTerminalTraffic before = desk.Traffic();
    uint64_t steps = 0;
    for (auto _ : state) {
      step();
      steps += static_cast<uint64_t>(stepsPerIteration);
    }
    TTerminalTraffic after = desk.Traffic();
    const double n = static_cast<double>(steps);
    state.counters["bytes"] = static_cast<double>(after.bytes - before.bytes - leftOut.bytes) / n;
    state.counters["writes"] =
        static_cast<double>(after.writes - before.writes - leftOut.writes) / n;
    if (stepsPerIteration > 1) state.SetItemsProcessed(static_cast<int64_t>(steps));
  }

 private:
  benchmark::State& state;
  DeskOnPty& desk;
  TTerminalTraffic leftOut;
};

#define REQUIRE_DESK(desk)                                        \
  if (!(desk).Ready()) {                                          \
    state.SkipWithError("no application on the pseudo-terminal"); \
    return;                                                       \
  }

// One character typed into the untitled 80 by 23 window that F4 makes; every
// ten characters the typing is undone outside the timing.
void BM_TypeCharacterInEditWindow(benchmark::State& state) {
  DeskOnPty desk;
  REQUIRE_DESK(desk);
  desk.Press({kbF4});
  TTextWindow* window = desk.FrontEditWindow();
  if (!window) {
    state.SkipWithError("F4 made no edit window");
    return;
  }
  TTextFileEditor& editor = *window->editor;
  TStepMeter meter(state, desk);
  uint64_t typed = 0;
  meter.Run([&] {
    if (typed % 10 == 0 && typed != 0) {
      meter.Untimed([&] {
        editor.UndoLastEdit();
        editor.SelectRange(editor.cursorOffset, editor.cursorOffset, false);
        desk.app->FlushScreen();
      });
    }
    desk.Press({static_cast<uint16_t>('a' + typed % 26)});
    ++typed;
  });
}
BENCHMARK(BM_TypeCharacterInEditWindow);

// An F4 window holding 400 lines; the cursor is put on the view's bottom row
// outside the timing whenever the next `linesNeeded` lines would run out.
struct TextOnScreen {
  DeskOnPty desk;
  TTextFileEditor* editor = nullptr;

  TextOnScreen() {
    if (!desk.Ready()) return;
    desk.Press({kbF4});
    TTextWindow* window = desk.FrontEditWindow();
    if (!window) return;
    editor = window->editor;
    std::string text = LinesOfText(400);
    editor->InsertChars(reinterpret_cast<const uint8_t*>(text.data()),
                        static_cast<uint16_t>(text.size()), false);
    desk.app->FlushScreen();
  }
  void ToBottomRow(TStepMeter& meter, int linesNeeded) {
    TTextEditor& e = *editor;
    if (e.cursorCell.y - e.scrollOrigin.y == e.size.y - 1 &&
        e.cursorCell.y + linesNeeded < e.contentExtent.y)
      return;
    meter.Untimed([&] {
      e.ScrollOriginTo(0, 100);
      const uint16_t bottom = e.MoveLines(0, static_cast<int16_t>(100 + e.size.y - 1));
      e.SelectRange(bottom, bottom, false);
      desk.app->FlushScreen();
    });
  }
};

// Down on the bottom row: every key scrolls the text by one line.
void BM_DownThatScrolls(benchmark::State& state) {
  TextOnScreen s;
  REQUIRE_DESK(s.desk);
  if (!s.editor) return state.SkipWithError("F4 made no edit window");
  TStepMeter meter(state, s.desk);
  meter.Run([&] {
    s.ToBottomRow(meter, 1);
    s.desk.Press({kbDown});
  });
}
BENCHMARK(BM_DownThatScrolls);

// PgDn on the bottom row: every key shows a page of other lines.
void BM_PageDown(benchmark::State& state) {
  TextOnScreen s;
  REQUIRE_DESK(s.desk);
  if (!s.editor) return state.SkipWithError("F4 made no edit window");
  TStepMeter meter(state, s.desk);
  meter.Run([&] {
    s.ToBottomRow(meter, s.editor->size.y);
    s.desk.Press({kbPgDn});
  });
}
BENCHMARK(BM_PageDown);

// Replace all of 5,000 "cat" by "dog" in a file of 65,000 bytes (lines of
// 65) opened in an edit window, run as the Search menu's Replace runs it,
// without questions, and the screen flushed onto the terminal: beside the
// editor alone (bench_search's BM_ReplaceAll), what the window, its view and
// the terminal writer add. Between runs "dog" is put back, outside the timing.
void BM_ReplaceAllInEditWindow(benchmark::State& state) {
  DeskOnPty desk;
  REQUIRE_DESK(desk);
  std::string line;
  for (int i = 0; i < 5; ++i) line += "a cat ran. ";
  line.resize(63, ' ');
  line += "\r\n";
  std::string text;
  for (int i = 0; i < 1000; ++i) text += line;
  std::ofstream("cats.txt", std::ios::binary) << text;
  desk.app->OpenFiles({"cats.txt"});
  desk.app->FlushScreen();
  TTextWindow* window = desk.FrontEditWindow();
  if (!window || window->editor->textLength != text.size())
    return state.SkipWithError("the file did not open in an edit window");
  TTextFileEditor& editor = *window->editor;
  auto replaceAll = [&](const char* from, const char* to) {
    editor.SelectRange(0, 0, false);
    SearchText = from;
    ReplaceText = to;
    EditorOptions = srDoReplace | srReplaceAll | srCaseSensitive;
    editor.RunSearchReplace();
    desk.app->FlushScreen();
  };
  TStepMeter meter(state, desk);
  bool replacedAll = true;
  meter.Run([&] {
    replaceAll("cat", "dog");
    replacedAll = replacedAll && editor.cursorOffset == editor.textLength - 16;
    meter.Untimed([&] { replaceAll("dog", "cat"); });
  });
  if (!replacedAll) state.SkipWithError("the run did not replace all 5,000");
}
BENCHMARK(BM_ReplaceAllInEditWindow)->Unit(benchmark::kMicrosecond);

// The clock's second moves on: with argument 0 on the empty desktop, with 1
// while an F4 window's cursor waits in its text and must be put back.
void BM_ClockTick(benchmark::State& state) {
  DeskOnPty desk;
  REQUIRE_DESK(desk);
  if (state.range(0) == 1) desk.Press({kbF4, 'a', 'b'});
  desk.IdlePass();
  TStepMeter meter(state, desk);
  meter.Run([&] {
    desk.clock.NextSecond();
    desk.IdlePass();
  });
}
BENCHMARK(BM_ClockTick)->Arg(0)->Arg(1);

// Keys on the calculator: digits, an operator and the result, over and over.
void BM_CalculatorKey(benchmark::State& state) {
  DeskOnPty desk;
  REQUIRE_DESK(desk);
  desk.app->OpenCalculator();
  desk.app->FlushScreen();
  const uint16_t sequence[] = {'1', '2', '+', '3', '=', 'C'};
  size_t next = 0;
  TStepMeter meter(state, desk);
  meter.Run([&] {
    desk.Press({sequence[next]});
    next = (next + 1) % std::size(sequence);
  });
}
BENCHMARK(BM_CalculatorKey);

// Ctrl+F5 on the front one of six windows (an edit window at the back, two
// calendars, three calculators stacked in front), then ten steps right and
// ten back left, and Enter: figures per step.
void BM_MoveWindowAmongSix(benchmark::State& state) {
  DeskOnPty desk;
  REQUIRE_DESK(desk);
  desk.app->NewEditWindow();
  desk.app->OpenCalendar();
  desk.app->OpenCalendar();
  for (int i = 0; i < 3; ++i) desk.app->OpenCalculator();
  desk.app->FlushScreen();
  constexpr int kSteps = 20;
  TStepMeter meter(state, desk);
  meter.Run(
      [&] {
        // The drag runs its own loop inside Ctrl+F5, so every key is queued first.
        desk.keys.keys.push_back(kbCtrlF5);
        for (int i = 0; i < kSteps; ++i)
          desk.keys.keys.push_back(i < kSteps / 2 ? uint16_t{kbRight} : uint16_t{kbLeft});
        desk.Press({kbEnter});
      },
      kSteps);
}
BENCHMARK(BM_MoveWindowAmongSix);

// Alt+F opens the File menu over an F4 window: bytes and writes of the
// update that shows it; the time covers opening it and closing it with Esc.
void BM_OpenMenu(benchmark::State& state) {
  DeskOnPty desk;
  REQUIRE_DESK(desk);
  desk.Press({kbF4});
  TTerminalTraffic opened;
  TTerminalTraffic start;
  bool measuring = false;
  // The menu runs its own modal loop; the first wait inside it follows the
  // update that shows the menu.
  desk.keys.onWait = [&] {
    if (!measuring) return;
    TTerminalTraffic now = desk.Traffic();
    opened.bytes += now.bytes - start.bytes;
    opened.writes += now.writes - start.writes;
    measuring = false;
  };
  for (auto _ : state) {
    desk.keys.keys.push_back(kbAltF);
    TEvent event;
    desk.app->GetEvent(event);
    desk.keys.keys.push_back(kbEsc);
    start = desk.Traffic();
    measuring = true;
    desk.app->HandleEvent(event);
    desk.app->FlushScreen();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(opened.bytes) / n;
  state.counters["writes"] = static_cast<double>(opened.writes) / n;
}
BENCHMARK(BM_OpenMenu);

// The program made and its first full frame sent.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  TScratchDirectory scratch;
  TSteppedClock clock;
  PseudoTerminal pty{80, 25, PseudoTerminal::Output::discard};
  TOneKeyAtATime keys;
  uint64_t bytes = 0;
  uint64_t writes = 0;
  for (auto _ : state) {
    TTerminalDisplay display(pty.Slave(), pty.Slave(), "xterm-256color");
    InstallDriver(&display, &keys);
    {
      TDeskApp app;
      app.FlushScreen();
      bytes += display.BytesSent();
      writes += display.WriteCalls();
      state.PauseTiming();
    }
    InstallDriver(nullptr, nullptr);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes) / n;
  state.counters["writes"] = static_cast<double>(writes) / n;
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
