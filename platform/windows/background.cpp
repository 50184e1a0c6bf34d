/*
 * Fills its rectangle with one pattern character and stretches with its owner's right and lower
 * edges.
 */
#include "platform/windows/background.h"

#include "platform/streams/stream.h"

TBackground::TBackground(const TRect& bounds, uint8_t aPattern) : TView(bounds), pattern(aPattern) {
  growMode = gfGrowHiX | gfGrowHiY;
}

// The base constructor reads its record first, so the pattern byte follows it, as in Store.
TBackground::TBackground(TStream& stream) : TView(stream), pattern(stream.ReadU8()) {}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, pattern, static_cast<uint8_t>(GetColor(1)), size.x);
  WriteLine(0, 0, size.x, size.y, b);
}

const TPalette* TBackground::GetPalette() const {
  static const TPalette palette{1};
  return &palette;
}

void TBackground::Store(TStream& stream) const {
  TView::Store(stream);
  stream.WriteU8(pattern);
}
