#pragma once
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/screen/rect.h"

// What a cell shows, in 24 bits: a code-page-437 byte (0 to 255) shown by its
// glyph, as the views write them; a Unicode character, kUnicodeCell plus its
// code point, as the editor and the input lines write those past ASCII; or
// kWideTail, the right half of the wide character in the cell before it.
inline constexpr uint32_t kUnicodeCell = 0x200000;
inline constexpr uint32_t kWideTail = 0x400000;

// The cell character of a Unicode character: ASCII stays a byte, so that the
// same text gives the same cells whoever writes it.
constexpr uint32_t UnicodeCellChar(char32_t code) {
  return code < 0x80 ? code : kUnicodeCell | code;
}
constexpr bool IsUnicodeCellChar(uint32_t ch) { return (ch & kUnicodeCell) != 0; }

// One screen cell in four bytes: its character and a CGA attribute byte (low
// nibble foreground, high nibble background, bit 7 bright background).
struct TScreenCell {
  uint32_t ch : 24 = ' ';
  uint32_t attr : 8 = 0x07;
  // The cell as one word, for cheap comparisons.
  uint32_t Bits() const { return std::bit_cast<uint32_t>(*this); }
  friend bool operator==(const TScreenCell& a, const TScreenCell& b) {
    return a.Bits() == b.Bits();
  }
};
static_assert(sizeof(TScreenCell) == 4);

// The hardware cursor as the views leave it.
struct TCursorState {
  TPoint where;
  bool visible = false;
  bool block = false;  // insert-style block cursor instead of the underline
  friend bool operator==(const TCursorState&, const TCursorState&) = default;
};

// The grid of cells that the views draw into; a display shows it.
class TScreenBuffer {
 public:
  TScreenBuffer() = default;
  TScreenBuffer(int width, int height) { Resize(width, height); }

  void Resize(int width, int height);
  int Width() const { return columnCount; }
  int Height() const { return rowCount; }
  TScreenCell& At(int x, int y) { return cells[static_cast<size_t>(y) * columnCount + x]; }
  const TScreenCell& At(int x, int y) const {
    return cells[static_cast<size_t>(y) * columnCount + x];
  }
  TScreenCell* Row(int y) { return &cells[static_cast<size_t>(y) * columnCount]; }
  const TScreenCell* Row(int y) const { return &cells[static_cast<size_t>(y) * columnCount]; }
  void Fill(TScreenCell cell);

  TCursorState cursor;

 private:
  int columnCount = 0;
  int rowCount = 0;
  std::vector<TScreenCell> cells;
};
