#include "platform/windows/desktop.h"

#include <algorithm>
#include <vector>

#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"
#include "platform/windows/background.h"
#include "platform/windows/sub_view_ref.h"
#include "platform/windows/window.h"

bool IsTileableWindow(const TView* view) {
  return (view->options & ofTileable) && (view->state & sfVisible);
}

namespace {

bool CanTakeFocus(const TView* view) {
  return (view->state & (sfVisible | sfDisabled)) == sfVisible && (view->options & ofSelectable);
}

// The smallest number of strips whose square holds `count` windows.
int StripCount(int count) {
  int strips = 1;
  while (strips * strips < count) ++strips;
  return strips;
}

// The part `index` of `parts` equal parts of [from, from + length).
int16_t Split(int from, int length, int index, int parts) {
  return static_cast<int16_t>(from + length * index / parts);
}

// Where a view centred along one axis of an owner `ownerSize` wide starts,
// as a group places a centred view it takes in.
int16_t CentredOrigin(int ownerSize, int viewSize) {
  return static_cast<int16_t>((ownerSize - viewSize) / 2);
}

// The bounds that put the whole title bar (the top row) of `window` on a
// desktop of `area`, or its bounds as they are when it lies there already.
TRect ReachableBounds(TWindow& window, TPoint area) {
  const TRect r = window.GetBounds();
  if (r.a.x >= 0 && r.b.x <= area.x && r.a.y >= 0 && r.a.y < area.y) return r;
  TPoint minSize, maxSize;
  window.SizeLimits(minSize, maxSize);
  const int width = std::max<int>(minSize.x, std::min<int>(r.Width(), maxSize.x));
  const int height = std::max<int>(minSize.y, std::min<int>(r.Height(), maxSize.y));
  const int x = std::clamp<int>(r.a.x, 0, std::max(0, area.x - width));
  // A window below the desktop comes up as far as it needs to show whole.
  int y = r.a.y;
  if (y < 0) y = 0;
  if (y >= area.y) y = std::max(0, area.y - height);
  return TRect(x, y, x + width, y + height);
}

}  // namespace

TDesktop::TDesktop(const TRect& bounds) : TDesktop(bounds, &TDesktop::InitBackground) {}

TDesktop::TDesktop(const TRect& bounds, BackgroundFactory factory) : TGroup(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  if (factory) background = factory(GetExtent());
  if (background) Insert(background);
}

TDesktop::TDesktop(TStream& stream) : TGroup(stream) {
  background = GetSubViewPtr<TBackground>(stream, *this);
  tileColumnsFirst = stream.ReadBool();
}

TBackground* TDesktop::InitBackground(TRect bounds) {
  return new TBackground(bounds, kDesktopPattern);
}

void TDesktop::Store(TStream& stream) const {
  TGroup::Store(stream);
  PutSubViewPtr(stream, *this, background);
  stream.WriteBool(tileColumnsFirst);
}

void TDesktop::ChangeBounds(const TRect& bounds) {
  // A window moved only to stay reachable takes its own place again first,
  // so that it follows the size change from there.
  for (auto& view : subViews) {
    auto* window = dynamic_cast<TWindow*>(view.get());
    if (!window || !window->displacement) continue;
    const TWindow::TDisplacement moved = *window->displacement;
    window->displacement.reset();
    if (window->GetBounds() == moved.given) window->ChangeBounds(moved.wanted);
  }
  // A view centred before the change is centred after it; one the user has
  // moved away from the centre keeps its place.
  struct TCentred {
    TView* view;
    bool x;
    bool y;
  };
  std::vector<TCentred> centred;
  for (auto& view : subViews) {
    const bool x =
        (view->options & ofCenterX) && view->origin.x == CentredOrigin(size.x, view->size.x);
    const bool y =
        (view->options & ofCenterY) && view->origin.y == CentredOrigin(size.y, view->size.y);
    if (x || y) centred.push_back({view.get(), x, y});
  }
  TGroup::ChangeBounds(bounds);
  bool moved = false;
  for (const TCentred& c : centred) {
    TRect r = c.view->GetBounds();
    r.Move(c.x ? CentredOrigin(size.x, r.Width()) - r.a.x : 0,
           c.y ? CentredOrigin(size.y, r.Height()) - r.a.y : 0);
    if (r == c.view->GetBounds()) continue;
    // Moved as it is: a centred view wider than the desktop is not cut to it
    // here, so that it still counts as centred once there is room again.
    c.view->ChangeBounds(r);
    moved = true;
  }
  if (PlaceWindowsReachably() || moved) DrawView();
}

void TDesktop::KeepWindowsReachable() {
  if (PlaceWindowsReachably()) DrawView();
}

bool TDesktop::PlaceWindowsReachably() {
  bool moved = false;
  for (auto& view : subViews) {
    auto* window = dynamic_cast<TWindow*>(view.get());
    if (!window) continue;
    const TRect before = window->GetBounds();
    const TRect reachable = ReachableBounds(*window, size);
    if (reachable == before) continue;
    window->ChangeBounds(reachable);
    moved = true;
    // A window moved again before it got back keeps the place it wanted.
    const bool stillDisplaced = window->displacement && window->displacement->given == before;
    const TRect wanted = stillDisplaced ? window->displacement->wanted : before;
    window->displacement = TWindow::TDisplacement{wanted, reachable};
  }
  return moved;
}

void TDesktop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmNext:
      if (Valid(cmReleasedFocus)) SelectNextWindow();
      break;
    case cmPrev:
      if (Valid(cmReleasedFocus)) SendCurrentToBack();
      break;
    default:
      return;
  }
  ClearEvent(event);
}

void TDesktop::SelectNextWindow() {
  const int count = static_cast<int>(Count());
  if (count == 0) return;
  const int start = current ? IndexOf(current) : 0;
  for (int step = current ? 1 : 0; step < count; ++step) {
    TView* candidate = At((start - step + count) % count);
    if (CanTakeFocus(candidate)) {
      candidate->Select();
      return;
    }
  }
}

void TDesktop::SendCurrentToBack() {
  if (current) current->PutInFrontOf(background);
}

void TDesktop::Tile(const TRect& area) {
  std::vector<TView*> windows;  // back first
  for (auto it = subViews.rbegin(); it != subViews.rend(); ++it) {
    if (IsTileableWindow(it->get())) windows.push_back(it->get());
  }
  const int count = static_cast<int>(windows.size());
  if (count == 0) return;
  const int strips = StripCount(count);
  const int shortStrip = count / strips;  // the first strips; the last count % strips have one more
  const int longStrips = count % strips;
  const int across = tileColumnsFirst ? area.Height() : area.Width();
  const int along = tileColumnsFirst ? area.Width() : area.Height();
  if (across / strips == 0 || along / (shortStrip + (longStrips ? 1 : 0)) == 0) {
    TileError();
    return;
  }
  int next = 0;
  for (int strip = 0; strip < strips; ++strip) {
    const int cells = shortStrip + (strip >= strips - longStrips ? 1 : 0);
    for (int cell = 0; cell < cells; ++cell) {
      TRect r;
      if (tileColumnsFirst) {
        r = TRect(Split(area.a.x, along, cell, cells), Split(area.a.y, across, strip, strips),
                  Split(area.a.x, along, cell + 1, cells),
                  Split(area.a.y, across, strip + 1, strips));
      } else {
        r = TRect(Split(area.a.x, across, strip, strips), Split(area.a.y, along, cell, cells),
                  Split(area.a.x, across, strip + 1, strips),
                  Split(area.a.y, along, cell + 1, cells));
      }
      windows[next++]->Locate(r);
    }
  }
}

void TDesktop::Cascade(const TRect& area) {
  std::vector<TView*> windows;  // front first
  for (auto& view : subViews) {
    if (IsTileableWindow(view.get())) windows.push_back(view.get());
  }
  const int count = static_cast<int>(windows.size());
  if (count == 0) return;
  // The frontmost window is offset furthest; every window must still fit.
  for (int i = 0; i < count; ++i) {
    const int offset = count - 1 - i;
    TPoint minSize, maxSize;
    windows[i]->SizeLimits(minSize, maxSize);
    if (area.Width() - offset < minSize.x || area.Height() - offset < minSize.y) {
      TileError();
      return;
    }
  }
  for (int i = 0; i < count; ++i) {
    const int offset = count - 1 - i;
    windows[i]->Locate(TRect(area.a.x + offset, area.a.y + offset, area.b.x, area.b.y));
  }
}

void RegisterAppViews() {
  RegisterTypeOnce<TBackground>(otBackground);
  RegisterTypeOnce<TDesktop>(otDesktop);
}
