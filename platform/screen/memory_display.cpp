#include "platform/screen/memory_display.h"

#include "platform/screen/cp437.h"

TMemoryDisplay::TMemoryDisplay(int width, int height, int colors)
    : size_{static_cast<int16_t>(width), static_cast<int16_t>(height)}, colors_(colors) {
  shown_.Resize(width, height);
}

void TMemoryDisplay::Flush(const TScreenBuffer& screen) {
  ++flushes_;
  lastFlushCells_ = 0;
  if (!valid_ || shown_.Width() != screen.Width() || shown_.Height() != screen.Height()) {
    shown_.Resize(screen.Width(), screen.Height());
    valid_ = false;
  }
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      if (!valid_ || !(shown_.At(x, y) == screen.At(x, y))) {
        shown_.At(x, y) = screen.At(x, y);
        ++lastFlushCells_;
      }
    }
  }
  valid_ = true;
  shown_.cursor = screen.cursor;
  cellsSent_ += static_cast<uint64_t>(lastFlushCells_);
}

void TMemoryDisplay::RequestRows(int rows) {
  ++rowRequests_;
  if (honourRowRequests_) size_.y = static_cast<int16_t>(rows);
}

std::string TMemoryDisplay::Text(int x, int y, int width) const {
  std::string text;
  if (y < 0 || y >= shown_.Height()) return text;
  for (int i = x; i < x + width && i < shown_.Width(); ++i) {
    if (i >= 0) AppendUtf8(text, Cp437ToUnicode(shown_.At(i, y).ch));
  }
  return text;
}

std::string TMemoryDisplay::Row(int y) const {
  return Text(0, y, shown_.Width());
}
