/*
 * Implements a view that owns a front-to-back list of sub-views and passes events, state changes,
 * drawing and data records on to them. The list order decides which view covers another, which one
 * gets the mouse, the Tab order and, read backwards, the layout of data records. Focused events go
 * through the current view, which SetCurrent changes along with the selected and focused flags. A
 * modal run loops in Execute until EndModal sets the end state and Valid accepts it.
 */
#include "platform/views/group.h"

#include <algorithm>

#include "platform/screen/screen_buffer.h"
#include "platform/streams/stream.h"

namespace {

constexpr uint16_t kFocusedEvents = evKeyboard | evCommand;
constexpr uint16_t kPositionalEvents = evMouse | evMouseWheel;

// The events a view takes. Event masks are kept in stored views, whose form
// has no wheel: a view that takes mouse presses takes the wheel as well.
uint16_t EventsTaken(const TView& view) {
  return (view.eventMask & evMouseDown) ? static_cast<uint16_t>(view.eventMask | evMouseWheel)
                                        : view.eventMask;
}

}  // namespace

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable | ofBuffered;
  clip = GetExtent();
  // Takes every kind of event, because an owner tests this mask before delivery and the sub-views
  // could not get what the group itself refuses.
  eventMask = 0xFFFF;
}

TGroup::TGroup(TStream& s) : TView(s) {
  clip = GetExtent();
  uint16_t count = s.ReadU16();
  if (!s.CheckCount(count, 2)) return;
  s.BeginGroupRead();
  for (uint16_t i = 0; i < count && s.Ok(); ++i) {
    TStreamable* object = s.Get();
    auto* view = dynamic_cast<TView*>(object);
    if (!view) {
      // A nil or non-view member has no place in a group.
      s.Reject();
      delete object;
      break;
    }
    // Members are appended directly, not through Insert, which would put each in front and reverse
    // the stored order that the index below relies on.
    view->owner = this;
    subViews.emplace_back(view);
    s.AddGroupMember(view);
  }
  s.EndGroupRead();
  uint16_t currentIndex = s.ReadU16();
  if (!s.Ok()) return;
  if (currentIndex > subViews.size()) {
    s.Reject();
    return;
  }
  // The stored index counts from 1, with 0 for no current view: 1 selects subViews[0].
  if (currentIndex > 0) SetCurrent(subViews[currentIndex - 1].get(), normalSelect);
}

TGroup::~TGroup() {
  current = nullptr;
  // The sub-views are destroyed without taking themselves out one by one.
  for (auto& view : subViews) view->owner = nullptr;
  subViews.clear();
}

void TGroup::Store(TStream& s) const {
  TView::Store(s);
  std::vector<const TStreamable*> members;
  members.reserve(subViews.size());
  for (const auto& view : subViews) members.push_back(view.get());
  s.WriteU16(static_cast<uint16_t>(subViews.size()));
  s.BeginGroupWrite(members);
  for (const auto& view : subViews) s.Put(view.get());
  s.EndGroupWrite();
  s.WriteU16(static_cast<uint16_t>(current ? IndexOf(current) + 1 : 0));
}

int TGroup::IndexOf(const TView* view) const {
  for (size_t i = 0; i < subViews.size(); ++i) {
    if (subViews[i].get() == view) return static_cast<int>(i);
  }
  return -1;
}

TView* TGroup::At(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= subViews.size()) return nullptr;
  return subViews[index].get();
}

// Walks a copy of the list, so the action may insert or remove views. Each pointer is looked up by
// address before use, which skips views removed meanwhile without touching them; views added
// meanwhile are not visited.
void TGroup::ForEach(const std::function<void(TView*)>& action) {
  std::vector<TView*> snapshot;
  snapshot.reserve(subViews.size());
  for (auto& view : subViews) snapshot.push_back(view.get());
  for (TView* view : snapshot) {
    if (IndexOf(view) >= 0) action(view);
  }
}

// Walks the live list, unlike ForEach, so the test must not insert or remove sub-views.
TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) const {
  for (const auto& view : subViews) {
    if (test(view.get())) return view.get();
  }
  return nullptr;
}

// All bits of both masks must be set; a mask of 0 puts no condition on the view.
TView* TGroup::FirstMatch(uint16_t aState, uint16_t aOptions) const {
  return FirstThat([aState, aOptions](TView* v) {
    return (v->state & aState) == aState && (v->options & aOptions) == aOptions;
  });
}

// ---- Membership ----

void TGroup::Insert(TView* view) { InsertBefore(view, First()); }

void TGroup::InsertBefore(TView* view, TView* target) {
  if (!view) return;
  // A view that already has an owner, or a target from another group, makes the call do nothing,
  // and ownership is not taken.
  if (view->owner || (target && target->owner != this)) return;
  // Centring uses the group's size: a view 20 wide in a group 80 wide gets x = 30.
  if (view->options & ofCenterX) view->origin.x = static_cast<int16_t>((size.x - view->size.x) / 2);
  if (view->options & ofCenterY) view->origin.y = static_cast<int16_t>((size.y - view->size.y) / 2);
  uint16_t savedState = view->state;
  // Hidden until it is in the list with its owner set, so that Show runs on a view that already
  // belongs to the group.
  view->Hide();
  int at = target ? IndexOf(target) : static_cast<int>(subViews.size());
  subViews.insert(subViews.begin() + at, std::unique_ptr<TView>(view));
  view->owner = this;
  if (savedState & sfVisible) view->Show();
  // SetState passes on only changes, so a view joining an already active group has to be told
  // here.
  if (state & sfActive) view->SetState(sfActive, true);
}

std::unique_ptr<TView> TGroup::Delete(TView* view) {
  int index = IndexOf(view);
  if (index < 0) return nullptr;
  uint16_t savedState = view->state;
  view->Hide();
  if (current == view) SetCurrent(nullptr, normalSelect);
  // Looked up again because hiding and deselecting run virtual methods, which can change the list.
  index = IndexOf(view);
  std::unique_ptr<TView> owned = std::move(subViews[index]);
  subViews.erase(subViews.begin() + index);
  view->owner = nullptr;
  if (current == view) current = nullptr;
  // Only the flag is put back, without Show, as the view has no owner now. A later InsertBefore
  // reads the flag and shows the view again.
  if (savedState & sfVisible) view->state |= sfVisible;
  return owned;
}

// ---- Geometry and drawing ----

void TGroup::ChangeBounds(const TRect& bounds) {
  // Must be taken before SetBounds replaces the old size; the sub-views work out their new bounds
  // from this difference.
  TPoint delta = (bounds.b - bounds.a) - size;
  SetBounds(bounds);
  clip = GetExtent();
  if (delta.x != 0 || delta.y != 0) {
    ForEach([delta](TView* view) {
      TRect r;
      view->CalcBounds(r, delta);
      view->ChangeBounds(r);
    });
  }
  DrawView();
}

void TGroup::Draw() {
  TRect saved = clip;
  clip = GetClipRect();
  Redraw();
  clip = saved;
}

void TGroup::Redraw() { DrawSubViews(First(), nullptr); }

namespace {

// True when every cell of `area` lies under one of the visible sub-views of
// `group` in front of index `index`: drawing there shows nothing, since
// writes never reach cells that views in front cover.
bool CoveredInFront(const TGroup& group, size_t index, const TRect& area) {
  // Takes each row from the left and jumps x to the right edge of a front view covering it, until
  // a pass moves nothing. For a row 0..10 with front views 5..10 and then 0..5, the first pass
  // reaches 5 and the second 10, so the row is covered. The repeat is needed because the views are
  // not sorted by x.
  for (int y = area.a.y; y < area.b.y; ++y) {
    int x = area.a.x;
    bool advanced = true;
    while (x < area.b.x && advanced) {
      advanced = false;
      for (size_t i = 0; i < index; ++i) {
        const TView* front = group.subViews[i].get();
        if (!(front->state & sfVisible)) continue;
        const TRect r = front->GetBounds();
        if (y >= r.a.y && y < r.b.y && x >= r.a.x && x < r.b.x) {
          x = r.b.x;
          advanced = true;
        }
      }
    }
    if (x < area.b.x) return false;
  }
  return true;
}

}  // namespace

// Only the sub-views that the clip rectangle touches and that views in front
// do not wholly cover are drawn: the others would change no cell.
void TGroup::DrawSubViews(TView* p, TView* bottom) {
  // A null start or one outside the group draws nothing, which also covers an empty group, whose
  // First is null.
  int i = p ? IndexOf(p) : -1;
  if (i < 0) return;
  for (; static_cast<size_t>(i) < subViews.size(); ++i) {
    TView* view = subViews[i].get();
    if (view == bottom) break;
    if (!(view->state & sfVisible)) continue;
    TRect area = view->GetBounds();
    area.Intersect(clip);
    if (area.Empty() || CoveredInFront(*this, static_cast<size_t>(i), area)) continue;
    view->DrawView();
  }
}

void TGroup::AttachScreen(TScreenBuffer* buffer) {
  screen = buffer;
  if (buffer) SetState(sfExposed, true);
}

// ---- State and focus ----

void TGroup::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Active and dragging reach every sub-view, focus only the current one, and exposure only the
  // visible ones.
  if (aState & (sfActive | sfDragging)) {
    ForEach([aState, enable](TView* v) { v->SetState(aState, enable); });
  }
  if ((aState & sfFocused) && current) current->SetState(sfFocused, enable);
  if (aState & sfExposed) {
    ForEach([enable](TView* v) {
      if (v->state & sfVisible) v->SetState(sfExposed, enable);
    });
  }
}

void TGroup::SetCurrent(TView* view, TSelectMode mode) {
  if (current == view) return;
  if (current && (state & sfFocused)) current->SetState(sfFocused, false);
  // enterSelect leaves the old view selected and leaveSelect does not select the new one. ExecView
  // uses them as a pair, so the view that was current keeps its selected flag throughout the modal
  // run.
  if (mode != enterSelect && current) current->SetState(sfSelected, false);
  if (mode != leaveSelect && view) view->SetState(sfSelected, true);
  // Focus follows the current view only while the group itself is focused; otherwise SetState
  // hands it over when the group gains it.
  if (view && (state & sfFocused)) view->SetState(sfFocused, true);
  current = view;
}

void TGroup::ResetCurrent() { SetCurrent(FirstMatch(sfVisible, ofSelectable), normalSelect); }

namespace {

bool CanTakeFocus(const TView* v) {
  return (v->state & (sfVisible | sfDisabled)) == sfVisible && (v->options & ofSelectable);
}

}  // namespace

// The view after `from` in Tab order: towards the back of the z-order for
// forwards = true, wrapping around.
static TView* Neighbour(const TGroup& g, TView* from, bool forwards) {
  int n = static_cast<int>(g.subViews.size());
  int i = g.IndexOf(from);
  // Adding n keeps the remainder from going negative: with 3 views, going back from index 0 gives
  // (0 - 1 + 3) % 3 = 2.
  i = forwards ? (i + 1) % n : (i - 1 + n) % n;
  return g.subViews[i].get();
}

// The next view after the current one in Tab order that can take the focus,
// the current one itself when no other can; none without a current view.
static TView* NextFocusable(const TGroup& g, bool forwards) {
  if (!g.current) return nullptr;
  TView* p = g.current;
  do {
    // Coming round to the current view ends the search even if that view cannot take the focus, so
    // the loop always stops.
    p = Neighbour(g, p, forwards);
  } while (!CanTakeFocus(p) && p != g.current);
  return p;
}

void TGroup::SelectNext(bool forwards) {
  if (TView* p = NextFocusable(*this, forwards)) p->Select();
}

bool TGroup::FocusNext(bool forwards) {
  TView* p = NextFocusable(*this, forwards);
  return p ? p->Focus() : true;
}

bool TGroup::Valid(uint16_t command) {
  if (command == cmReleasedFocus) {
    if (current && (current->options & ofValidate)) return current->Valid(command);
    return true;
  }
  // Searches for a view that refuses and stops at the first; an empty group has none and is valid.
  return FirstThat([command](TView* v) { return !v->Valid(command); }) == nullptr;
}

uint16_t TGroup::GetHelpCtx() {
  uint16_t h = hcNoContext;
  if (current) h = current->GetHelpCtx();
  if (h == hcNoContext) h = TView::GetHelpCtx();
  return h;
}

// ---- Events ----

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto deliver = [this, &event](TView* p) {
    if (!p) return;
    // A disabled view misses mouse, key and command events but still gets the others, such as
    // broadcasts.
    if ((p->state & sfDisabled) && (event.what & (kPositionalEvents | kFocusedEvents))) return;
    if (phase == phPreProcess && !(p->options & ofPreProcess)) return;
    if (phase == phPostProcess && !(p->options & ofPostProcess)) return;
    // The event is tested afresh for each view, so once a handler sets event.what to 0, no later
    // view receives it.
    if (event.what & EventsTaken(*p)) p->HandleEvent(event);
  };
  if (event.what & kFocusedEvents) {
    // deliver reads the phase to choose its views, so it is set before each step and must end at
    // phFocused, which applies no filter.
    phase = phPreProcess;
    ForEach(deliver);
    phase = phFocused;
    deliver(current);
    phase = phPostProcess;
    ForEach(deliver);
    phase = phFocused;
  } else {
    phase = phFocused;
    if (event.what & kPositionalEvents) {
      // Only the frontmost view under the mouse is tried. If it is disabled, the event is not
      // passed to a view behind it.
      deliver(FirstThat([&event](TView* v) { return v->ContainsMouse(event); }));
    } else {
      ForEach(deliver);
    }
  }
}

// ---- Modal runs ----

uint16_t TGroup::Execute() {
  do {
    // Cleared on every round: a command that Valid refused would otherwise end the inner loop
    // again after one event.
    endState = 0;
    do {
      TEvent event;
      GetEvent(event);
      HandleEvent(event);
    } while (endState == 0);
  } while (!Valid(endState));
  return endState;
}

uint16_t TGroup::ExecView(TView* view) {
  if (!view) return cmCancel;
  uint16_t savedOptions = view->options;
  TGroup* savedOwner = view->owner;
  TView* savedCurrent = current;
  TCommandSet savedCommands;
  GetCommands(savedCommands);
  view->options &= ~ofSelectable;
  view->SetState(sfModal, true);
  SetCurrent(view, enterSelect);
  if (!savedOwner) Insert(view);
  uint16_t result = view->Execute();
  if (!savedOwner) {
    // The caller keeps ownership of a view it ran here.
    Delete(view).release();
  }
  // The view that was current may have been removed during the run; it is looked up by address
  // only, and dropped if gone.
  if (savedCurrent && IndexOf(savedCurrent) < 0) savedCurrent = nullptr;
  SetCurrent(savedCurrent, leaveSelect);
  view->SetState(sfModal, false);
  view->options = savedOptions;
  SetCommands(savedCommands);
  return result;
}

void TGroup::EndModal(uint16_t command) {
  // Only a modal group records the command, which ends the loop in its Execute; otherwise the
  // request goes to the inherited method.
  if (state & sfModal) {
    endState = command;
  } else {
    TView::EndModal(command);
  }
}

// ---- Data ----

uint16_t TGroup::DataSize() {
  uint16_t total = 0;
  for (auto it = subViews.rbegin(); it != subViews.rend(); ++it) total += (*it)->DataSize();
  return total;
}

// Data records pass through the sub-views in insertion order, which is from
// the back of the z-order to the front.
void TGroup::GetData(void* record) {
  // The record must have room for DataSize bytes. With a 2-byte view at the back and a 4-byte one
  // in front, the first writes at offset 0 and the second at offset 2, 6 bytes in all.
  auto* bytes = static_cast<uint8_t*>(record);
  for (auto it = subViews.rbegin(); it != subViews.rend(); ++it) {
    (*it)->GetData(bytes);
    bytes += (*it)->DataSize();
  }
}

void TGroup::SetData(const void* record) {
  // Steps exactly as GetData does, so a record fits back only while the order and sizes of the
  // sub-views are unchanged.
  const auto* bytes = static_cast<const uint8_t*>(record);
  for (auto it = subViews.rbegin(); it != subViews.rend(); ++it) {
    (*it)->SetData(bytes);
    bytes += (*it)->DataSize();
  }
}
