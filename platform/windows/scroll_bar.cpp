/*
 * Keeps a number inside a range, shows it as a thumb on a track and lets mouse and keys change it.
 * After construction, changes pass through SetParams, which clamps, redraws and then tells the
 * owner, in that order. ThumbPosition and ValueAtPosition convert between value and cell with
 * rounding, so a trip there and back may not return the same value. Mouse handling asks PartAt
 * what lies under the pointer, and ScrollStep turns that part into a signed step.
 */
#include "platform/windows/scroll_bar.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"

namespace {

int16_t Clamp16(int v, int lo, int hi) { return static_cast<int16_t>(std::clamp(v, lo, hi)); }

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) { SetGrowModeForOrientation(); }

TScrollBar::TScrollBar(TStream& stream) : TView(stream) {
  value = stream.ReadI16();
  minVal = stream.ReadI16();
  maxVal = stream.ReadI16();
  pgStep = stream.ReadI16();
  arStep = stream.ReadI16();
  // A record with its values out of order is still repaired before the stream is rejected, so the
  // object keeps minVal <= value <= maxVal. The maximum is raised first because std::clamp
  // requires ordered bounds.
  if (maxVal < minVal || value < minVal || value > maxVal) {
    maxVal = std::max(minVal, maxVal);
    value = std::clamp(value, minVal, maxVal);
    stream.Reject();
  }
}

void TScrollBar::Store(TStream& stream) const {
  TView::Store(stream);
  stream.WriteI16(value);
  stream.WriteI16(minVal);
  stream.WriteI16(maxVal);
  stream.WriteI16(pgStep);
  stream.WriteI16(arStep);
}

void TScrollBar::SetGrowModeForOrientation() {
  // Both edges across the bar follow the owner's far side, which keeps the thickness, while only
  // the far end along the bar moves, which stretches it.
  growMode =
      IsVertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

const TPalette* TScrollBar::GetPalette() const {
  static const TPalette palette{4, 5, 5};
  return &palette;
}

// The floor of 3 keeps the track length from going negative and gives DragThumb a valid clamp
// range on tiny bars.
int TScrollBar::Length() const { return std::max<int>(IsVertical() ? size.y : size.x, 3); }

int TScrollBar::ThumbPosition() const {
  const int range = maxVal - minVal;
  const int track = Length() - 3;
  if (range <= 0) return 1;
  // Adding half the range rounds to the nearest cell. For length 13, range 0 to 100 and value 25:
  // (25 * 10 + 50) / 100 = 3, so the thumb is in cell 4.
  return 1 + static_cast<int>((int64_t{value - minVal} * track + range / 2) / range);
}

int16_t TScrollBar::ValueAtPosition(int position) const {
  const int range = maxVal - minVal;
  const int track = Length() - 3;
  if (track <= 0) return minVal;
  // The reverse mapping: on a bar of length 13 with range 0 to 100, cell 4 gives (3 * 100 + 5) /
  // 10 = 30.
  return Clamp16(minVal + static_cast<int>((int64_t{position - 1} * range + track / 2) / track),
                 minVal, maxVal);
}

int16_t TScrollBar::PartAt(TPoint local) const {
  const bool vertical = IsVertical();
  const int along = vertical ? local.y : local.x;
  const int across = vertical ? local.x : local.y;
  const int length = vertical ? size.y : size.x;
  const int thickness = vertical ? size.x : size.y;
  // Works from the real size rather than Length(), so cells outside a very short bar still give
  // -1.
  if (along < 0 || along >= length || across < 0 || across >= thickness) return -1;
  if (along == 0) return vertical ? sbUpArrow : sbLeftArrow;
  if (along == length - 1) return vertical ? sbDownArrow : sbRightArrow;
  const int thumb = ThumbPosition();
  if (along == thumb) return sbIndicator;
  if (along < thumb) return vertical ? sbPageUp : sbPageLeft;
  return vertical ? sbPageDown : sbPageRight;
}

void TScrollBar::Draw() {
  const bool vertical = IsVertical();
  const int length = vertical ? size.y : size.x;
  if (length <= 0) return;
  const uint8_t pageColor = static_cast<uint8_t>(GetColor(cPage));
  const uint8_t arrowColor = static_cast<uint8_t>(GetColor(cArrows));
  const uint8_t thumbColor = static_cast<uint8_t>(GetColor(cThumb));
  TDrawBuffer b;
  b.MoveChar(0, scroll_bar_glyphs::kPage, pageColor, length);
  b.MoveChar(0, vertical ? scroll_bar_glyphs::kUp : scroll_bar_glyphs::kLeft, arrowColor, 1);
  if (length > 1) {
    b.MoveChar(length - 1, vertical ? scroll_bar_glyphs::kDown : scroll_bar_glyphs::kRight,
               arrowColor, 1);
  }
  // Below three cells there is no track, and the thumb would overwrite an arrow.
  if (length >= 3) b.MoveChar(ThumbPosition(), scroll_bar_glyphs::kThumb, thumbColor, 1);
  if (vertical) {
    // The column is built in one line buffer, so no more rows than it holds.
    const int rows = std::min(length, kMaxViewWidth);
    // A vertical bar is one column wide, so row y takes just the y-th cell of the buffer.
    for (int y = 0; y < rows; ++y) WriteBuf(0, y, size.x, 1, b.Cells() + y);
  } else {
    WriteLine(0, 0, length, size.y, b);
  }
}

// Passes itself along so that a listener with two bars can tell which one changed.
void TScrollBar::ScrollDraw() { Message(owner, evBroadcast, cmScrollBarChanged, this); }

int16_t TScrollBar::ScrollStep(int16_t part) {
  // Bit 1 of the part number selects page or arrow step, bit 0 the direction: sbPageRight (3)
  // gives +pgStep, sbUpArrow (4) gives -arStep.
  const int16_t step = (part & 2) ? pgStep : arStep;
  return (part & 1) ? step : static_cast<int16_t>(-step);
}

void TScrollBar::SetParams(int16_t aValue, int16_t aMin, int16_t aMax, int16_t aPgStep,
                           int16_t aArStep) {
  if (aMax < aMin) aMax = aMin;
  aValue = std::clamp(aValue, aMin, aMax);
  // Compared before the fields are overwritten. The broadcast comes last, when all fields are new,
  // because listeners read them; setting an equal value sends nothing, so a listener that echoes
  // the value back causes no loop.
  const bool valueChanged = aValue != value;
  const bool looksChanged = valueChanged || aMin != minVal || aMax != maxVal;
  value = aValue;
  minVal = aMin;
  maxVal = aMax;
  pgStep = aPgStep;
  arStep = aArStep;
  if (looksChanged) DrawView();
  if (valueChanged) ScrollDraw();
}

void TScrollBar::SetRange(int16_t aMin, int16_t aMax) {
  // The current value is clamped to the new range: 50 with a range of 0 to 30 becomes 30 and is
  // broadcast.
  SetParams(value, aMin, aMax, pgStep, arStep);
}

void TScrollBar::SetStep(int16_t aPgStep, int16_t aArStep) {
  SetParams(value, minVal, maxVal, aPgStep, aArStep);
}

void TScrollBar::SetValue(int16_t aValue) { SetParams(aValue, minVal, maxVal, pgStep, arStep); }

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      // Sent before the value moves, so the owner hears of the click first.
      Message(owner, evBroadcast, cmScrollBarClicked, this);
      const int16_t part = PartAt(MakeLocal(event.mouse.where));
      if (part == sbIndicator) {
        DragThumb(event);
      } else if (part >= 0) {
        RepeatClickedPart(event, part);
      }
      ClearEvent(event);
      break;
    }
    case evKeyDown:
      if (GetState(sfVisible) && HandleKey(event)) ClearEvent(event);
      break;
    default:
      break;
  }
}

// Steps the value while the button is held and the mouse stays on the part
// first pressed; a page area stops once the thumb reaches the mouse.
void TScrollBar::RepeatClickedPart(TEvent& event, int16_t part) {
  do {
    if (PartAt(MakeLocal(event.mouse.where)) == part) {
      // The sum is made in int and limited before narrowing: 32760 + 20 becomes 32767 instead of
      // wrapping to a negative value.
      SetValue(Clamp16(value + ScrollStep(part), INT16_MIN, INT16_MAX));
    }
  } while (MouseEvent(event, evMouseAuto));
}

// Moves the thumb with the mouse until the button is released; the value
// changes only when the thumb leaves its cell, so a click on the thumb alone
// keeps the value.
void TScrollBar::DragThumb(TEvent& event) {
  int shown = ThumbPosition();
  auto follow = [&] {
    const TPoint p = MakeLocal(event.mouse.where);
    // Only the axis along the bar counts, so the mouse may stray sideways, and past the ends the
    // thumb stays in its last cell.
    const int position = std::clamp<int>(IsVertical() ? p.y : p.x, 1, Length() - 2);
    if (position != shown) {
      shown = position;
      SetValue(ValueAtPosition(position));
    }
  };
  while (MouseEvent(event, evMouseMove)) follow();
  // The release ends the loop before its position has been used, so it is applied here.
  follow();
}

bool TScrollBar::HandleKey(TEvent& event) {
  int target = value;
  const uint16_t key = event.keyDown.keyCode;
  if (IsVertical()) {
    // clang-format off
    switch (key) {
      case kbUp: target += ScrollStep(sbUpArrow); break;
      case kbDown: target += ScrollStep(sbDownArrow); break;
      case kbPgUp: target += ScrollStep(sbPageUp); break;
      case kbPgDn: target += ScrollStep(sbPageDown); break;
      case kbCtrlPgUp: target = minVal; break;
      case kbCtrlPgDn: target = maxVal; break;
      // An unknown key leaves the event uncleared for other views; a known one is consumed even if
      // the value is already at its end.
      default: return false;
    }
  } else {
    switch (key) {
      case kbLeft: target += ScrollStep(sbLeftArrow); break;
      case kbRight: target += ScrollStep(sbRightArrow); break;
      case kbCtrlLeft: target += ScrollStep(sbPageLeft); break;
      case kbCtrlRight: target += ScrollStep(sbPageRight); break;
      case kbHome: target = minVal; break;
      case kbEnd: target = maxVal; break;
      default: return false;
    }
    // clang-format on
  }
  SetValue(Clamp16(target, INT16_MIN, INT16_MAX));
  return true;
}
