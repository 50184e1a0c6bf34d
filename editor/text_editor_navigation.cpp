#include <algorithm>
#include <cstring>

#include "editor/text_bytes.h"
#include "editor/text_editor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The last CR among `length` bytes, or none.
const uint8_t* FindLastLineBreak(const uint8_t* bytes, size_t length) {
  if (length == 0) return nullptr;
#if defined(__GLIBC__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
  return static_cast<const uint8_t*>(memrchr(bytes, kCR, length));
#else
  for (size_t i = length; i > 0; --i) {
    if (bytes[i - 1] == kCR) return bytes + i - 1;
  }
  return nullptr;
#endif
}

const uint8_t* FindFirstLineBreak(const uint8_t* bytes, size_t length) {
  if (length == 0) return nullptr;
  return static_cast<const uint8_t*>(std::memchr(bytes, kCR, length));
}

}  // namespace

uint16_t CountLineBreaks(const uint8_t* bytes, size_t length) {
  size_t count = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // 64 bytes a step into byte counters, emptied before they can wrap (at most
  // 4 per step, 63 steps per round).
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
  auto load = [bytes](size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
  };
  while (length - i >= 64) {
    const size_t roundEnd = i + std::min<size_t>((length - i) / 64, 63) * 64;
    __m128i lanes = _mm_setzero_si128();
    for (; i < roundEnd; i += 64) {
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(i), cr));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(i + 16), cr));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(i + 32), cr));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(i + 48), cr));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; i < length; ++i) count += bytes[i] == kCR;
  return static_cast<uint16_t>(count);
}

// The CR bytes among the text from offset `first` to `last`, over both halves.
uint16_t TTextEditor::LineBreaksBetween(uint16_t first, uint16_t last) const {
  if (first >= last) return 0;
  uint16_t count = 0;
  if (first < cursorOffset) {
    uint16_t end = last < cursorOffset ? last : cursorOffset;
    count = CountLineBreaks(bufferPtr + first, static_cast<size_t>(end - first));
    first = end;
  }
  if (first < last) {
    count = static_cast<uint16_t>(
        count + CountLineBreaks(bufferPtr + gapLength + first, static_cast<size_t>(last - first)));
  }
  return count;
}

uint16_t TTextEditor::LineEndOf(uint16_t p) const {
  if (p < cursorOffset) {
    if (const uint8_t* hit =
            FindFirstLineBreak(bufferPtr + p, static_cast<size_t>(cursorOffset - p))) {
      return static_cast<uint16_t>(hit - bufferPtr);
    }
    p = cursorOffset;
  }
  if (p >= textLength) return textLength;
  const uint8_t* after = bufferPtr + gapLength;
  if (const uint8_t* hit = FindFirstLineBreak(after + p, static_cast<size_t>(textLength - p))) {
    return static_cast<uint16_t>(hit - after);
  }
  return textLength;
}

uint16_t TTextEditor::LineStartOf(uint16_t p) const {
  // The search runs backwards from p - 1: first through the text after the
  // gap (when p lies beyond the cursor), then through the text before it.
  const uint8_t* hit = nullptr;
  uint16_t breakAt = 0;
  if (p > cursorOffset) {
    const uint8_t* after = bufferPtr + gapLength;
    hit = FindLastLineBreak(after + cursorOffset, static_cast<size_t>(p - cursorOffset));
    if (hit) breakAt = static_cast<uint16_t>(hit - after);
  }
  if (!hit) {
    uint16_t end = p < cursorOffset ? p : cursorOffset;
    hit = FindLastLineBreak(bufferPtr, end);
    if (!hit) return 0;
    breakAt = static_cast<uint16_t>(hit - bufferPtr);
  }
  uint16_t s = static_cast<uint16_t>(breakAt + 1);
  // The LF of a CR LF pair belongs to the break, unless the cursor splits them.
  if (s != cursorOffset && s != textLength && CharAt(s) == kLF) ++s;
  return s;
}

// A character of UTF-8 text never reaches over the cursor: as with a CR LF
// pair, the cursor between a character and its mark parts them, so that
// each side is drawn, measured and stepped over as it stands.
uint16_t TTextEditor::UnitEndLimit(uint16_t p) const {
  return p < cursorOffset ? cursorOffset : textLength;
}

TTextUnit TTextEditor::UnitAt(uint16_t p) const {
  if (!IsUtf8Text()) return {CharAt(p), 1, 1};
  return TextUnitAt([this](size_t i) { return CharAt(static_cast<uint16_t>(i)); }, p,
                    UnitEndLimit(p));
}

bool TTextEditor::IsWordCharAt(uint16_t p) const {
  const uint8_t c = CharAt(p);
  if (c < 0x80 || !IsUtf8Text()) return WordCharSet.Contains(c);
  const TUtf8Char u =
      SequenceAt([this](size_t i) { return CharAt(static_cast<uint16_t>(i)); }, p, UnitEndLimit(p));
  return u.valid && IsWordCharacter(u.code);
}

uint16_t TTextEditor::NextCharOf(uint16_t p) const {
  if (p >= textLength) return textLength;
  if (p + 1 == textLength) return textLength;
  const uint8_t c = CharAt(p);
  const uint8_t next = CharAt(static_cast<uint16_t>(p + 1));
  if (c == kCR && next == kLF && p + 1 != cursorOffset) return static_cast<uint16_t>(p + 2);
  // In UTF-8 text a character past ASCII, or one a mark joins, is longer.
  if (IsUtf8Text() && (c >= 0x80 || next >= 0x80))
    return static_cast<uint16_t>(std::min<uint32_t>(p + UnitAt(p).length, textLength));
  return static_cast<uint16_t>(p + 1);
}

uint16_t TTextEditor::PrevCharOf(uint16_t p) const {
  if (p <= 1) return 0;
  const uint8_t last = CharAt(static_cast<uint16_t>(p - 1));
  if (CharAt(static_cast<uint16_t>(p - 2)) == kCR && last == kLF && p - 1 != cursorOffset) {
    return static_cast<uint16_t>(p - 2);
  }
  if (IsUtf8Text() && last >= 0x80) {
    return static_cast<uint16_t>(
        TextUnitStartBefore([this](size_t i) { return CharAt(static_cast<uint16_t>(i)); }, p,
                            p > cursorOffset ? cursorOffset : 0));
  }
  return static_cast<uint16_t>(p - 1);
}

uint16_t TTextEditor::NextLineOf(uint16_t p) const { return NextCharOf(LineEndOf(p)); }

uint16_t TTextEditor::PrevLineOf(uint16_t p) const { return LineStartOf(PrevCharOf(p)); }

uint16_t TTextEditor::NextWordOf(uint16_t p) const {
  while (p < textLength && IsWordCharAt(p)) p = NextCharOf(p);
  while (p < textLength && !IsWordCharAt(p)) p = NextCharOf(p);
  return p;
}

uint16_t TTextEditor::PrevWordOf(uint16_t p) const {
  while (p > 0 && !IsWordCharAt(PrevCharOf(p))) p = PrevCharOf(p);
  while (p > 0 && IsWordCharAt(PrevCharOf(p))) p = PrevCharOf(p);
  return p;
}

namespace {

// Whether any of `length` bytes lies past ASCII, eight at a time.
bool HasByteAboveAscii(const uint8_t* bytes, size_t length) {
  uint64_t seen = 0;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, bytes + i, sizeof eight);
    seen |= eight;
  }
  for (; i < length; ++i) seen |= bytes[i];
  return (seen & 0x8080808080808080) != 0;
}

// The cells that `length` bytes of UTF-8 text without a TAB take.
int32_t Utf8RunCells(const uint8_t* bytes, size_t length) {
  int32_t cells = 0;
  const auto byteAt = [bytes](size_t i) { return bytes[i]; };
  for (size_t i = 0; i < length;) {
    const TTextUnit unit = TextUnitAt(byteAt, i, length);
    cells += unit.cells;
    i += unit.length;
  }
  return cells;
}

}  // namespace

// Columns advance by one per byte (per character's cells in UTF-8 text) and
// jump to the next multiple of 8 at a TAB; the runs between TABs are
// skipped with a block search. The count is 32-bit: a line of TABs reaches
// columns far beyond what 16 bits hold.
int32_t TTextEditor::ColumnOf(uint16_t p, uint16_t target) const {
  int32_t column = 0;
  const bool utf8 = IsUtf8Text();
  auto advance = [&column, utf8](const uint8_t* bytes, size_t length) {
    const uint8_t* end = bytes + length;
    while (bytes < end) {
      const void* tab = std::memchr(bytes, kTab, static_cast<size_t>(end - bytes));
      const uint8_t* stop = tab ? static_cast<const uint8_t*>(tab) : end;
      const auto run = static_cast<size_t>(stop - bytes);
      column += utf8 && HasByteAboveAscii(bytes, run) ? Utf8RunCells(bytes, run)
                                                      : static_cast<int32_t>(run);
      if (!tab) break;
      column = (column | 7) + 1;
      bytes = stop + 1;
    }
  };
  if (p >= target) return 0;
  if (p < cursorOffset) {
    uint16_t end = target < cursorOffset ? target : cursorOffset;
    advance(bufferPtr + p, static_cast<size_t>(end - p));
    p = end;
  }
  if (p < target) advance(bufferPtr + gapLength + p, static_cast<size_t>(target - p));
  return column;
}

// A column inside a TAB's span, or on the right half of a wide character,
// gives the offset of that TAB or character. A negative column gives the
// line's start, never a place before it.
uint16_t TTextEditor::OffsetAtColumn(uint16_t p, int32_t column) const {
  const uint16_t lineStart = p;
  const bool utf8 = IsUtf8Text();
  uint16_t previous = p;
  int32_t c = 0;
  // Whether the combining mark at `q` joins the character at `previous`:
  // a printable ASCII one (one past ASCII takes its marks itself), with no
  // cursor between them.
  auto joinsPrevious = [&](uint16_t q, const TTextUnit& unit) {
    const uint8_t base = CharAt(previous);
    return previous < q && q != cursorOffset && base >= 0x20 && base < 0x7F &&
           IsCombiningMark(unit.cellChar & ~kUnicodeCell);
  };
  while (c < column && p < textLength) {
    uint8_t ch = CharAt(p);
    if (ch == kCR) break;
    if (ch >= 0x80 && utf8) {
      const TTextUnit unit = UnitAt(p);
      if (!joinsPrevious(p, unit)) {
        previous = p;
        c += unit.cells;
      }
      p = static_cast<uint16_t>(std::min<uint32_t>(p + unit.length, textLength));
      continue;
    }
    previous = p;
    if (ch == kTab) c |= 7;
    ++c;
    ++p;
  }
  // The marks that join the last character belong to it.
  while (utf8 && p < textLength && CharAt(p) >= 0x80) {
    const TTextUnit unit = UnitAt(p);
    if (!joinsPrevious(p, unit)) break;
    p = static_cast<uint16_t>(std::min<uint32_t>(p + unit.length, textLength));
  }
  if (c > column && p > lineStart) p = previous;
  return p;
}

uint16_t TTextEditor::MoveLines(uint16_t p, int32_t count) const {
  uint16_t start = LineStartOf(p);
  int32_t column = ColumnOf(start, p);
  uint16_t previous = p;
  uint16_t q = start;
  while (count != 0) {
    previous = q;
    if (count < 0) {
      q = PrevLineOf(q);
      ++count;
    } else {
      q = NextLineOf(q);
      --count;
    }
  }
  if (q != previous) q = OffsetAtColumn(q, column);
  return q;
}
