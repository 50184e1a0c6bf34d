// An idle program with the clock on screen, over ten seconds of real time:
// how often the event loop wakes, how often the clock redraws, and the CPU
// time spent. The screen is a memory display; the waits are real sleeps.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/desk_app.h"
#include "editor/editor_prompt.h"
#include "editor/text_window.h"
#include "platform/app/application.h"
#include "platform/input/event_source.h"
#include "platform/screen/memory_display.h"
#include "platform/system/services.h"
#include "platform/windows/desktop.h"
#include "tests/clock/counting_clock.h"

namespace {

constexpr int64_t kIdleMs = 10000;

// No input ever arrives: Wait sleeps for the whole timeout it is given, and
// once the idle time is over Poll hands the program cmQuit.
class TSleepingEvents : public TEventSource {
 public:
  void Start() override { startMs = SystemClock().MonotonicMs(); }
  void Stop() override {}
  bool Poll(TEvent& event) override {
    if (SystemClock().MonotonicMs() - startMs < kIdleMs) return false;
    event = TEvent::Command(cmQuit);
    return true;
  }
  void Wait(int timeoutMs) override {
    const int64_t left = kIdleMs - (SystemClock().MonotonicMs() - startMs);
    if (left <= 0) return;
    if (timeoutMs < 0 || timeoutMs > left) timeoutMs = static_cast<int>(left);
    ++wakeUps;
    poll(nullptr, 0, timeoutMs);
  }
  uint8_t ShiftState() const override { return 0; }
  bool TakeResize() override { return false; }

  int wakeUps = 0;

 private:
  int64_t startMs = 0;
};

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_IdleWithClock(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryDisplay display;
    TSleepingEvents events;
    InstallDriver(&display, &events);
    const double cpuBefore = ProcessCpuMs();
    int draws = 0;
    {
      TClockApplication app;
      app.Run();
      draws = app.clock->draws;
    }
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    InstallDriver(nullptr, nullptr);
    const double seconds = static_cast<double>(kIdleMs) / 1000.0;
    state.counters["wake_ups_per_s"] = events.wakeUps / seconds;
    state.counters["clock_redraws_per_s"] = draws / seconds;
    state.counters["cpu_ms_total"] = cpuMs;
    state.counters["flushes"] = display.FlushCount();
  }
}

BENCHMARK(BM_IdleWithClock)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The whole desktop in a scratch directory with a modified text open whose
// recovery file is already written: the same idle ten seconds, which must
// cost what the clock alone costs.
void BM_IdleWithAModifiedText(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  const fs::path scratch = fs::temp_directory_path() / ("qm-idle-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  fs::current_path(scratch);
  std::ofstream("QLM.DSK", std::ios::binary) << std::string("\0\0", 2);
  for (auto _ : state) {
    TMemoryDisplay display;
    TSleepingEvents events;
    InstallDriver(&display, &events);
    double cpuMs = 0;
    uint64_t cellsSent = 0;
    {
      TDeskApp app;
      app.StartRecovery((scratch / "state" / "").string());
      app.NewEditWindow();
      auto* window = dynamic_cast<TTextWindow*>(Desktop->current);
      const uint8_t typed[] = "typed";
      if (window) window->editor->InsertChars(typed, 5, false);
      // A second of quiet writes the recovery file before the idle time starts.
      app.Idle();
      poll(nullptr, 0, 1100);
      app.Idle();
      app.FlushScreen();
      const double cpuBefore = ProcessCpuMs();
      const uint64_t sentBefore = display.BytesSent();
      const int flushesBefore = display.FlushCount();
      state.counters["modified"] = window && window->editor->modified;
      // The quit at the end answers the text's question with No.
      EditorPrompt = [](int16_t, void*) -> uint16_t { return cmNo; };
      app.Run();
      cpuMs = ProcessCpuMs() - cpuBefore;
      cellsSent = display.BytesSent() - sentBefore;
      state.counters["flushes"] = display.FlushCount() - flushesBefore;
    }
    InstallDriver(nullptr, nullptr);
    const double seconds = static_cast<double>(kIdleMs) / 1000.0;
    state.counters["wake_ups_per_s"] = events.wakeUps / seconds;
    state.counters["cpu_ms_total"] = cpuMs;
    state.counters["cells_sent"] = static_cast<double>(cellsSent);
  }
  fs::current_path(home);
  fs::remove_all(scratch);
}

BENCHMARK(BM_IdleWithAModifiedText)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
