/*
 * Implements the behaviour shared by views: geometry, state flags, focus, drawing, colour lookup,
 * event plumbing and the global command set. Much of it climbs the owner chain, which turns local
 * coordinates into global ones, maps palette indexes to attributes and finds the modal view or the
 * root with the screen. A change of bounds, visibility or z-order ends in redrawing through the
 * owner, whose clip rectangle is narrowed for the time of the drawing and then put back. Drawing
 * and state changes run virtual code that may destroy the view, so some methods hold a TViewWatch
 * and stop once it reports the view gone.
 */
#include "platform/views/view.h"

#include <algorithm>
#include <climits>

#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"
#include "platform/views/view_writer.h"

namespace {

// Every command is enabled at start-up except the window commands, which a
// selected window enables for itself.
TCommandSet InitialCommandSet() {
  TCommandSet set;
  set.EnableAll();
  set.Disable({cmZoom, cmClose, cmResize, cmNext, cmPrev});
  return set;
}

// The state bits that describe a view's place in a running program, not the
// view itself; they are never stored.
constexpr uint16_t kTransientState = sfActive | sfSelected | sfFocused | sfExposed;

// Views larger than this cannot come from a real screen.
constexpr int16_t kMaxStoredExtent = 4096;

// The lower bound wins when the range is empty: Clamp16(5, 10, 3) first yields 3, then 10.
int16_t Clamp16(int v, int lo, int hi) {
  return static_cast<int16_t>(std::max(lo, std::min(v, hi)));
}

// The size `wanted` along one axis within [lo, hi], or as it is when it is
// the size the view has now: the limits bind a change of size, so that a view
// bigger than its owner (a dialog on a small screen) moves whole.
int16_t LimitedSize(int wanted, int now, int lo, int hi) {
  return wanted == now ? static_cast<int16_t>(wanted) : Clamp16(wanted, lo, hi);
}

}  // namespace

// One set serves the whole program, not one per view, which is why TGroup::ExecView saves it
// before a modal run and sets it again afterwards.
TCommandSet TView::curCommandSet = InitialCommandSet();

TCommandSet TView::InitialCommands() { return InitialCommandSet(); }
bool TView::commandSetChanged = false;

TView::TView(const TRect& bounds) { SetBounds(bounds); }

// The order and width of the reads must match Store field by field. Modal and dragging bits are
// masked here as well, because Store lets them through: a view stored during a modal run comes
// back as an ordinary one.
TView::TView(TStream& s) {
  origin.x = s.ReadI16();
  origin.y = s.ReadI16();
  size.x = s.ReadI16();
  size.y = s.ReadI16();
  cursor.x = s.ReadI16();
  cursor.y = s.ReadI16();
  growMode = s.ReadU8();
  dragMode = s.ReadU8();
  helpCtx = s.ReadU16();
  state = s.ReadU16() & ~(kTransientState | sfModal | sfDragging);
  options = s.ReadU16();
  eventMask = s.ReadU16();
  if (size.x < 0 || size.y < 0 || size.x > kMaxStoredExtent || size.y > kMaxStoredExtent ||
      origin.x < -kMaxStoredExtent || origin.x > kMaxStoredExtent || origin.y < -kMaxStoredExtent ||
      origin.y > kMaxStoredExtent) {
    // The size is emptied too, so that a rejected view holds no extent that later code could
    // compute with.
    s.Reject();
    size = {};
  }
}

TView::~TView() {
  // The watches are cut before Delete runs, since hiding the view there calls other views' code,
  // and a caller further up the stack must find this view gone by then.
  EndWatches();
  if (owner) {
    // Taking the view out of its group hands ownership back; it is being
    // destroyed already, so the handle must not delete it again.
    owner->Delete(this).release();
  }
}

// Unlinking the head makes its successor the new head, so the loop ends when the list is empty.
void TView::EndWatches() {
  while (watches) watches->Unlink();
}

// Links the watch in at the head of the view's own list, with no allocation. The head is the one
// entry without a prev, which is how Unlink recognises it. A watch on no view joins no list.
TViewWatch::TViewWatch(const TView* watched) : view(watched) {
  if (!view) return;
  next = view->watches;
  if (next) next->prev = this;
  const_cast<TView*>(view)->watches = this;
}

TViewWatch::~TViewWatch() { Unlink(); }

// Clearing `view` makes a second call harmless: after EndWatches has cut a watch, its destructor
// comes here again and returns at once.
void TViewWatch::Unlink() {
  if (!view) return;
  if (prev) {
    prev->next = next;
  } else {
    const_cast<TView*>(view)->watches = next;
  }
  if (next) next->prev = prev;
  view = nullptr;
  prev = nullptr;
  next = nullptr;
}

void TView::Store(TStream& s) const {
  s.WriteI16(origin.x);
  s.WriteI16(origin.y);
  s.WriteI16(size.x);
  s.WriteI16(size.y);
  s.WriteI16(cursor.x);
  s.WriteI16(cursor.y);
  s.WriteU8(growMode);
  s.WriteU8(dragMode);
  s.WriteU16(helpCtx);
  s.WriteU16(state & ~kTransientState);
  s.WriteU16(options);
  s.WriteU16(eventMask);
}

// ---- Geometry ----

TRect TView::GetBounds() const { return TRect(origin, origin + size); }

TRect TView::GetExtent() const { return TRect(TPoint{0, 0}, size); }

// The result is in the view's own coordinates. Bounds (5,2)-(15,8) under an owner clip of
// (0,0)-(10,5) leave (5,2)-(10,5), which becomes (0,0)-(5,3). Asking the direct owner is enough
// while drawing, as TGroup::Draw has already narrowed that clip by the owners above.
TRect TView::GetClipRect() const {
  TRect clipRect = GetBounds();
  if (owner) clipRect.Intersect(owner->clip);
  clipRect.Move(-origin.x, -origin.y);
  return clipRect;
}

void TView::SetBounds(const TRect& bounds) {
  origin = bounds.a;
  size = bounds.b - bounds.a;
}

// Expects the owner to have its new size already, with `delta` the change from the old one;
// TGroup::ChangeBounds sets its bounds before it calls this. Only the result is computed here, the
// view itself stays as it is.
void TView::CalcBounds(TRect& bounds, TPoint delta) {
  bounds = GetBounds();
  auto grow = [this](int16_t& edge, int ownerSize, int d) {
    if (growMode & gfGrowRel) {
      int old = ownerSize - d;
      // Scales the edge in proportion, with half the old size added for rounding. When an owner
      // grows from 80 to 100, d is 20 and an edge at 20 becomes (2000 + 40) / 80 = 25. An old size
      // of 0 has no proportion, so the edge stays.
      if (old != 0) edge = static_cast<int16_t>((edge * ownerSize + (old >> 1)) / old);
    } else {
      edge = static_cast<int16_t>(edge + d);
    }
  };
  int sx = owner ? owner->size.x : size.x;
  int sy = owner ? owner->size.y : size.y;
  if (growMode & gfGrowLoX) grow(bounds.a.x, sx, delta.x);
  if (growMode & gfGrowHiX) grow(bounds.b.x, sx, delta.x);
  if (growMode & gfGrowLoY) grow(bounds.a.y, sy, delta.y);
  if (growMode & gfGrowHiY) grow(bounds.b.y, sy, delta.y);
  // The limits apply only along an axis whose size the grow mode changes: a
  // view that keeps its size (a dialog, the clock) is clipped by a small
  // owner and comes back whole when the owner grows again.
  auto changesSize = [this](uint8_t lo, uint8_t hi) {
    // Without gfGrowRel, two flagged edges move by the same delta and the size is kept, so exactly
    // one of them must be flagged for a change. With scaling, a single flagged edge or both can
    // change it.
    return (growMode & gfGrowRel) ? (growMode & (lo | hi)) != 0
                                  : ((growMode & lo) != 0) != ((growMode & hi) != 0);
  };
  TPoint minSize, maxSize;
  SizeLimits(minSize, maxSize);
  if (changesSize(gfGrowLoX, gfGrowHiX)) {
    // The low edge is kept and the high edge gives way, even when it was the low edge that moved.
    bounds.b.x =
        static_cast<int16_t>(bounds.a.x + Clamp16(bounds.b.x - bounds.a.x, minSize.x, maxSize.x));
  }
  if (changesSize(gfGrowLoY, gfGrowHiY)) {
    bounds.b.y =
        static_cast<int16_t>(bounds.a.y + Clamp16(bounds.b.y - bounds.a.y, minSize.y, maxSize.y));
  }
}

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  DrawView();
}

void TView::SizeLimits(TPoint& minSize, TPoint& maxSize) {
  minSize = {0, 0};
  if (owner) {
    maxSize = owner->size;
  } else {
    maxSize = {INT16_MAX, INT16_MAX};
  }
}

// The path for moves and resizes that must respect the size limits and repair what is behind the
// view. Unchanged bounds return early without any drawing.
void TView::Locate(TRect bounds) {
  TPoint minSize, maxSize;
  SizeLimits(minSize, maxSize);
  bounds.b.x = static_cast<int16_t>(
      bounds.a.x + LimitedSize(bounds.b.x - bounds.a.x, size.x, minSize.x, maxSize.x));
  bounds.b.y = static_cast<int16_t>(
      bounds.a.y + LimitedSize(bounds.b.y - bounds.a.y, size.y, minSize.y, maxSize.y));
  TRect old = GetBounds();
  if (bounds == old) return;
  TViewWatch self(this);
  ChangeBounds(bounds);
  if (!self.Alive()) return;
  if (owner && (state & sfVisible)) {
    // What the view left uncovered (and its shadow, old and new) is drawn by
    // the views behind it.
    TRect touched = old;
    // One rectangle spans the old and the new place: a move from (0,0)-(10,5) to (3,0)-(13,5)
    // repaints (0,0)-(13,5) behind the view.
    touched.Union(bounds);
    if (state & sfShadow) touched.b += kShadowSize;
    DrawUnderRect(touched, nullptr);
  }
}

void TView::MoveTo(int x, int y) { Locate(TRect(x, y, x + size.x, y + size.y)); }

// Here x and y are the new width and height, not a position; the origin stays.
void TView::GrowTo(int x, int y) { Locate(TRect(origin.x, origin.y, origin.x + x, origin.y + y)); }

// Adds up the origins from this view to the root: point (1,1) of a view at (2,1), in a window at
// (10,5) under a root at (0,0), becomes (13,7). MakeLocal undoes it.
TPoint TView::MakeGlobal(TPoint p) const {
  for (const TView* v = this; v; v = v->owner) p += v->origin;
  return p;
}

TPoint TView::MakeLocal(TPoint p) const {
  for (const TView* v = this; v; v = v->owner) p -= v->origin;
  return p;
}

bool TView::MouseInView(TPoint global) const { return GetExtent().Contains(MakeLocal(global)); }

bool TView::ContainsMouse(const TEvent& event) const {
  return (state & sfVisible) && MouseInView(event.mouse.where);
}

// Waits for an event in `mask` or a button release and returns false for the release, which ends a
// drag loop. Other events that arrive meanwhile are dropped.
bool TView::MouseEvent(TEvent& event, uint16_t mask) {
  do {
    GetEvent(event);
  } while (!(event.what & (mask | evMouseUp)));
  return event.what != evMouseUp;
}

void TView::KeyEvent(TEvent& event) {
  do {
    GetEvent(event);
  } while (event.what != evKeyDown);
}

namespace {

// Moves and sizes `view` to (p, s) within the drag limits.
void MoveGrow(TView& view, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize,
              uint8_t mode) {
  // The size is settled first because the position ranges below depend on it.
  s.x = LimitedSize(s.x, view.size.x, minSize.x, maxSize.x);
  s.y = LimitedSize(s.y, view.size.y, minSize.y, maxSize.y);
  // Keeps at least one column and one row within the limits: a width of 20 in limits 0 to 80
  // allows p.x from -19 to 79.
  p.x = Clamp16(p.x, limits.a.x - s.x + 1, limits.b.x - 1);
  p.y = Clamp16(p.y, limits.a.y - s.y + 1, limits.b.y - 1);
  if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
  if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
  // Applied after the low limits, so the high edge wins when the view does not fit: a width of 100
  // in 0 to 80 with both flags ends at p.x = -20.
  if (mode & dmLimitHiX) p.x = std::min<int16_t>(p.x, static_cast<int16_t>(limits.b.x - s.x));
  if (mode & dmLimitHiY) p.y = std::min<int16_t>(p.y, static_cast<int16_t>(limits.b.y - s.y));
  view.Locate(TRect(p, p + s));
}

}  // namespace

void TView::DragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize) {
  SetState(sfDragging, true);
  if (event.what == evMouseDown) {
    if (mode & dmDragMove) {
      // The distance from pointer to origin stays fixed, so the grabbed cell stays under the
      // pointer: origin (10,5) pressed at (14,5) gives (-4,0), and a pointer at (20,8) then puts
      // the origin at (16,8).
      TPoint offset = origin - event.mouse.where;
      do {
        MoveGrow(*this, event.mouse.where + offset, size, limits, minSize, maxSize, mode);
      } while (MouseEvent(event, evMouseMove));
    } else if (mode & dmDragGrow) {
      TPoint offset = size - event.mouse.where;
      do {
        MoveGrow(*this, origin, event.mouse.where + offset, limits, minSize, maxSize, mode);
      } while (MouseEvent(event, evMouseMove));
    }
  } else {
    TRect saved = GetBounds();
    do {
      // Read anew for each key, so presses beyond a limit do not pile up and have to be undone by
      // the opposite key.
      TPoint p = origin;
      TPoint s = size;
      KeyEvent(event);
      bool shift = (event.keyDown.shiftState & kbShift) != 0;
      auto change = [&](int dx, int dy) {
        // Shift chooses between moving and sizing; an arrow whose action `mode` does not allow
        // changes nothing.
        if ((mode & dmDragMove) && !shift) {
          p.x += dx;
          p.y += dy;
        } else if ((mode & dmDragGrow) && shift) {
          s.x += dx;
          s.y += dy;
        }
      };
      // clang-format off
      switch (event.keyDown.keyCode) {
        case kbLeft: change(-1, 0); break;
        case kbRight: change(1, 0); break;
        case kbUp: change(0, -1); break;
        case kbDown: change(0, 1); break;
        case kbCtrlLeft: change(-8, 0); break;
        case kbCtrlRight: change(8, 0); break;
        case kbHome: p.x = limits.a.x; break;
        case kbEnd: p.x = limits.b.x - s.x; break;
        case kbPgUp: p.y = limits.a.y; break;
        case kbPgDn: p.y = limits.b.y - s.y; break;
        default: break;
      }
      // clang-format on
      MoveGrow(*this, p, s, limits, minSize, maxSize, mode);
    } while (event.keyDown.keyCode != kbEsc && event.keyDown.keyCode != kbEnter);
    if (event.keyDown.keyCode == kbEsc) Locate(saved);
  }
  SetState(sfDragging, false);
}

// ---- State ----

void TView::SetState(uint16_t aState, bool enable) {
  if (enable) {
    state |= aState;
  } else {
    state &= ~aState;
  }
  if (!owner) return;
  // Compares the whole argument, not single bits: a call with several flags combined changes the
  // bits above but lands in the default case, without redrawing or messages.
  switch (aState) {
    case sfVisible:
      // Exposure must follow before the drawing below, because DrawView draws nothing without
      // sfExposed. The call is virtual, so a group hands the flag on to its visible sub-views.
      if (owner->state & sfExposed) SetState(sfExposed, enable);
      if (enable) {
        DrawShow(nullptr);
      } else {
        DrawHide(nullptr);
      }
      // A selectable view that appears or goes away can change which one is first, so the owner
      // chooses its current view again.
      if (options & ofSelectable) owner->ResetCurrent();
      break;
    case sfCursorVis:
    case sfCursorIns:
      DrawCursor();
      break;
    case sfShadow:
      // Needed for switching the shadow on as well as off, since its cells belong to the views
      // behind.
      DrawUnderView(true, nullptr);
      break;
    case sfFocused:
      // Losing the focus puts the cursor out here; the view that gains it then sets it from its
      // own state.
      ResetCursor();
      Message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
      break;
    default:
      break;
  }
}

void TView::Show() {
  if (!(state & sfVisible)) SetState(sfVisible, true);
}

void TView::Hide() {
  if (state & sfVisible) SetState(sfVisible, false);
}

void TView::ShowCursor() { SetState(sfCursorVis, true); }
void TView::HideCursor() { SetState(sfCursorVis, false); }
void TView::BlockCursor() { SetState(sfCursorIns, true); }

void TView::SetCursor(int x, int y) {
  cursor = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  DrawCursor();
}

void TView::DrawCursor() {
  if (state & sfFocused) ResetCursor();
}

// Sets the screen's single cursor from this view, or hides it when the view is not visible,
// focused and showing a cursor, or when the cell is covered. A tree whose root has no screen is
// left alone.
void TView::ResetCursor() {
  TGroup* root = Root();
  if (!root || !root->screen) return;
  TCursorState& hw = root->screen->cursor;
  constexpr uint16_t kShown = sfVisible | sfCursorVis | sfFocused;
  if ((state & kShown) == kShown && ViewWriter::CellVisible(this, cursor)) {
    hw.where = MakeGlobal(cursor);
    hw.visible = true;
    hw.block = (state & sfCursorIns) != 0;
  } else {
    hw.visible = false;
  }
}

// Works from the outside in: the owner must get the focus first, and a refusal anywhere ends the
// attempt with false. A selected or modal view counts as focused already, which stops the climb
// there.
bool TView::Focus() {
  bool result = true;
  if (!(state & (sfSelected | sfModal))) {
    if (owner) {
      result = owner->Focus();
      if (result) {
        // Only a current view with ofValidate is asked whether it lets go, for example to hold the
        // user in a field with bad input.
        if (!owner->current || !(owner->current->options & ofValidate) ||
            owner->current->Valid(cmReleasedFocus)) {
          Select();
        } else {
          return false;
        }
      }
    }
  }
  return result;
}

void TView::Select() {
  if (!(options & ofSelectable)) return;
  if (options & ofTopSelect) {
    // No SetCurrent is needed on this path: PutInFrontOf ends in ResetCurrent, which picks the
    // frontmost visible selectable view.
    MakeFirst();
  } else if (owner) {
    owner->SetCurrent(this, normalSelect);
  }
}

void TView::MakeFirst() {
  if (owner) PutInFrontOf(owner->First());
}

void TView::PutInFrontOf(TView* target) {
  if (!owner || target == this || (target && target->owner != owner)) return;
  // The view is in place already when `target` is its next view, or when it is last and no target
  // is given. In the order A, B, C, putting B in front of C does nothing, while putting C in front
  // of A gives C, A, B.
  if (target && target == NextView()) return;
  if (!target && !NextView()) return;
  // The member keeps its mark when moved, so walks under way still find it.
  owner->MoveMember(this, target);
  if (state & sfVisible) {
    // Every view of the owner is drawn again over the view and its shadow:
    // moved back, it uncovers the views now in front of it; moved forward, it
    // covers them and shadows the ones behind.
    TRect area = GetBounds();
    if (state & sfShadow) area.b += kShadowSize;
    TRect saved = owner->clip;
    owner->clip.Intersect(area);
    if (!owner->clip.Empty()) owner->DrawSubViews(owner->First(), nullptr);
    owner->clip = saved;
  }
  if (options & ofSelectable) owner->ResetCurrent();
}

bool TView::Exposed() const {
  if (!(state & sfExposed) || size.x <= 0 || size.y <= 0) return false;
  // The view's own flag is not enough: one hidden owner anywhere above keeps it off the screen.
  for (const TView* v = this; v; v = v->owner) {
    if (!(v->state & sfVisible)) return false;
  }
  return true;
}

// ---- Drawing ----

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(1)), size.x);
  WriteLine(0, 0, size.x, size.y, b);
}

void TView::DrawView() {
  if (Exposed()) {
    TViewWatch self(this);
    Draw();
    if (self.Alive()) DrawCursor();
  }
}

void TView::DrawShow(TView* lastView) {
  DrawView();
  if (state & sfShadow) DrawUnderView(true, lastView);
}

void TView::DrawHide(TView* lastView) {
  // SetState has cleared sfVisible by now, so a focused view's cursor is turned off here.
  DrawCursor();
  DrawUnderView((state & sfShadow) != 0, lastView);
}

void TView::DrawUnderView(bool doShadow, TView* lastView) {
  TRect r = GetBounds();
  if (doShadow) r.b += kShadowSize;
  DrawUnderRect(r, lastView);
}

// `r` is in the owner's coordinates. Drawing starts at the next view towards the back, so neither
// this view nor those in front are drawn again.
void TView::DrawUnderRect(const TRect& r, TView* lastView) {
  if (!owner) return;
  TRect saved = owner->clip;
  owner->clip.Intersect(r);
  if (!owner->clip.Empty()) owner->DrawSubViews(NextView(), lastView);
  owner->clip = saved;
}

// Each palette on the way up translates the index for the next one, and what is left after the
// root is the attribute. Index 1 may become 6 in the view's palette, which entry 6 of its window's
// palette turns into 13, and so on. Views without a palette are passed over; a zero or an index
// beyond a palette's size yields kErrorAttr.
uint8_t TView::MapColor(uint8_t color) const {
  if (color == 0) return kErrorAttr;
  for (const TView* v = this; v; v = v->owner) {
    const TPalette* palette = v->GetPalette();
    if (palette && palette->Size() > 0) {
      if (color > palette->Size()) return kErrorAttr;
      color = (*palette)[color];
      if (color == 0) return kErrorAttr;
    }
  }
  return color;
}

uint16_t TView::GetColor(uint16_t color) const {
  uint16_t result = MapColor(static_cast<uint8_t>(color & 0xFF));
  // The two bytes are mapped separately, so 0x0201 looks up 1 for the low byte and 2 for the high
  // one. A high byte of 0 means no second colour and stays 0 instead of becoming kErrorAttr.
  if (color >> 8) result |= static_cast<uint16_t>(MapColor(static_cast<uint8_t>(color >> 8)) << 8);
  return result;
}

void TView::WriteBuf(int x, int y, int w, int h, const TScreenCell* cells) {
  for (int row = 0; row < h; ++row) {
    ViewWriter::WriteCells(this, x, y + row, w, cells + static_cast<size_t>(row) * w);
  }
}

void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
  w = std::min(w, kMaxViewWidth);
  if (w <= 0) return;
  // The rows lie one after another in a single draw buffer, so w * h may not exceed kMaxViewWidth:
  // half that width leaves room for two rows.
  h = std::min(h, kMaxViewWidth / w);
  WriteBuf(x, y, w, h, buf.LeadingCells(w * h));
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
  w = std::min(w, kMaxViewWidth);
  if (w <= 0) return;
  // The same cells are written for each row, whereas WriteBuf moves on through its buffer.
  const TScreenCell* cells = buf.LeadingCells(w);
  for (int row = 0; row < h; ++row) ViewWriter::WriteCells(this, x, y + row, w, cells);
}

void TView::WriteStr(int x, int y, std::string_view str, uint8_t color) {
  if (str.empty()) return;
  TDrawBuffer b;
  b.MoveStr(0, str, MapColor(color));
  WriteLine(x, y, std::min<int>(static_cast<int>(str.size()), kMaxViewWidth), 1, b);
}

// ---- Data, modal runs, events ----

uint16_t TView::DataSize() { return 0; }
void TView::GetData(void*) {}
void TView::SetData(const void*) {}
uint16_t TView::GetHelpCtx() {
  return (state & sfDragging) ? static_cast<uint16_t>(hcDragging) : helpCtx;
}
const TPalette* TView::GetPalette() const { return nullptr; }
bool TView::Valid(uint16_t) { return true; }
uint16_t TView::Execute() { return cmCancel; }

void TView::EndModal(uint16_t command) {
  // Hands the command to the nearest modal view above. The test against `this` keeps a modal view
  // that relies on this method from calling itself without end.
  if (TView* top = TopView(); top && top != this) top->EndModal(command);
}

void TView::GetEvent(TEvent& event) {
  if (owner) {
    owner->GetEvent(event);
  } else {
    event.what = evNothing;
  }
}

void TView::PutEvent(const TEvent& event) {
  if (owner) owner->PutEvent(event);
}

void TView::HandleEvent(TEvent& event) {
  if (event.what == evMouseDown && !(state & (sfSelected | sfDisabled)) &&
      (options & ofSelectable)) {
    // The click that selects a view is used up by doing so, unless ofFirstClick asks to act on it
    // too. A refused focus change swallows it in either case.
    if (!Focus() || !(options & ofFirstClick)) ClearEvent(event);
  }
}

void TView::ClearEvent(TEvent& event) {
  event.what = evNothing;
  // Leaves the view that took the event in infoPtr, which Message returns to its sender.
  event.message.infoPtr = this;
}

// ---- Commands ----

bool TView::CommandEnabled(uint16_t command) { return command > 255 || curCommandSet.Has(command); }

void TView::EnableCommand(uint16_t command) {
  // Commands above 255 lie outside the set and count as enabled throughout. The flag is raised
  // only on a real change, so repeated calls cause no needless updates.
  if (command > 255 || curCommandSet.Has(command)) return;
  curCommandSet.Enable(command);
  commandSetChanged = true;
}

void TView::DisableCommand(uint16_t command) {
  if (command > 255 || !curCommandSet.Has(command)) return;
  curCommandSet.Disable(command);
  commandSetChanged = true;
}

void TView::EnableCommands(const TCommandSet& commands) {
  // Must be tested before the set is changed; afterwards nothing would be missing from it.
  if ((curCommandSet & commands) != commands) commandSetChanged = true;
  curCommandSet.Enable(commands);
}

void TView::DisableCommands(const TCommandSet& commands) {
  if (!(curCommandSet & commands).Empty()) commandSetChanged = true;
  curCommandSet.Disable(commands);
}

void TView::GetCommands(TCommandSet& commands) { commands = curCommandSet; }

void TView::SetCommands(const TCommandSet& commands) {
  if (curCommandSet != commands) commandSetChanged = true;
  curCommandSet = commands;
}

// ---- Links ----

TView* TView::NextView() const {
  // Next means one step towards the back; the rearmost view gets none, as At returns null past the
  // end.
  if (!owner) return nullptr;
  int i = owner->IndexOf(this);
  return owner->At(i + 1);
}

TView* TView::TopView() {
  for (TView* v = this; v; v = v->owner) {
    if (v->state & sfModal) return v;
  }
  return nullptr;
}

TGroup* TView::Root() const {
  const TView* v = this;
  while (v->owner) v = v->owner;
  // Gives null when the topmost view is not a group, such as a view that has not been inserted
  // yet.
  return dynamic_cast<TGroup*>(const_cast<TView*>(v));
}

// Delivers the event at once and returns the view that cleared it, or null when nobody did. An
// answer is recognised by evNothing, because infoPtr still holds the sender's own value until
// ClearEvent replaces it.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (!receiver) return nullptr;
  TEvent event;
  event.what = what;
  event.message.command = command;
  event.message.infoPtr = infoPtr;
  receiver->HandleEvent(event);
  return event.what == evNothing ? event.message.infoPtr : nullptr;
}
