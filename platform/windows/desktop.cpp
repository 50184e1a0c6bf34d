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

// The size `window` takes on a desktop where it does not lie whole: one the
// user may resize is shrunk to its limits, which its views follow by their
// grow modes; any other (a dialog, a tool) keeps its size, since its views
// keep their places, and the desktop cuts it off.
TPoint ReachableSize(TWindow& window) {
  if (!(window.flags & wfGrow)) return window.size;
  TPoint minSize, maxSize;
  window.SizeLimits(minSize, maxSize);
  return {std::max(minSize.x, std::min(window.size.x, maxSize.x)),
          std::max(minSize.y, std::min(window.size.y, maxSize.y))};
}

// The bounds that put the top row of `window` on a desktop of `area`, the
// whole title bar where the window is not wider than the desktop, or its
// bounds as they are when it lies there already.
TRect ReachableBounds(TWindow& window, TPoint area) {
  const TRect r = window.GetBounds();
  if (r.a.x >= 0 && r.b.x <= area.x && r.a.y >= 0 && r.a.y < area.y) return r;
  const TPoint size = ReachableSize(window);
  const int x = std::clamp<int>(r.a.x, 0, std::max(0, area.x - size.x));
  // A window below the desktop comes up as far as it needs to show whole.
  int y = r.a.y;
  if (y < 0) y = 0;
  if (y >= area.y) y = std::max(0, area.y - size.y);
  return TRect(x, y, x + size.x, y + size.y);
}

}  // namespace

TDesktop::TDesktop(const TRect& bounds) : TDesktop(bounds, &TDesktop::InitBackground) {}

TDesktop::TDesktop(const TRect& bounds, BackgroundFactory factory) : TGroup(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  if (factory) background = Adopt(std::unique_ptr<TBackground>(factory(GetExtent())));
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
  ForEach([](TView* view) {
    auto* window = dynamic_cast<TWindow*>(view);
    if (!window || !window->displacement) return;
    const TWindow::TDisplacement moved = *window->displacement;
    window->displacement.reset();
    if (window->GetBounds() == moved.given) window->ChangeBounds(moved.wanted);
  });
  // A view centred before the change is centred after it; one the user has
  // moved away from the centre keeps its place.
  struct TCentred {
    bool x = false;
    bool y = false;
  };
  TViewWatch self(this);
  // A walk meets at most the views there were when it began.
  TWalk walk(*this);
  std::vector<TCentred> centred(Count());
  while (TView* view = walk.Next()) {
    TCentred& c = centred[walk.Step()];
    c.x = (view->options & ofCenterX) && view->origin.x == CentredOrigin(size.x, view->size.x);
    c.y = (view->options & ofCenterY) && view->origin.y == CentredOrigin(size.y, view->size.y);
  }
  TGroup::ChangeBounds(bounds);
  if (!self.Alive()) return;
  bool moved = false;
  walk.Rewind();
  while (TView* view = walk.Next()) {
    const TCentred& c = centred[walk.Step()];
    if (!c.x && !c.y) continue;
    TRect r = view->GetBounds();
    r.Move(c.x ? CentredOrigin(size.x, r.Width()) - r.a.x : 0,
           c.y ? CentredOrigin(size.y, r.Height()) - r.a.y : 0);
    if (r == view->GetBounds()) continue;
    // Moved as it is: a centred view wider than the desktop is not cut to it
    // here, so that it still counts as centred once there is room again.
    view->ChangeBounds(r);
    moved = true;
  }
  if (!self.Alive()) return;
  if (PlaceWindowsReachably() || moved) DrawView();
}

void TDesktop::KeepWindowsReachable() {
  if (PlaceWindowsReachably()) DrawView();
}

bool TDesktop::PlaceWindowsReachably() {
  bool moved = false;
  ForEach([this, &moved](TView* view) {
    auto* window = dynamic_cast<TWindow*>(view);
    if (!window) return;
    const TRect before = window->GetBounds();
    const TRect reachable = ReachableBounds(*window, size);
    if (reachable == before) return;
    TViewWatch watch(window);
    window->ChangeBounds(reachable);
    moved = true;
    if (!watch.Alive()) return;
    // A window moved again before it got back keeps the place it wanted.
    const bool stillDisplaced = window->displacement && window->displacement->given == before;
    const TRect wanted = stillDisplaced ? window->displacement->wanted : before;
    window->displacement = TWindow::TDisplacement{wanted, reachable};
  });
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

namespace {

// The visible tileable windows of `walk`'s group, by their steps in the walk.
std::vector<size_t> TileableSteps(TGroup::TWalk& walk) {
  std::vector<size_t> steps;
  while (TView* view = walk.Next()) {
    if (IsTileableWindow(view)) steps.push_back(walk.Step());
  }
  walk.Rewind();
  return steps;
}

// Gives the windows of `steps` the bounds in `cells`, one each in turn,
// passing over any that a move before it took away.
void PlaceTiled(TGroup::TWalk& walk, const std::vector<size_t>& steps,
                const std::vector<TRect>& cells) {
  size_t next = 0;
  while (TView* view = walk.Next()) {
    while (next < steps.size() && steps[next] < walk.Step()) ++next;
    if (next < steps.size() && steps[next] == walk.Step()) view->Locate(cells[next++]);
  }
}

}  // namespace

void TDesktop::Tile(const TRect& area) {
  TWalk walk(*this, TWalk::backToFront);
  const std::vector<size_t> steps = TileableSteps(walk);
  const int count = static_cast<int>(steps.size());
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
  std::vector<TRect> cells;
  for (int strip = 0; strip < strips; ++strip) {
    const int inStrip = shortStrip + (strip >= strips - longStrips ? 1 : 0);
    for (int cell = 0; cell < inStrip; ++cell) {
      if (tileColumnsFirst) {
        cells.emplace_back(
            Split(area.a.x, along, cell, inStrip), Split(area.a.y, across, strip, strips),
            Split(area.a.x, along, cell + 1, inStrip), Split(area.a.y, across, strip + 1, strips));
      } else {
        cells.emplace_back(
            Split(area.a.x, across, strip, strips), Split(area.a.y, along, cell, inStrip),
            Split(area.a.x, across, strip + 1, strips), Split(area.a.y, along, cell + 1, inStrip));
      }
    }
  }
  PlaceTiled(walk, steps, cells);
}

void TDesktop::Cascade(const TRect& area) {
  TWalk walk(*this);  // front first
  const std::vector<size_t> steps = TileableSteps(walk);
  const int count = static_cast<int>(steps.size());
  if (count == 0) return;
  // The frontmost window is offset furthest; every window must still fit.
  std::vector<TRect> cells;
  for (int i = 0; i < count; ++i) {
    const int offset = count - 1 - i;
    cells.emplace_back(area.a.x + offset, area.a.y + offset, area.b.x, area.b.y);
  }
  size_t next = 0;
  while (TView* view = walk.Next()) {
    while (next < steps.size() && steps[next] < walk.Step()) ++next;
    if (next == steps.size() || steps[next] != walk.Step()) continue;
    TPoint minSize, maxSize;
    view->SizeLimits(minSize, maxSize);
    if (cells[next].Width() < minSize.x || cells[next].Height() < minSize.y) {
      TileError();
      return;
    }
  }
  walk.Rewind();
  PlaceTiled(walk, steps, cells);
}

void RegisterAppViews() {
  RegisterTypeOnce<TBackground>(otBackground);
  RegisterTypeOnce<TDesktop>(otDesktop);
}
