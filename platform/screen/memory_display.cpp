/*
 * Keeps a copy of the last flushed screen and counts the cells that each flush changes in it. Text
 * and Row read that copy, so drawing since then does not show. The size reported is held apart
 * from it: a new one reaches the copy only when a screen of that size is flushed.
 */
#include "platform/screen/memory_display.h"

#include "platform/screen/cp437.h"

TMemoryDisplay::TMemoryDisplay(int width, int height, int colors)
    : size{static_cast<int16_t>(width), static_cast<int16_t>(height)}, colorCount(colors) {
  shown.Resize(width, height);
}

void TMemoryDisplay::Flush(const TScreenBuffer& screen) {
  ++flushes;
  lastFlushCells = 0;
  // After Invalidate or a change of size every cell counts as sent, changed or not: 2000 for 80 by
  // 25.
  if (!valid || shown.Width() != screen.Width() || shown.Height() != screen.Height()) {
    shown.Resize(screen.Width(), screen.Height());
    valid = false;
  }
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      if (!valid || !(shown.At(x, y) == screen.At(x, y))) {
        shown.At(x, y) = screen.At(x, y);
        ++lastFlushCells;
      }
    }
  }
  valid = true;
  shown.cursor = screen.cursor;
  cellsSent += static_cast<uint64_t>(lastFlushCells);
}

void TMemoryDisplay::RequestRows(int rows) {
  ++rowRequests;
  if (honourRowRequests) size.y = static_cast<int16_t>(rows);
}

std::string TMemoryDisplay::Text(int x, int y, int width) const {
  std::string text;
  if (y < 0 || y >= shown.Height()) return text;
  // Columns outside the row are skipped: Text(-2, 0, 5) gives columns 0 to 2.
  for (int i = x; i < x + width && i < shown.Width(); ++i) {
    if (i < 0) continue;
    // The right half of a wide character adds nothing: the row reads as the
    // terminal shows it.
    const char32_t glyph = RowGlyph(shown.Row(y), i, shown.Width());
    if (glyph != 0) AppendUtf8(text, glyph);
  }
  return text;
}

std::string TMemoryDisplay::Row(int y) const { return Text(0, y, shown.Width()); }
