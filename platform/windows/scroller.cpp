/*
 * Keeps a view's scroll offset, `delta`, in step with up to two scroll bars. Where an axis has a
 * bar, the bar's value is the authority and DeltaFor reads it; otherwise the view clamps its own
 * offset. A bar's broadcast reaches ScrollDraw through HandleEvent, and MoveDelta applies the
 * result. Operations that touch both axes raise `drawLock`, so that the redraws they cause are
 * gathered in `drawFlag` and done once.
 */
#include "platform/windows/scroller.h"

#include <algorithm>

#include "platform/streams/stream.h"
#include "platform/windows/scroll_bar.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar) {
  options |= ofSelectable;
  // The bars report changes by broadcast, which HandleEvent would not receive without this bit.
  eventMask |= evBroadcast;
}

TScroller::TScroller(TStream& stream) : TView(stream) {
  stream.GetPeerViewPtr(hScrollBar);
  stream.GetPeerViewPtr(vScrollBar);
  delta.x = stream.ReadI16();
  delta.y = stream.ReadI16();
  limit.x = stream.ReadI16();
  limit.y = stream.ReadI16();
}

void TScroller::Store(TStream& stream) const {
  TView::Store(stream);
  stream.PutPeerViewPtr(hScrollBar);
  stream.PutPeerViewPtr(vScrollBar);
  stream.WriteI16(delta.x);
  stream.WriteI16(delta.y);
  stream.WriteI16(limit.x);
  stream.WriteI16(limit.y);
}

const TPalette* TScroller::GetPalette() const {
  static const TPalette palette{6, 7};
  return &palette;
}

void TScroller::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // Without the null test, a broadcast carrying no sender would match an absent bar.
  if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
      event.message.infoPtr != nullptr &&
      (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar)) {
    ScrollDraw();
  }
}

namespace {

// Without a scroll bar an axis keeps its own delta, held inside the limit.
int16_t ClampToLimit(int v, int limitSize, int viewSize) {
  // The inner max keeps the bounds ordered: limit 10 in a view of 25 gives 0, limit 100 gives at
  // most 75.
  return static_cast<int16_t>(std::clamp(v, 0, std::max(0, limitSize - viewSize)));
}

}  // namespace

TPoint TScroller::DeltaFor(int16_t x, int16_t y) const {
  return {hScrollBar ? hScrollBar->value : ClampToLimit(x, limit.x, size.x),
          vScrollBar ? vScrollBar->value : ClampToLimit(y, limit.y, size.y)};
}

void TScroller::MoveDelta(TPoint d) {
  if (d == delta) return;
  // The cursor moves against the scroll to stay on the same content: from delta 0 to 5, column 8
  // becomes 3. This needs the old delta, so it precedes the assignment.
  SetCursor(cursor.x + delta.x - d.x, cursor.y + delta.y - d.y);
  delta = d;
  if (drawLock) {
    drawFlag = true;
  } else {
    DrawView();
  }
}

void TScroller::ScrollDraw() { MoveDelta(DeltaFor(delta.x, delta.y)); }

void TScroller::ScrollTo(int16_t x, int16_t y) {
  // Each SetValue can broadcast straight back into ScrollDraw; the lock turns those into one
  // redraw.
  ++drawLock;
  if (hScrollBar) hScrollBar->SetValue(x);
  if (vScrollBar) vScrollBar->SetValue(y);
  MoveDelta(DeltaFor(x, y));
  --drawLock;
  CheckDraw();
}

void TScroller::SetLimit(int16_t x, int16_t y) {
  limit = {x, y};
  ++drawLock;
  if (hScrollBar) {
    // With limit 100 and a view of 25 the maximum is 75 and a page is 24, keeping one column in
    // view. SetParams raises a negative maximum to 0.
    hScrollBar->SetParams(hScrollBar->value, 0, static_cast<int16_t>(x - size.x),
                          static_cast<int16_t>(size.x - 1), hScrollBar->arStep);
  }
  if (vScrollBar) {
    vScrollBar->SetParams(vScrollBar->value, 0, static_cast<int16_t>(y - size.y),
                          static_cast<int16_t>(size.y - 1), vScrollBar->arStep);
  }
  MoveDelta(DeltaFor(delta.x, delta.y));
  --drawLock;
  CheckDraw();
}

void TScroller::CheckDraw() {
  if (drawLock == 0 && drawFlag) {
    drawFlag = false;
    DrawView();
  }
}

void TScroller::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  // SetLimit releases only its own lock, so this outer one holds back its redraw. The flag is then
  // dropped because the view is drawn anyway.
  ++drawLock;
  SetLimit(limit.x, limit.y);
  --drawLock;
  drawFlag = false;
  DrawView();
}

void TScroller::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfActive | sfSelected)) ShowScrollBars();
}

// The scroll bars show while the scroller is the selected view of the active
// window.
void TScroller::ShowScrollBars() {
  const bool show = GetState(sfActive | sfSelected);
  for (TScrollBar* bar : {hScrollBar, vScrollBar}) {
    // Either bar may be absent.
    if (!bar) continue;
    if (show) {
      bar->Show();
    } else {
      bar->Hide();
    }
  }
}
