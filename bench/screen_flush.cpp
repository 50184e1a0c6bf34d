// Bytes the terminal display sends to a pseudo-terminal for an 80x25 screen:
// a one-cell change, a redraw that changes nothing, and a full redraw.
// The "bytes" counter is the average per flush.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/screen/terminal_display.h"
#include "tests/support/pseudo_terminal.h"

namespace {

// A screen like the program's: a background pattern, a menu bar and a window.
TScreenBuffer TypicalScreen() {
  TScreenBuffer screen(80, 25);
  screen.Fill({0xB0, 0x17});
  for (int x = 0; x < 80; ++x) {
    screen.At(x, 0) = {' ', 0x70};
    screen.At(x, 24) = {' ', 0x70};
  }
  for (int y = 3; y < 20; ++y)
    for (int x = 10; x < 60; ++x)
      screen.At(x, y) = {static_cast<uint8_t>(y == 3 ? 0xCD : ' '), 0x1F};
  return screen;
}

template <typename Change>
void MeasureFlush(benchmark::State& state, Change change) {
  PseudoTerminal pty{80, 25, PseudoTerminal::Output::discard};
  TTerminalDisplay display(pty.Slave(), pty.Slave(), "xterm-256color");
  display.Start();
  if (!display.Started()) {
    state.SkipWithError("no terminal display on the pseudo-terminal");
    return;
  }
  TScreenBuffer screen = TypicalScreen();
  display.Flush(screen);
  uint64_t before = display.BytesSent();
  uint64_t flushes = 0;
  for (auto _ : state) {
    change(screen, display, flushes);
    display.Flush(screen);
    ++flushes;
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(display.BytesSent() - before) /
                                               static_cast<double>(flushes));
  display.Stop();
}

void BM_FlushOneCellChange(benchmark::State& state) {
  MeasureFlush(state, [](TScreenBuffer& screen, TTerminalDisplay&, uint64_t n) {
    screen.At(40, 12).ch = static_cast<uint8_t>('A' + n % 26);
  });
}
BENCHMARK(BM_FlushOneCellChange);

void BM_FlushUnchanged(benchmark::State& state) {
  MeasureFlush(state, [](TScreenBuffer&, TTerminalDisplay&, uint64_t) {});
}
BENCHMARK(BM_FlushUnchanged);

void BM_FlushFullRedraw(benchmark::State& state) {
  MeasureFlush(state,
               [](TScreenBuffer&, TTerminalDisplay& display, uint64_t) { display.Invalidate(); });
}
BENCHMARK(BM_FlushFullRedraw);

}  // namespace
