#pragma once
#include <cstdint>
#include <string_view>

#include "platform/screen/screen_buffer.h"

// The widest line a view can draw.
constexpr int kMaxViewWidth = 1024;

// One line of cells that a view builds and then writes with WriteLine/WriteBuf.
// Every operation clips at kMaxViewWidth.
// Cells are made blank on first use, from the start of the line up to the
// furthest cell touched, so a short view pays only for its own width.
class TDrawBuffer {
 public:
  TDrawBuffer() {}
  // `count` copies of `c` in colour `attr` from `indent`; a zero `c` or `attr`
  // leaves that half of the cells unchanged.
  void MoveChar(int indent, uint8_t c, uint8_t attr, int count);
  // The bytes of `str` from `indent`; a zero `attr` keeps the cells' colours.
  void MoveStr(int indent, std::string_view str, uint8_t attr);
  // `str` with "~" toggling between the low byte of `attrs` (normal) and the
  // high byte (hot letter); the tildes themselves take no cell.
  void MoveCStr(int indent, std::string_view str, uint16_t attrs);
  // `count` bytes from `source`, in colour `attr` (zero keeps the colours).
  void MoveBuf(int indent, const uint8_t* source, uint8_t attr, int count);
  void PutChar(int indent, uint8_t c);
  // UTF-8 text from `indent` in colour `attr` (zero keeps the colours),
  // leaving out its first `skipCells` cells and drawing at most `width`:
  // each character in its cell, a wide one in two, a combining mark joined
  // to the character before it, a byte of no valid sequence in one cell with
  // its code-page glyph. A wide character cut by either edge leaves a blank.
  // Returns the cells drawn.
  int MoveUtf8(int indent, std::string_view text, uint8_t attr, int skipCells, int width);
  void PutAttribute(int indent, uint8_t attr);

  // The whole line; LeadingCells gives the first `count` cells for less.
  const TScreenCell* Cells() const { return LeadingCells(kMaxViewWidth); }
  TScreenCell* Cells() {
    Reach(kMaxViewWidth);
    return cells;
  }
  // The first `count` cells, made blank where nothing was drawn yet.
  const TScreenCell* LeadingCells(int count) const {
    Reach(count);
    return cells;
  }
  const TScreenCell& operator[](int i) const {
    static const TScreenCell blank{};
    return i < reached ? cells[i] : blank;
  }

 private:
  // Makes the cells from the furthest one touched up to `end` blank.
  void Reach(int end) const {
    if (end > kMaxViewWidth) end = kMaxViewWidth;
    for (; reached < end; ++reached) cells[reached] = TScreenCell{};
  }

  // In a union, so that no cell is initialised before it is used.
  union {
    mutable TScreenCell cells[kMaxViewWidth];
  };
  mutable int reached = 0;
};

// The number of cells `str` takes when drawn with MoveCStr (tildes left out).
int CStrLen(std::string_view str);
// The hot letter of a text drawn with MoveCStr: the character after the first
// "~", upper-cased; 0 when the text has none.
char HotKey(std::string_view text);
