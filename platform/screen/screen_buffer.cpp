#include "platform/screen/screen_buffer.h"

#include <algorithm>

void TScreenBuffer::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  cells_.assign(static_cast<size_t>(width_) * height_, TScreenCell{});
  cursor.where.x = static_cast<int16_t>(std::min<int>(cursor.where.x, std::max(width_ - 1, 0)));
  cursor.where.y = static_cast<int16_t>(std::min<int>(cursor.where.y, std::max(height_ - 1, 0)));
}

void TScreenBuffer::Fill(TScreenCell cell) {
  std::fill(cells_.begin(), cells_.end(), cell);
}
