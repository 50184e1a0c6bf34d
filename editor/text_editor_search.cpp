#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/search_request.h"
#include "editor/text_editor.h"
#include "platform/screen/cp437.h"
#include "platform/screen/unicode_text.h"
#include "platform/views/commands.h"

namespace {

constexpr uint16_t kNotFound = 0xFFFF;

uint8_t FoldCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

bool IsUpperLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

constexpr uint64_t kEveryByte = 0x0101010101010101;
constexpr uint64_t kLow7Bits = 0x7F7F7F7F7F7F7F7F;

// Eight bytes of the block, the first in the lowest byte of the word.
uint64_t LoadEight(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// 0x80 in each byte of `v` that is 0, and 0 in every other byte: the low
// seven bits are added without a carry into the next byte.
uint64_t ZeroBytes(uint64_t v) { return ~(((v & kLow7Bits) + kLow7Bits) | v | kLow7Bits); }

// Tests eight bytes at once against one byte of the pattern: a byte matches
// when, with `orMask` set into it, it equals `target`. Folded, a letter
// matches in both cases and only so (its two cases differ in bit 0x20 alone).
struct TByteMatcher {
  uint64_t orMask = 0;
  uint64_t target = 0;

  TByteMatcher(uint8_t c, bool folded) {
    if (folded && IsUpperLetter(FoldCase(c))) {
      orMask = kEveryByte * 0x20;
      c = static_cast<uint8_t>(c | 0x20);
    }
    target = kEveryByte * c;
  }
  uint64_t Matches(uint64_t eight) const { return ZeroBytes((eight | orMask) ^ target); }
};

// Whether the `m` bytes at `p` equal the pattern, letters folded or not.
bool EqualAt(const uint8_t* p, const uint8_t* pattern, size_t m, bool folded) {
  if (!folded) return std::memcmp(p, pattern, m) == 0;
  for (size_t i = 0; i < m; ++i) {
    if (FoldCase(p[i]) != FoldCase(pattern[i])) return false;
  }
  return true;
}

// The smallest offset at which the pattern stands in the block. Every start
// offset is tried in turn, eight at a time: only those where both the first
// and the last byte of the pattern match are compared whole.
uint16_t ScanBlock(const uint8_t* block, uint16_t size, std::string_view pattern, bool folded) {
  const size_t m = pattern.size();
  if (m == 0 || size < m) return kNotFound;
  const auto* p = reinterpret_cast<const uint8_t*>(pattern.data());
  const TByteMatcher first(p[0], folded);
  const TByteMatcher last(p[m - 1], folded);
  const size_t starts = size - m + 1;  // the offsets 0 to size - m
  size_t o = 0;
  for (; o + 8 <= starts; o += 8) {
    uint64_t candidates =
        first.Matches(LoadEight(block + o)) & last.Matches(LoadEight(block + o + m - 1));
    while (candidates != 0) {
      const size_t at = o + static_cast<size_t>(std::countr_zero(candidates)) / 8;
      if (EqualAt(block + at, p, m, folded)) return static_cast<uint16_t>(at);
      candidates &= candidates - 1;
    }
  }
  for (; o < starts; ++o) {
    if (EqualAt(block + o, p, m, folded)) return static_cast<uint16_t>(o);
  }
  return kNotFound;
}

// Whether the `m` bytes at `p` equal the pattern, already folded to lower
// case, with each character of `p` folded: sequences compare by their lower
// case, other bytes as they are.
bool EqualFoldedUtf8At(const uint8_t* p, const uint8_t* folded, size_t m) {
  for (size_t i = 0; i < m;) {
    if (p[i] < 0x80 || folded[i] < 0x80) {
      if (FoldCase(p[i]) != FoldCase(folded[i])) return false;
      ++i;
      continue;
    }
    const TUtf8Char a = DecodeUtf8(p + i, m - i);
    const TUtf8Char b = DecodeUtf8(folded + i, m - i);
    if (a.valid != b.valid || a.length != b.length) return false;
    if (a.valid ? LowerCaseOf(a.code) != b.code : p[i] != folded[i]) return false;
    i += a.length;
  }
  return true;
}

}  // namespace

uint16_t ScanFoldedUtf8(const uint8_t* block, uint16_t size, std::string_view pattern) {
  const bool ascii = std::all_of(pattern.begin(), pattern.end(),
                                 [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  if (ascii) return ScanFolded(block, size, pattern);
  const size_t m = pattern.size();
  if (size < m) return kNotFound;
  std::string folded;
  for (size_t i = 0; i < m;) {
    const TUtf8Char c = DecodeUtf8(pattern.substr(i));
    if (c.valid) {
      AppendUtf8(folded, LowerCaseOf(c.code));
    } else {
      folded += pattern[i];
    }
    i += c.length;
  }
  const auto* f = reinterpret_cast<const uint8_t*>(folded.data());
  for (size_t o = 0; o + m <= size; ++o) {
    if (!IsUtf8Continuation(block[o]) && EqualFoldedUtf8At(block + o, f, m))
      return static_cast<uint16_t>(o);
  }
  return kNotFound;
}

uint16_t ScanExact(const uint8_t* block, uint16_t size, std::string_view pattern) {
  return ScanBlock(block, size, pattern, /*folded=*/false);
}

uint16_t ScanFolded(const uint8_t* block, uint16_t size, std::string_view pattern) {
  return ScanBlock(block, size, pattern, /*folded=*/true);
}

namespace {

// Text from an input line, which holds UTF-8, in the bytes this text keeps
// its characters in: code-page text takes their code-page bytes, as they are
// typed into it (a character the code page lacks is left out).
std::string TextAsHeld(const std::string& typed, bool utf8Text) {
  const bool inCodePage = !utf8Text && IsValidUtf8(typed) &&
                          std::any_of(typed.begin(), typed.end(),
                                      [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  return inCodePage ? Utf8ToCp437(typed) : typed;
}

}  // namespace

bool TTextEditor::SearchForward(const std::string& searched, uint16_t searchOptions) {
  const std::string text = TextAsHeld(searched, IsUtf8Text());
  if (text.empty()) return false;
  const uint16_t len = static_cast<uint16_t>(text.size());
  uint16_t pos = cursorOffset;
  while (true) {
    // From the cursor on the text lies in one piece after the gap.
    const uint8_t* from = bufferPtr + BufferIndex(pos);
    const uint16_t rest = static_cast<uint16_t>(textLength - pos);
    const uint16_t found = (searchOptions & srCaseSensitive) ? ScanExact(from, rest, text)
                           : IsUtf8Text()                    ? ScanFoldedUtf8(from, rest, text)
                                                             : ScanFolded(from, rest, text);
    if (found == kNotFound) return false;
    const uint16_t i = static_cast<uint16_t>(pos + found);
    const bool touchesWord = (i > 0 && IsWordCharAt(PrevCharOf(i))) ||
                             (i + len < textLength && IsWordCharAt(static_cast<uint16_t>(i + len)));
    if ((searchOptions & srWholeWords) && touchesWord) {
      pos = static_cast<uint16_t>(i + 1);
      continue;
    }
    LockUpdates();
    SelectRange(i, static_cast<uint16_t>(i + len), /*cursorAtStart=*/false);
    BringCursorIntoView(!IsCursorLineVisible());
    UnlockUpdates();
    return true;
  }
}

void TTextEditor::StartFind() {
  TSearchRequest request;
  request.text.Set(SearchText);
  request.options = EditorOptions;
  if (EditorPrompt(dlgFind, &request) == cmCancel) return;
  SearchText = request.text.Get();
  EditorOptions = static_cast<uint16_t>(request.options & ~srDoReplace);
  RunSearchReplace();
}

void TTextEditor::StartReplace() {
  TReplaceRequest request;
  request.searchText.Set(SearchText);
  request.replaceText.Set(ReplaceText);
  request.options = EditorOptions;
  if (EditorPrompt(dlgReplace, &request) == cmCancel) return;
  SearchText = request.searchText.Get();
  ReplaceText = request.replaceText.Get();
  EditorOptions = static_cast<uint16_t>(request.options | srDoReplace);
  RunSearchReplace();
}

// The view is drawn once, when the request ends, however many occurrences it
// replaces; before each question and each message it is drawn as the text
// stands then, so that the user sees what is asked about.
void TTextEditor::RunSearchReplace() {
  const std::string replacement = TextAsHeld(ReplaceText, IsUtf8Text());
  LockUpdates();
  auto showTheText = [this] {
    UnlockUpdates();
    LockUpdates();
  };
  uint16_t answer;
  do {
    answer = cmCancel;
    if (!SearchForward(SearchText, EditorOptions)) {
      if ((EditorOptions & (srReplaceAll | srDoReplace)) != (srReplaceAll | srDoReplace)) {
        showTheText();
        EditorPrompt(dlgSearchFailed, nullptr);
      }
    } else if (EditorOptions & srDoReplace) {
      answer = cmYes;
      if (EditorOptions & srPromptOnReplace) {
        showTheText();
        // Where the text cursor stands on the screen, just after the found
        // text, by value: column in the low 16 bits, row in the high 16 bits.
        const TPoint where = MakeGlobal(cursor);
        const uintptr_t packed = static_cast<uintptr_t>(static_cast<uint16_t>(where.x)) |
                                 (static_cast<uintptr_t>(static_cast<uint16_t>(where.y)) << 16);
        answer = EditorPrompt(dlgReplacePrompt, reinterpret_cast<void*>(packed));
      }
      if (answer == cmYes) {
        // A replacement that does not fit has been reported and changed
        // nothing, so every further one would fail the same way: the run
        // ends rather than report each of them.
        if (InsertChars(reinterpret_cast<const uint8_t*>(replacement.data()),
                        static_cast<uint16_t>(replacement.size()), false)) {
          BringCursorIntoView(false);
        } else {
          answer = cmCancel;
        }
      }
    }
  } while (answer != cmCancel && (EditorOptions & srReplaceAll));
  UnlockUpdates();
}
