// The editor's buffer operations at full size: typing, backspacing, moving by
// lines, and the CR scans against plain memchr over the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/text_editor.h"

namespace {

constexpr uint16_t kTextBytes = 65000;

std::unique_ptr<TTextEditor> MakeEditor() {
  return std::make_unique<TTextEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr,
                                       MaxEditBytes);
}

// Lines of 63 letters and a CR LF, cut at `length` bytes.
std::string LinesOfText(size_t length) {
  std::string text;
  while (text.size() < length) text += std::string(63, 'x') + "\r\n";
  text.resize(length);
  return text;
}

void Load(TTextEditor& e, const std::string& text) {
  std::memcpy(e.bufferPtr + e.capacity - text.size(), text.data(), text.size());
  e.SetTextLength(static_cast<uint16_t>(text.size()));
}

// Typing into an empty editor: in lines of 63 characters and Enter, and as
// one line (the column of the cursor is found again after every key).
void BM_TypeCharacters(benchmark::State& state) {
  const bool oneLine = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = MakeEditor();
    state.ResumeTiming();
    uint16_t typed = 0;
    while (typed < kTextBytes) {
      if (!oneLine && typed % 65 == 63) {
        e->BreakLine();
        typed += 2;
      } else {
        e->TypeCharacter(static_cast<uint8_t>('a' + typed % 26));
        ++typed;
      }
    }
    benchmark::DoNotOptimize(e->textLength);
  }
  state.SetItemsProcessed(state.iterations() * kTextBytes);
  state.SetLabel(oneLine ? "one line" : "lines of 63");
}
BENCHMARK(BM_TypeCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Backspace over typed text (only the run's counter shrinks) and over loaded
// text (every byte goes to the kept text for undo).
void BM_BackspaceAll(benchmark::State& state) {
  const bool typed = state.range(0) == 1;
  const std::string text = LinesOfText(kTextBytes);
  for (auto _ : state) {
    state.PauseTiming();
    auto e = MakeEditor();
    if (typed) {
      for (uint16_t i = 0; i < kTextBytes;) {
        if (i % 65 == 63) {
          e->BreakLine();
          i += 2;
        } else {
          e->TypeCharacter('a');
          ++i;
        }
      }
    } else {
      Load(*e, text);
      e->SelectRange(e->textLength, e->textLength, false);
    }
    state.ResumeTiming();
    while (e->cursorOffset > 0)
      e->DeleteSpan(e->PrevCharOf(e->cursorOffset), e->cursorOffset, true);
    benchmark::DoNotOptimize(e->textLength);
  }
  state.SetItemsProcessed(state.iterations() * kTextBytes);
  state.SetLabel(typed ? "typed text" : "loaded text");
}
BENCHMARK(BM_BackspaceAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Down from the first line to the last, then Up back to the first.
void BM_LineByLineDownAndUp(benchmark::State& state) {
  auto e = MakeEditor();
  Load(*e, LinesOfText(kTextBytes));
  e->SelectRange(10, 10, false);
  int64_t moves = 0;
  for (auto _ : state) {
    while (e->cursorCell.y < e->contentExtent.y - 1) {
      e->MoveCursorTo(e->MoveLines(e->cursorOffset, 1), 0);
      ++moves;
    }
    while (e->cursorCell.y > 0) {
      e->MoveCursorTo(e->MoveLines(e->cursorOffset, -1), 0);
      ++moves;
    }
  }
  state.SetItemsProcessed(moves);
}
BENCHMARK(BM_LineByLineDownAndUp)->Unit(benchmark::kMillisecond);

// One typed character and one line move at a given text length: the cost must
// not grow with the length.
void BM_TypeOneAtLength(benchmark::State& state) {
  auto e = MakeEditor();
  Load(*e, LinesOfText(static_cast<size_t>(state.range(0))));
  e->SelectRange(e->textLength / 2, e->textLength / 2, false);
  for (auto _ : state) {
    e->TypeCharacter('a');
    e->DeleteSpan(e->PrevCharOf(e->cursorOffset), e->cursorOffset, true);
  }
}
BENCHMARK(BM_TypeOneAtLength)->Arg(1024)->Arg(16384)->Arg(kTextBytes - 2);

void BM_LineDownAtLength(benchmark::State& state) {
  auto e = MakeEditor();
  Load(*e, LinesOfText(static_cast<size_t>(state.range(0))));
  const uint16_t middle = e->textLength / 2;
  e->SelectRange(middle, middle, false);
  bool down = true;
  for (auto _ : state) {
    e->MoveCursorTo(e->MoveLines(e->cursorOffset, down ? 1 : -1), 0);
    down = !down;
  }
}
BENCHMARK(BM_LineDownAtLength)->Arg(1024)->Arg(16384)->Arg(kTextBytes);

constexpr size_t kScanBytes = 65536;

// 64 KiB with a CR at the end of every 64 bytes.
std::vector<uint8_t> ScanBytes() {
  std::vector<uint8_t> bytes(kScanBytes, 'x');
  for (size_t i = 63; i < bytes.size(); i += 64) bytes[i] = 13;
  return bytes;
}

void BM_CountLineBreaks(benchmark::State& state) {
  const auto bytes = ScanBytes();
  for (auto _ : state) benchmark::DoNotOptimize(CountLineBreaks(bytes.data(), bytes.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kScanBytes));
}
BENCHMARK(BM_CountLineBreaks);

// The physical limit: one memchr over the same bytes finding nothing.
void BM_MemchrWholeBlock(benchmark::State& state) {
  std::vector<uint8_t> bytes(kScanBytes, 'x');
  for (auto _ : state) {
    benchmark::DoNotOptimize(bytes.data());
    benchmark::DoNotOptimize(std::memchr(bytes.data(), 13, bytes.size()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kScanBytes));
}
BENCHMARK(BM_MemchrWholeBlock);

// Counting CR bytes by memchr hops, the plain way.
void BM_CountByMemchrHops(benchmark::State& state) {
  const auto bytes = ScanBytes();
  for (auto _ : state) {
    size_t count = 0;
    const uint8_t* p = bytes.data();
    const uint8_t* end = p + bytes.size();
    while (const void* hit = std::memchr(p, 13, static_cast<size_t>(end - p))) {
      ++count;
      p = static_cast<const uint8_t*>(hit) + 1;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kScanBytes));
}
BENCHMARK(BM_CountByMemchrHops);

// LineEndOf over a text of MaxEditBytes with no CR, the gap in the middle.
void BM_LineEndOfWholeText(benchmark::State& state) {
  auto e = MakeEditor();
  Load(*e, std::string(MaxEditBytes, 'x'));
  e->SelectRange(MaxEditBytes / 2, MaxEditBytes / 2, false);
  for (auto _ : state) benchmark::DoNotOptimize(e->LineEndOf(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(MaxEditBytes));
}
BENCHMARK(BM_LineEndOfWholeText);

}  // namespace
