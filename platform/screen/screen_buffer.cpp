/*
 * Resizes and fills the cell grid; resizing discards the old contents.
 */
#include "platform/screen/screen_buffer.h"

#include <algorithm>

void TScreenBuffer::Resize(int width, int height) {
  columnCount = std::max(width, 0);
  rowCount = std::max(height, 0);
  cells.assign(static_cast<size_t>(columnCount) * rowCount, TScreenCell{});
  // Keeps the cursor from lying past the last column or row, using 0 when the grid is empty.
  cursor.where.x =
      static_cast<int16_t>(std::min<int>(cursor.where.x, std::max(columnCount - 1, 0)));
  cursor.where.y = static_cast<int16_t>(std::min<int>(cursor.where.y, std::max(rowCount - 1, 0)));
}

void TScreenBuffer::Fill(TScreenCell cell) { std::fill(cells.begin(), cells.end(), cell); }
