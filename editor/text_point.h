#pragma once
#include <cstdint>

// A column and a line of an editor's text, both counted from 0. A text of
// 65520 bytes holds up to 65521 lines, and a line of that many TABs reaches
// column 524160, so both are counted in 32 bits; what goes to a 16-bit view
// (the text cursor, a scroll bar) is narrowed where it is handed over.
struct TTextPoint {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const TTextPoint&, const TTextPoint&) = default;
};
