// Search and replace at full size: the exact and case-folding scans over
// 65,000 bytes against memmem over the same bytes, a search from the cursor
// in an editor, and replace-all runs of 5,000 occurrences against moving the
// gap across the whole text.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/search_request.h"
#include "editor/text_editor.h"

namespace {

constexpr uint16_t kTextBytes = 65000;

// Lines of English-like words, 63 characters and a CR LF each, cut at
// `length` bytes; a fixed seed makes every run scan the same text.
std::string Prose(size_t length) {
  static const char* const kWords[] = {
      "the",  "of",    "and",   "to",     "in",    "a",     "is",   "that",  "for",  "it",
      "as",   "was",   "with",  "be",     "by",    "on",    "not",  "he",    "this", "are",
      "or",   "his",   "from",  "at",     "which", "but",   "have", "an",    "had",  "they",
      "you",  "were",  "their", "one",    "all",   "we",    "can",  "her",   "has",  "there",
      "been", "if",    "more",  "when",   "will",  "would", "who",  "so",    "no",   "Editor",
      "TEXT", "Lines", "gap",   "Buffer", "end",   "never", "near", "needs", "edge", "net"};
  uint32_t seed = 12345;
  std::string text;
  std::string line;
  while (text.size() < length) {
    seed = seed * 1103515245u + 12345u;
    const char* word = kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])];
    if (line.size() + 1 + std::strlen(word) > 63) {
      line.resize(63, ' ');
      text += line + "\r\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  text.resize(length);
  return text;
}

// The prose with `ending` as its last bytes, so that a scan reads it whole.
std::string ProseEndingWith(std::string_view ending) {
  std::string text = Prose(kTextBytes);
  text.replace(text.size() - ending.size(), ending.size(), ending);
  return text;
}

// The patterns searched for: one that starts with a letter common in the
// text, one with a space, which is commoner still, in front.
constexpr std::string_view kPatterns[] = {"needle", " needle"};

void SetPatternLabel(benchmark::State& state, std::string_view pattern) {
  state.SetLabel("\"" + std::string(pattern) + "\"");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTextBytes);
}

void BM_Memmem(benchmark::State& state) {
  const std::string_view pattern = kPatterns[state.range(0)];
  const std::string text = ProseEndingWith(pattern);
  for (auto _ : state) {
    const void* hit = memmem(text.data(), text.size(), pattern.data(), pattern.size());
    benchmark::DoNotOptimize(hit);
  }
  SetPatternLabel(state, pattern);
}
BENCHMARK(BM_Memmem)->Arg(0)->Arg(1);

void BM_ScanExact(benchmark::State& state) {
  const std::string_view pattern = kPatterns[state.range(0)];
  const std::string text = ProseEndingWith(pattern);
  const auto* block = reinterpret_cast<const uint8_t*>(text.data());
  for (auto _ : state) {
    uint16_t found = ScanExact(block, kTextBytes, pattern);
    benchmark::DoNotOptimize(found);
  }
  SetPatternLabel(state, pattern);
}
BENCHMARK(BM_ScanExact)->Arg(0)->Arg(1);

// The folding scan for a lower-case pattern that stands in capitals at the end.
void BM_ScanFolded(benchmark::State& state) {
  const std::string_view pattern = kPatterns[state.range(0)];
  std::string ending(pattern);
  for (char& c : ending) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  const std::string text = ProseEndingWith(ending);
  const auto* block = reinterpret_cast<const uint8_t*>(text.data());
  for (auto _ : state) {
    uint16_t found = ScanFolded(block, kTextBytes, pattern);
    benchmark::DoNotOptimize(found);
  }
  SetPatternLabel(state, pattern);
}
BENCHMARK(BM_ScanFolded)->Arg(0)->Arg(1);

std::unique_ptr<TTextEditor> MakeEditor(const std::string& text) {
  auto e =
      std::make_unique<TTextEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, MaxEditBytes);
  std::memcpy(e->bufferPtr + e->capacity - text.size(), text.data(), text.size());
  e->SetTextLength(static_cast<uint16_t>(text.size()));
  return e;
}

// A search from the start of the text for a string that is not there: the
// scan of the whole text after the gap, as Search again makes it.
void BM_SearchForwardMissing(benchmark::State& state) {
  const bool folded = state.range(0) == 1;
  auto e = MakeEditor(Prose(kTextBytes));
  const std::string pattern = "needle";
  for (auto _ : state) {
    bool found = e->SearchForward(pattern, folded ? 0 : srCaseSensitive);
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTextBytes);
  state.SetLabel(folded ? "folded" : "exact");
}
BENCHMARK(BM_SearchForwardMissing)->Arg(0)->Arg(1);

// A text of 65,000 bytes holding "cat" 5,000 times: 1,000 lines of 63
// characters and a CR LF with five of them each, or the same as one line.
std::string CatText(bool oneLine) {
  std::string line;
  for (int i = 0; i < 5; ++i) line += "a cat ran. ";
  line.resize(63, ' ');
  line += oneLine ? "  " : "\r\n";
  std::string text;
  for (int i = 0; i < 1000; ++i) text += line;
  return text;
}

size_t CountOf(const std::string& text, std::string_view word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// Replace all without the question: "cat" by "dog" (as long) or by "ox"
// (shorter), from the start, with undo on as in an edit window.
void BM_ReplaceAll(benchmark::State& state) {
  const bool oneLine = state.range(0) == 1;
  const bool shorter = state.range(1) == 1;
  const std::string text = CatText(oneLine);
  if (text.size() != kTextBytes || CountOf(text, "cat") != 5000) {
    state.SkipWithError("the text is not 65,000 bytes with 5,000 occurrences");
    return;
  }
  EditorPrompt = NullEditorPrompt;
  std::unique_ptr<TTextEditor> e;
  for (auto _ : state) {
    state.PauseTiming();
    e = MakeEditor(text);
    e->undoEnabled = true;
    SearchText = "cat";
    ReplaceText = shorter ? "ox" : "dog";
    EditorOptions = srDoReplace | srReplaceAll | srCaseSensitive;
    state.ResumeTiming();
    e->RunSearchReplace();
  }
  const uint16_t expected = shorter ? kTextBytes - 5000 : kTextBytes;
  if (!e || e->textLength != expected || e->cursorOffset != e->textLength - 16) {
    state.SkipWithError("the run did not replace all 5,000");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 5000);
  state.SetLabel(std::string(oneLine ? "one line" : "lines of 65") +
                 (shorter ? ", shorter" : ", as long"));
}
BENCHMARK(BM_ReplaceAll)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// For comparison: the gap moved from the start of the text to its end and
// back, each move crossing all 65,000 bytes.
void BM_MoveGapAcrossText(benchmark::State& state) {
  const bool oneLine = state.range(0) == 1;
  auto e = MakeEditor(CatText(oneLine));
  for (auto _ : state) {
    e->SelectRange(e->textLength, e->textLength, false);
    e->SelectRange(0, 0, false);
    benchmark::DoNotOptimize(e->cursorOffset);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
  state.SetLabel(oneLine ? "one line" : "lines of 65");
}
BENCHMARK(BM_MoveGapAcrossText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
