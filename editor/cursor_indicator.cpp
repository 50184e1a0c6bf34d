#include "editor/cursor_indicator.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kDoubleLine = 205;
constexpr uint8_t kSingleLine = 196;
constexpr uint8_t kModifiedMark = 15;
// The cell the colon always lands in.
constexpr int kColonCell = 7;

}  // namespace

TCursorIndicator::TCursorIndicator(const TRect& bounds) : TView(bounds) {
  growMode = gfGrowLoY | gfGrowHiY;
}

TCursorIndicator::TCursorIndicator(TStream& stream) : TView(stream) {}

void TCursorIndicator::Draw() {
  const bool dragging = GetState(sfDragging);
  const uint8_t color = static_cast<uint8_t>(GetColor(dragging ? 2 : 1));
  TDrawBuffer line;
  line.MoveChar(0, dragging ? kSingleLine : kDoubleLine, color, size.x);
  if (modifiedMark) line.PutChar(0, kModifiedMark);
  // Line and column are shown from 1, as the true numbers: a text holds up
  // to 65521 lines, whose five digits keep the text clear of the modified mark.
  char text[32];
  std::snprintf(text, sizeof text, " %ld:%ld ", static_cast<long>(position.y) + 1,
                static_cast<long>(position.x) + 1);
  const int colon = static_cast<int>(std::strchr(text, ':') - text);
  line.MoveStr(kColonCell - colon, text, color);
  WriteLine(0, 0, size.x, 1, line);
}

const TPalette* TCursorIndicator::GetPalette() const {
  static const TPalette palette{2, 3};
  return &palette;
}

void TCursorIndicator::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState == sfDragging) DrawView();
}

void TCursorIndicator::ShowPosition(TTextPoint aPosition, bool aModified) {
  if (aPosition == position && aModified == modifiedMark) return;
  position = aPosition;
  modifiedMark = aModified;
  DrawView();
}
