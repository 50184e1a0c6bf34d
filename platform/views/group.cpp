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
    std::unique_ptr<TStreamable> object(s.Get());
    auto* view = dynamic_cast<TView*>(object.get());
    if (!view) {
      // A nil or non-view member has no place in a group.
      s.Reject();
      break;
    }
    object.release();
    AddMember(view, std::unique_ptr<TView>(view), members.size());
    s.AddGroupMember(view);
  }
  s.EndGroupRead();
  uint16_t currentIndex = s.ReadU16();
  if (!s.Ok()) return;
  if (currentIndex > members.size()) {
    s.Reject();
    return;
  }
  if (currentIndex > 0) SetCurrent(members[currentIndex - 1].view, normalSelect);
}

TGroup::~TGroup() {
  EndWatches();
  DestroySubViews();
}

void TGroup::DestroySubViews() {
  current = nullptr;
  while (!members.empty()) {
    TMember member = std::move(members.front());
    members.erase(members.begin());
    member.view->owner = nullptr;
    member.owned.reset();
  }
}

void TGroup::Store(TStream& s) const {
  TView::Store(s);
  std::vector<const TStreamable*> stored;
  stored.reserve(members.size());
  for (const TMember& member : members) stored.push_back(member.view);
  s.WriteU16(static_cast<uint16_t>(stored.size()));
  s.BeginGroupWrite(stored);
  size_t written = 0;
  TWalk walk(*this);
  while (TView* view = walk.Next()) {
    s.Put(view);
    ++written;
  }
  if (!walk.GroupAlive()) return;
  // A sub-view gone while the others were written leaves a nil in its
  // place: the record keeps its count, and reading it back refuses it.
  for (; written < stored.size(); ++written) s.Put(nullptr);
  s.EndGroupWrite();
  s.WriteU16(static_cast<uint16_t>(current ? IndexOf(current) + 1 : 0));
}

int TGroup::IndexOf(const TView* view) const {
  if (!view) return -1;
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].view == view) return static_cast<int>(i);
  }
  return -1;
}

TView* TGroup::At(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= members.size()) return nullptr;
  return members[static_cast<size_t>(index)].view;
}

// ---- Walks ----

TGroup::TWalk::TWalk(const TGroup& aGroup, TOrder order) : group(aGroup), watch(&aGroup) {
  marks.reserve(group.members.size());
  for (const TMember& member : group.members) marks.push_back(member.mark);
  if (order == backToFront) std::reverse(marks.begin(), marks.end());
}

TGroup::TWalk::TWalk(const TGroup& aGroup, int from, int to) : group(aGroup), watch(&aGroup) {
  const int count = static_cast<int>(group.members.size());
  if (to < 0 || to > count) to = count;
  for (int i = std::max(from, 0); i < to; ++i) marks.push_back(group.members[i].mark);
}

TView* TGroup::TWalk::Next() {
  while (step < marks.size()) {
    if (!watch.Alive()) return nullptr;
    // Unless something changed, the view stands where the last one did,
    // or one further along.
    size_t hint = index < 0 ? 0 : static_cast<size_t>(index);
    const int found = group.FindMark(marks[step++], hint);
    if (found >= 0) {
      index = found;
      return group.members[static_cast<size_t>(found)].view;
    }
  }
  return nullptr;
}

int TGroup::FindMark(uint64_t mark, size_t hint) const {
  const size_t count = members.size();
  for (size_t near : {hint, hint + 1, hint - 1}) {
    if (near < count && members[near].mark == mark) return static_cast<int>(near);
  }
  for (size_t i = 0; i < count; ++i) {
    if (members[i].mark == mark) return static_cast<int>(i);
  }
  return -1;
}

void TGroup::ForEach(const std::function<void(TView*)>& action) {
  TWalk walk(*this);
  while (TView* view = walk.Next()) action(view);
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) const {
  TWalk walk(*this);
  while (TView* view = walk.Next()) {
    // A view the test destroyed or took out of the group is no answer.
    TViewWatch watch(view);
    if (test(view) && watch.Alive() && walk.GroupAlive() && IndexOf(view) >= 0) return view;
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

void TGroup::AddMember(TView* view, std::unique_ptr<TView> owned, size_t at) {
  members.insert(members.begin() + static_cast<std::ptrdiff_t>(std::min(at, members.size())),
                 TMember{view, std::move(owned), ++nextMark});
  view->owner = this;
}

std::unique_ptr<TView> TGroup::RemoveMember(TView* view) {
  const int index = IndexOf(view);
  if (index < 0) return nullptr;
  std::unique_ptr<TView> owned = std::move(members[static_cast<size_t>(index)].owned);
  members.erase(members.begin() + index);
  view->owner = nullptr;
  if (current == view) current = nullptr;
  return owned;
}

void TGroup::MoveMember(TView* view, TView* target) {
  const int from = IndexOf(view);
  if (from < 0 || view == target) return;
  TMember member = std::move(members[static_cast<size_t>(from)]);
  members.erase(members.begin() + from);
  const int to = target ? IndexOf(target) : -1;
  members.insert(to < 0 ? members.end() : members.begin() + to, std::move(member));
}

std::unique_ptr<TView> TGroup::Insert(std::unique_ptr<TView> view) {
  return InsertBefore(std::move(view), First());
}

std::unique_ptr<TView> TGroup::InsertBefore(std::unique_ptr<TView> view, TView* target) {
  if (!view) return nullptr;
  if (view->owner || (target && IndexOf(target) < 0)) return view;
  TView* taken = view.get();
  Enter(taken, std::move(view), target);
  return nullptr;
}

void TGroup::Enter(TView* view, std::unique_ptr<TView> owned, TView* target) {
  if (view->options & ofCenterX) view->origin.x = static_cast<int16_t>((size.x - view->size.x) / 2);
  if (view->options & ofCenterY) view->origin.y = static_cast<int16_t>((size.y - view->size.y) / 2);
  uint16_t savedState = view->state;
  view->Hide();
  const int at = IndexOf(target);
  AddMember(view, std::move(owned), at < 0 ? members.size() : static_cast<size_t>(at));
  if (savedState & sfVisible) view->Show();
  if (state & sfActive) view->SetState(sfActive, true);
}

// Hiding the view and moving the focus off it run other views' code, which
// may take it out meanwhile: it is looked for again before it is removed.
std::unique_ptr<TView> TGroup::Delete(TView* view) {
  if (IndexOf(view) < 0) return nullptr;
  uint16_t savedState = view->state;
  TViewWatch self(this);
  TViewWatch watch(view);
  view->Hide();
  if (self.Alive() && watch.Alive() && current == view) SetCurrent(nullptr, normalSelect);
  if (!self.Alive() || !watch.Alive() || IndexOf(view) < 0) return nullptr;
  std::unique_ptr<TView> owned = RemoveMember(view);
  if (savedState & sfVisible) view->state |= sfVisible;
  return owned;
}

// ---- Geometry and drawing ----

void TGroup::ChangeBounds(const TRect& bounds) {
  TPoint delta = (bounds.b - bounds.a) - size;
  SetBounds(bounds);
  clip = GetExtent();
  if (delta.x != 0 || delta.y != 0) {
    TViewWatch self(this);
    ForEach([delta](TView* view) {
      TRect r;
      TViewWatch watch(view);
      view->CalcBounds(r, delta);
      if (watch.Alive()) view->ChangeBounds(r);
    });
    if (!self.Alive()) return;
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
bool CoveredInFront(const TGroup& group, int index, const TRect& area) {
  for (int y = area.a.y; y < area.b.y; ++y) {
    int x = area.a.x;
    bool advanced = true;
    while (x < area.b.x && advanced) {
      advanced = false;
      for (int i = 0; i < index; ++i) {
        const TView* front = group.At(i);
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
  const int from = IndexOf(p);
  if (from < 0) return;
  TWalk walk(*this, from, IndexOf(bottom));
  while (TView* view = walk.Next()) {
    if (!(view->state & sfVisible)) continue;
    TRect area = view->GetBounds();
    area.Intersect(clip);
    if (area.Empty() || CoveredInFront(*this, walk.Index(), area)) continue;
    view->DrawView();
  }
}

void TGroup::AttachScreen(TScreenBuffer* buffer) {
  screen = buffer;
  if (buffer) SetState(sfExposed, true);
}

// ---- State and focus ----

void TGroup::SetState(uint16_t aState, bool enable) {
  TViewWatch self(this);
  TView::SetState(aState, enable);
  if (!self.Alive()) return;
  if (aState & (sfActive | sfDragging)) {
    ForEach([aState, enable](TView* v) { v->SetState(aState, enable); });
    if (!self.Alive()) return;
  }
  if ((aState & sfFocused) && current) current->SetState(sfFocused, enable);
  if (!self.Alive()) return;
  if (aState & sfExposed) {
    ForEach([enable](TView* v) {
      if (v->state & sfVisible) v->SetState(sfExposed, enable);
    });
  }
}

void TGroup::SetCurrent(TView* view, TSelectMode mode) {
  if (current == view) return;
  if (view && IndexOf(view) < 0) return;
  if (current && (state & sfFocused)) current->SetState(sfFocused, false);
  if (mode != enterSelect && current) current->SetState(sfSelected, false);
  if (mode != leaveSelect && view) view->SetState(sfSelected, true);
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
  int n = static_cast<int>(g.Count());
  int i = g.IndexOf(from);
  i = forwards ? (i + 1) % n : (i - 1 + n) % n;
  return g.At(i);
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

// The phase is set again before each delivery: a view may run a modal view
// in this very group, whose events pass through here meanwhile.
void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  TViewWatch self(this);
  Phase deliveryPhase = phFocused;
  auto deliver = [this, &event, &deliveryPhase](TView* p) {
    if (!p) return;
    if ((p->state & sfDisabled) && (event.what & (kPositionalEvents | kFocusedEvents))) return;
    if (deliveryPhase == phPreProcess && !(p->options & ofPreProcess)) return;
    if (deliveryPhase == phPostProcess && !(p->options & ofPostProcess)) return;
    phase = deliveryPhase;
    if (event.what & EventsTaken(*p)) p->HandleEvent(event);
  };
  if (event.what & kFocusedEvents) {
    deliveryPhase = phPreProcess;
    ForEach(deliver);
    if (!self.Alive()) return;
    deliveryPhase = phFocused;
    deliver(current);
    if (!self.Alive()) return;
    deliveryPhase = phPostProcess;
    ForEach(deliver);
    if (!self.Alive()) return;
  } else if (event.what & kPositionalEvents) {
    deliver(FirstThat([&event](TView* v) { return v->ContainsMouse(event); }));
    if (!self.Alive()) return;
  } else {
    ForEach(deliver);
    if (!self.Alive()) return;
  }
  phase = phFocused;
}

// ---- Modal runs ----

uint16_t TGroup::Execute() {
  TViewWatch self(this);
  do {
    endState = 0;
    do {
      TEvent event;
      GetEvent(event);
      HandleEvent(event);
      if (!self.Alive()) return cmCancel;
    } while (endState == 0);
  } while (!Valid(endState) && self.Alive());
  if (!self.Alive()) return cmCancel;
  return endState;
}

// The view becomes current only once it is a sub-view; while it runs,
// either it or this group may be destroyed, and neither is touched then.
uint16_t TGroup::ExecView(TView* view) {
  if (!view) return cmCancel;
  if (view->owner && view->owner != this) return cmCancel;
  const bool borrowed = view->owner == nullptr;
  uint16_t savedOptions = view->options;
  TView* savedCurrent = current;
  TCommandSet savedCommands;
  GetCommands(savedCommands);
  TViewWatch self(this);
  TViewWatch watch(view);
  view->options &= ~ofSelectable;
  view->SetState(sfModal, true);
  if (borrowed) Enter(view, nullptr, First());
  uint16_t result = cmCancel;
  if (self.Alive() && watch.Alive() && IndexOf(view) >= 0) {
    SetCurrent(view, enterSelect);
    result = view->Execute();
  }
  if (self.Alive() && watch.Alive() && borrowed) {
    // The caller keeps the view: the group held it without owning it.
    std::unique_ptr<TView> none = Delete(view);
  }
  if (self.Alive()) {
    if (savedCurrent && IndexOf(savedCurrent) < 0) savedCurrent = nullptr;
    SetCurrent(savedCurrent, leaveSelect);
  }
  if (watch.Alive()) {
    view->SetState(sfModal, false);
    view->options = savedOptions;
  }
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
  TWalk walk(*this, TWalk::backToFront);
  while (TView* view = walk.Next()) total = static_cast<uint16_t>(total + view->DataSize());
  return total;
}

// Data records pass through the sub-views in insertion order, which is from
// the back of the z-order to the front.
void TGroup::GetData(void* record) {
  auto* bytes = static_cast<uint8_t*>(record);
  TWalk walk(*this, TWalk::backToFront);
  while (TView* view = walk.Next()) {
    TViewWatch watch(view);
    view->GetData(bytes);
    if (watch.Alive()) bytes += view->DataSize();
  }
}

void TGroup::SetData(const void* record) {
  const auto* bytes = static_cast<const uint8_t*>(record);
  TWalk walk(*this, TWalk::backToFront);
  while (TView* view = walk.Next()) {
    TViewWatch watch(view);
    view->SetData(bytes);
    if (watch.Alive()) bytes += view->DataSize();
  }
}
