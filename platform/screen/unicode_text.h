#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen/screen_buffer.h"

// One character of UTF-8 text: its code point and its bytes. A byte that
// begins no valid sequence (a stray continuation byte, a cut or overlong
// sequence, a surrogate, a value past Unicode) is a character of one byte of
// its own with `valid` false and `code` the byte.
struct TUtf8Char {
  char32_t code = 0;
  uint8_t length = 1;
  bool valid = true;
};

// The character that starts at `bytes`, of which `available` (at least 1)
// can be read.
TUtf8Char DecodeUtf8(const uint8_t* bytes, size_t available);
inline TUtf8Char DecodeUtf8(std::string_view text) {
  return DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Whether every byte of `text` belongs to a valid UTF-8 sequence.
bool IsValidUtf8(std::string_view text);

// The length of the sequence that `lead` begins, or 0 when it begins none.
constexpr size_t Utf8SequenceLength(uint8_t lead) {
  return lead >= 0xC2 && lead <= 0xDF   ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 0;
}

// Whether a byte is a continuation byte of a sequence (10xxxxxx).
constexpr bool IsUtf8Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The cells a character takes on the screen: 2 for East Asian wide ones and
// emoji, 0 for a combining mark (it joins the character before), 1 for every
// other one, those without a printable glyph included (a stand-in shows them).
int CellWidth(char32_t code);
bool IsCombiningMark(char32_t code);
// Controls (C0 and C1), format characters, separators and unassigned codes
// have no glyph of their own.
bool IsPrintable(char32_t code);
// Letters, digits and marks of every script.
bool IsWordCharacter(char32_t code);
// The lower case of a letter when it has one of the same UTF-8 length, else
// the character itself.
char32_t LowerCaseOf(char32_t code);

// A character as the cursor and the screen take it: one UTF-8 sequence (or
// one byte of none) and the combining marks that join it, with the cell
// character that shows it and the cells it takes.
struct TTextUnit {
  uint32_t cellChar = ' ';
  uint8_t cells = 1;
  uint32_t length = 1;
};

// The sequence at `pos` of a text read through `byteAt`, of which the bytes
// before `end` can be read.
template <class ByteAt>
TUtf8Char SequenceAt(const ByteAt& byteAt, size_t pos, size_t end) {
  uint8_t bytes[4];
  const size_t n = end - pos < 4 ? end - pos : 4;
  for (size_t i = 0; i < n; ++i) bytes[i] = byteAt(pos + i);
  return DecodeUtf8(bytes, n);
}

// Whether a combining mark after `c` joins it: only a printable character
// that is not itself a mark takes one; any other leaves the mark standing
// alone in a cell of its own.
inline bool TakesCombiningMarks(const TUtf8Char& c) {
  return c.valid && IsPrintable(c.code) && !IsCombiningMark(c.code);
}

// The character (TTextUnit) at `pos`, which lies before `end`.
template <class ByteAt>
TTextUnit TextUnitAt(const ByteAt& byteAt, size_t pos, size_t end) {
  const uint8_t lead = byteAt(pos);
  TUtf8Char c{lead, 1, true};
  if (lead < 0x80) {
    // Plain ASCII is the common case: a mark can follow only a byte past it.
    if (pos + 1 >= end || byteAt(pos + 1) < 0x80 || !TakesCombiningMarks(c)) return {lead, 1, 1};
  } else {
    c = SequenceAt(byteAt, pos, end);
    if (!c.valid) return {lead, 1, 1};
  }
  const uint8_t cells = static_cast<uint8_t>(IsCombiningMark(c.code) ? 1 : CellWidth(c.code));
  TTextUnit unit{UnicodeCellChar(c.code), cells, c.length};
  if (!TakesCombiningMarks(c)) return unit;
  for (size_t p = pos + c.length; p < end && byteAt(p) >= 0x80;) {
    const TUtf8Char mark = SequenceAt(byteAt, p, end);
    if (!mark.valid || !IsCombiningMark(mark.code)) break;
    p += mark.length;
    unit.length = static_cast<uint32_t>(p - pos);
  }
  return unit;
}

// The start of the sequence (or lone byte) that ends at `pos`, not before
// `begin`.
template <class ByteAt>
size_t SequenceStartBefore(const ByteAt& byteAt, size_t pos, size_t begin) {
  size_t q = pos - 1;
  if (byteAt(q) < 0x80) return q;
  for (int k = 0; k < 3 && q > begin && IsUtf8Continuation(byteAt(q)); ++k) --q;
  const TUtf8Char c = SequenceAt(byteAt, q, pos);
  return c.valid && q + c.length == pos ? q : pos - 1;
}

// The start of the character (TTextUnit) that ends at `pos`, not before
// `begin`.
template <class ByteAt>
size_t TextUnitStartBefore(const ByteAt& byteAt, size_t pos, size_t begin) {
  size_t q = SequenceStartBefore(byteAt, pos, begin);
  const size_t last = q;
  while (true) {
    const TUtf8Char c = SequenceAt(byteAt, q, pos);
    if (!c.valid || !IsCombiningMark(c.code)) return q;
    if (q == begin) return last;
    const size_t before = SequenceStartBefore(byteAt, q, begin);
    const TUtf8Char b = SequenceAt(byteAt, before, q);
    if (TakesCombiningMarks(b)) return before;
    if (!(b.valid && IsCombiningMark(b.code))) return last;
    q = before;
  }
}

// Calls `cell(cellChar, cells)` for each character of UTF-8 `text` in turn
// until it returns false.
template <class Cell>
void ForEachUtf8Cell(std::string_view text, const Cell& cell) {
  const auto byteAt = [text](size_t i) { return static_cast<uint8_t>(text[i]); };
  for (size_t p = 0; p < text.size();) {
    const TTextUnit unit = TextUnitAt(byteAt, p, text.size());
    if (!cell(unit.cellChar, unit.cells)) return;
    p += unit.length;
  }
}

// The cells that UTF-8 `text` takes on the screen.
int Utf8Cells(std::string_view text);
// The end of the character that starts at `pos`, and the start of the one
// that ends there.
size_t NextUtf8Char(std::string_view text, size_t pos);
size_t PrevUtf8Char(std::string_view text, size_t pos);
