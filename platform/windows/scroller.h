#pragma once
#include <cstdint>

#include "platform/views/view.h"

class TScrollBar;

// The stream type of a scroller.
constexpr uint16_t otScroller = 4;

// A view onto a larger area: `delta` is the area's cell shown at the view's
// top-left corner, `limit` the area's size; the scroll bars (either may be
// none) follow and drive delta.
class TScroller : public TView {
 public:
  TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  // Reads the view record, the two scroll bars as peer references, delta and
  // limit.
  explicit TScroller(TStream& stream);

  void ChangeBounds(const TRect& bounds) override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  void Store(TStream& stream) const override;

  // Takes delta from the scroll bars and redraws when it changed.
  virtual void ScrollDraw();

  void ScrollTo(int16_t x, int16_t y);
  void SetLimit(int16_t x, int16_t y);
  // Redraws if a redraw was held back while drawing was locked.
  void CheckDraw();

  TScrollBar* hScrollBar = nullptr;
  TScrollBar* vScrollBar = nullptr;
  TPoint delta;
  TPoint limit;

  // Scroller palette entries.
  enum : uint8_t { cNormal = 1, cSelected = 2 };

 protected:
  uint8_t drawLock = 0;
  bool drawFlag = false;

 private:
  void ShowScrollBars();
  // The delta the scroll bars give, or (x, y) held inside the limit on an
  // axis without a bar.
  TPoint DeltaFor(int16_t x, int16_t y) const;
  // Makes `d` the delta, keeping the cursor on the same cell of the area.
  void MoveDelta(TPoint d);
};
