#pragma once
#include <cstdint>
#include <vector>

#include "platform/screen/rect.h"

// One screen cell: a code-page-437 character byte and a CGA attribute byte
// (low nibble foreground, high nibble background, bit 7 bright background).
struct TScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const TScreenCell&, const TScreenCell&) = default;
};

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
