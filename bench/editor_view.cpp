// Per keystroke in a 78 by 21 editor over a 65,000-byte text, drawn on a real
// terminal display writing to a pseudo-terminal: the time of handling the key
// and flushing the screen, and the bytes that reach the terminal ("bytes").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/cursor_indicator.h"
#include "editor/text_editor.h"
#include "platform/app/application.h"
#include "platform/input/event_source.h"
#include "platform/input/key_codes.h"
#include "platform/screen/terminal_display.h"
#include "platform/windows/desktop.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/window.h"
#include "tests/support/pseudo_terminal.h"

namespace {

// No input: the benchmark hands its keys to the program directly.
class TNoEvents : public TEventSource {
 public:
  void Start() override {}
  void Stop() override {}
  bool Poll(TEvent&) override { return false; }
  void Wait(int) override {}
  uint8_t ShiftState() const override { return 0; }
  bool TakeResize() override { return false; }
};

// An editor that counts how often it draws its whole view.
class TCountingEditor : public TTextEditor {
 public:
  using TTextEditor::TTextEditor;
  void Draw() override {
    ++viewDraws;
    TTextEditor::Draw();
  }
  uint64_t viewDraws = 0;
};

class TBenchApplication : public TApplication {
 public:
  TBenchApplication() { StartUp(); }
};

// The program on the pseudo-terminal with one full-size edit window whose
// editor holds 65,000 bytes in lines of 63 characters, cursor in the middle
// of a line in the middle of the text.
struct EditorScreen {
  PseudoTerminal pty{80, 25, PseudoTerminal::Output::discard};
  TTerminalDisplay display{pty.Slave(), pty.Slave(), "xterm-256color"};
  TNoEvents events;
  std::unique_ptr<TBenchApplication> app;
  TCountingEditor* editor = nullptr;
  bool flush = true;

  EditorScreen() {
    InstallDriver(&display, &events);
    app = std::make_unique<TBenchApplication>();
    auto window = std::make_unique<TWindow>(TRect(0, 0, 80, 23), "Text", wnNoNumber);
    auto insertHidden = [&window](auto view) {
      view->Hide();
      return window->Adopt(std::move(view));
    };
    auto* hbar = insertHidden(std::make_unique<TScrollBar>(TRect(18, 22, 78, 23)));
    auto* vbar = insertHidden(std::make_unique<TScrollBar>(TRect(79, 1, 80, 22)));
    auto* indicator = insertHidden(std::make_unique<TCursorIndicator>(TRect(2, 22, 16, 23)));
    editor = window->Adopt(std::make_unique<TCountingEditor>(TRect(1, 1, 79, 22), hbar, vbar,
                                                             indicator, MaxEditBytes));
    Desktop->Insert(std::move(window));
    // Lines that differ from each other, so that scrolling changes the cells.
    std::string text;
    for (int line = 0; text.size() < 65000; ++line) {
      std::string row = std::to_string(line) + ":";
      while (row.size() < 63)
        row.push_back(static_cast<char>('a' + (row.size() * 7 + line * 3) % 26));
      text += row + "\r\n";
    }
    text.resize(65000);
    std::memcpy(editor->bufferPtr + editor->capacity - text.size(), text.data(), text.size());
    editor->SetTextLength(static_cast<uint16_t>(text.size()));
    const uint16_t middle = editor->MoveLines(0, 500);
    editor->SelectRange(middle + 20, middle + 20, false);
    editor->BringCursorIntoView(true);
    app->FlushScreen();
  }
  ~EditorScreen() {
    app.reset();
    InstallDriver(nullptr, nullptr);
  }
  bool Ready() const { return display.Started(); }

  // Runs `setup` outside the timing and keeps its terminal bytes and view
  // draws out of the per-key figures.
  template <typename Setup>
  void Untimed(benchmark::State& state, Setup setup) {
    state.PauseTiming();
    const uint64_t bytes = display.BytesSent();
    const uint64_t draws = editor->viewDraws;
    setup();
    untimedBytes += display.BytesSent() - bytes;
    untimedDraws += editor->viewDraws - draws;
    state.ResumeTiming();
  }
  uint64_t untimedBytes = 0;
  uint64_t untimedDraws = 0;

  void Press(uint16_t key) {
    TEvent event = TEvent::Key(key);
    app->HandleEvent(event);
    if (flush) app->FlushScreen();
  }
};

// With argument 1 every key is flushed to the terminal; with 0 only the
// editor's own work is timed. "view_draws" counts whole-view draws per key.
template <typename Step>
void MeasureKeys(benchmark::State& state, Step step) {
  EditorScreen screen;
  if (!screen.Ready()) {
    state.SkipWithError("no terminal display on the pseudo-terminal");
    return;
  }
  screen.flush = state.range(0) == 1;
  const uint64_t before = screen.display.BytesSent();
  const uint64_t drawsBefore = screen.editor->viewDraws;
  uint64_t keys = 0;
  for (auto _ : state) {
    step(screen, keys);
    ++keys;
  }
  const double n = static_cast<double>(keys);
  const uint64_t bytes = screen.display.BytesSent() - before - screen.untimedBytes;
  const uint64_t draws = screen.editor->viewDraws - drawsBefore - screen.untimedDraws;
  if (screen.flush) state.counters["bytes"] = static_cast<double>(bytes) / n;
  state.counters["view_draws"] = static_cast<double>(draws) / n;
}

// Characters typed in the middle of a line, each repainting that line only;
// every ten keys the typing is undone outside the timing.
void BM_TypeCharacterInALine(benchmark::State& state) {
  MeasureKeys(state, [&state](EditorScreen& s, uint64_t n) {
    if (n % 10 == 0 && n != 0) {
      s.Untimed(state, [&s] {
        s.editor->UndoLastEdit();
        s.editor->SelectRange(s.editor->cursorOffset, s.editor->cursorOffset, false);
        s.app->FlushScreen();
      });
    }
    s.Press(static_cast<uint16_t>('a' + n % 26));
  });
}
BENCHMARK(BM_TypeCharacterInALine)->Arg(1)->Arg(0);

// Puts the cursor on the bottom row of the view at line 100 + height - 1,
// outside the timing, whenever the last steps have used up the text.
void ToBottomRow(benchmark::State& state, EditorScreen& s, int linesNeeded) {
  TTextEditor& e = *s.editor;
  if (e.cursorCell.y - e.scrollOrigin.y == e.size.y - 1 &&
      e.cursorCell.y + linesNeeded < e.contentExtent.y)
    return;
  s.Untimed(state, [&e, &s] {
    e.ScrollOriginTo(0, 100);
    const uint16_t bottom = e.MoveLines(0, static_cast<int16_t>(100 + e.size.y - 1));
    e.SelectRange(bottom, bottom, false);
    s.app->FlushScreen();
  });
}

// Down on the bottom row of the view: every key scrolls the view by a line.
void BM_LineDownScrolling(benchmark::State& state) {
  MeasureKeys(state, [&state](EditorScreen& s, uint64_t) {
    ToBottomRow(state, s, 1);
    s.Press(kbDown);
  });
}
BENCHMARK(BM_LineDownScrolling)->Arg(1)->Arg(0);

// PgDn on the bottom row: every key shows the next page of other text.
void BM_PageDown(benchmark::State& state) {
  MeasureKeys(state, [&state](EditorScreen& s, uint64_t) {
    ToBottomRow(state, s, s.editor->size.y);
    s.Press(kbPgDn);
  });
}
BENCHMARK(BM_PageDown)->Arg(1)->Arg(0);

// Down inside the view: only the cursor moves.
void BM_LineDownInsideTheView(benchmark::State& state) {
  MeasureKeys(state, [](EditorScreen& s, uint64_t n) {
    s.Press(n % 2 == 0 ? uint16_t{kbDown} : uint16_t{kbUp});
  });
}
BENCHMARK(BM_LineDownInsideTheView)->Arg(1)->Arg(0);

}  // namespace
