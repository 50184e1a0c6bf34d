/*
 * Decodes and checks UTF-8, classifies code points for display and editing, and measures or steps
 * through text. The classifiers answer low codes directly and look the rest up in the generated
 * range tables. Measuring and stepping go through the header's templates, which call back into the
 * decoder and classifiers here, so screen widths and cursor moves agree on where a character ends.
 * No state is kept between calls.
 */
#include "platform/screen/unicode_text.h"

#include <algorithm>

#include "platform/screen/unicode_tables.h"

namespace {

bool InRanges(std::span<const TCodeRange> ranges, char32_t code) {
  // Finds the first range starting after `code`; as the ranges are sorted and disjoint, only the
  // one before it can hold `code`.
  auto it = std::upper_bound(ranges.begin(), ranges.end(), code,
                             [](char32_t c, const TCodeRange& r) { return c < r.first; });
  return it != ranges.begin() && code <= std::prev(it)->last;
}

}  // namespace

TUtf8Char DecodeUtf8(const uint8_t* bytes, size_t available) {
  const uint8_t lead = bytes[0];
  if (lead < 0x80) return {lead, 1, true};
  const TUtf8Char invalid{lead, 1, false};
  // The lead's payload bits, and the least code its length may carry.
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  const auto length = static_cast<uint8_t>(Utf8SequenceLength(lead));
  if (length == 0) return invalid;
  // The shift drops the length bits: for E2 82 AC the mask is 0x0F, leaving 2, and the loop makes
  // 0x82, then 0x20AC.
  char32_t code = lead & (0x7F >> length);
  const char32_t least = kLeast[length];
  // Must come before the loop, which would otherwise read past `available`.
  if (available < length) return invalid;
  for (uint8_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(bytes[i])) return invalid;
    code = (code << 6) | (bytes[i] & 0x3F);
  }
  // E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, so it is refused as
  // overlong.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return invalid;
  return {code, length, true};
}

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const TUtf8Char c = DecodeUtf8(bytes + i, n - i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

bool IsCombiningMark(char32_t code) {
  return code >= 0x300 && InRanges(unicode_tables::combining, code);
}

int CellWidth(char32_t code) {
  if (code < 0x300) return 1;
  if (InRanges(unicode_tables::combining, code)) return 0;
  return code >= 0x1100 && InRanges(unicode_tables::wide, code) ? 2 : 1;
}

bool IsPrintable(char32_t code) {
  if (code < 0x7F) return code >= 0x20;
  return !InRanges(unicode_tables::unprintable, code);
}

bool IsWordCharacter(char32_t code) {
  if (code < 0x80) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z') || code == '_';
  }
  return InRanges(unicode_tables::wordCharacters, code);
}

char32_t LowerCaseOf(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  const auto pairs = unicode_tables::lowerCase;
  // These are pairs sorted by `first`, so only an exact match counts; a code between two entries
  // has no lower case here.
  auto it = std::lower_bound(pairs.begin(), pairs.end(), code,
                             [](const TCodeRange& r, char32_t c) { return r.first < c; });
  return it != pairs.end() && it->first == code ? it->last : code;
}

namespace {

auto ByteReader(std::string_view text) {
  return [text](size_t i) { return static_cast<uint8_t>(text[i]); };
}

}  // namespace

int Utf8Cells(std::string_view text) {
  int cells = 0;
  ForEachUtf8Cell(text, [&cells](uint32_t, int width) {
    cells += width;
    return true;
  });
  return cells;
}

size_t NextUtf8Char(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  return pos + TextUnitAt(ByteReader(text), pos, text.size()).length;
}

size_t PrevUtf8Char(std::string_view text, size_t pos) {
  if (pos == 0) return 0;
  // With "e" and U+0301 (3 bytes), position 3 steps back over the mark to 0.
  return TextUnitStartBefore(ByteReader(text), std::min(pos, text.size()), 0);
}
