#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/views/view.h"

class TScreenBuffer;

// How SetCurrent changes the selection.
enum TSelectMode { normalSelect, enterSelect, leaveSelect };

// The stream type of a group.
constexpr uint16_t otGroup = 6;

// A view made of sub-views, kept in z-order from front to back. It owns them,
// routes events to them in three phases and draws them clipped to itself.
class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  // Reads the view record, the sub-views as nested object records and the index
  // of the current one.
  explicit TGroup(TStream& stream);
  ~TGroup() override;

  void ChangeBounds(const TRect& bounds) override;
  uint16_t DataSize() override;
  void Draw() override;
  void EndModal(uint16_t command) override;
  uint16_t Execute() override;
  void GetData(void* record) override;
  uint16_t GetHelpCtx() override;
  void HandleEvent(TEvent& event) override;
  void SetData(const void* record) override;
  void SetState(uint16_t aState, bool enable) override;
  bool Valid(uint16_t command) override;
  void Store(TStream& stream) const override;

  // Takes `view` and puts it in front of every other sub-view. Returns the
  // view when the group refuses it (it belongs to a group already), none when
  // the group took it.
  std::unique_ptr<TView> Insert(std::unique_ptr<TView> view);
  // As Insert, just in front of `target` (at the back when `target` is none);
  // a `target` that is no sub-view of this group refuses the view.
  std::unique_ptr<TView> InsertBefore(std::unique_ptr<TView> view, TView* target);
  // Inserts `view` as Insert does and returns it, now a sub-view, or none
  // when the group refused it (the refused view is destroyed).
  template <class T>
  T* Adopt(std::unique_ptr<T> view) {
    T* taken = view.get();
    return Insert(std::move(view)) ? nullptr : taken;
  }
  // Takes `view` out of the group and hands it back to the caller; none when
  // it is no sub-view, or one the group only runs modally for its caller.
  [[nodiscard]] std::unique_ptr<TView> Delete(TView* view);
  // Runs `view` as a modal view inside this group until it ends with EndModal.
  // A view of no group joins this one for the run and leaves it after; the
  // caller keeps it. A view of another group is not run (cmCancel).
  uint16_t ExecView(TView* view);

  TView* First() const { return members.empty() ? nullptr : members.front().view; }
  int IndexOf(const TView* view) const;  // 0-based from the front, -1 if absent
  TView* At(int index) const;
  size_t Count() const { return members.size(); }

  // Steps through the sub-views a walk begins with, front to back or back to
  // front, whatever the views it reaches do meanwhile: a view that has left
  // the group is passed over, one that joined it is not reached, and the walk
  // ends at once when the group itself is destroyed. A sub-view is known by
  // the mark the group gave it on entry, never by its address, which a
  // destroyed view may hand on to a new one. Every walk over the sub-views
  // goes through it.
  class TWalk {
   public:
    enum TOrder { frontToBack, backToFront };
    explicit TWalk(const TGroup& group, TOrder order = frontToBack);
    // The sub-views from index `from` up to `to` (exclusive, -1 for the back)
    // at the start, front to back.
    TWalk(const TGroup& group, int from, int to);
    TWalk(const TWalk&) = delete;
    TWalk& operator=(const TWalk&) = delete;

    // The next sub-view still in the group; none at the end, or once the
    // group is gone.
    TView* Next();
    // Where the view Next returned stands in the group now.
    int Index() const { return index; }
    // Which of the walk's views Next returned: 0 for the first, whatever
    // the group has done since.
    size_t Step() const { return step - 1; }
    // Starts again over the same views.
    void Rewind() { step = 0; }
    // False once the group has been destroyed.
    bool GroupAlive() const { return watch.Alive(); }

   private:
    const TGroup& group;
    TViewWatch watch;
    std::vector<uint64_t> marks;
    size_t step = 0;
    int index = -1;
  };

  // Calls `action` for every sub-view from front to back, as a TWalk.
  void ForEach(const std::function<void(TView*)>& action);
  // The first sub-view from the front for which `test` is true, as a TWalk;
  // none when there is none, or the group is gone.
  TView* FirstThat(const std::function<bool(TView*)>& test) const;
  TView* FirstMatch(uint16_t aState, uint16_t aOptions) const;
  void SelectNext(bool forwards);
  // Makes `view`, a sub-view or none, the current one.
  void SetCurrent(TView* view, TSelectMode mode);
  void ResetCurrent();
  bool FocusNext(bool forwards);
  void Redraw();
  // Draws the sub-views from `p` backwards to `bottom` (exclusive; none = all).
  void DrawSubViews(TView* p, TView* bottom);

  // Makes this group the root of a view tree that draws into `screen`.
  void AttachScreen(TScreenBuffer* buffer);

  TView* current = nullptr;
  enum Phase { phFocused, phPreProcess, phPostProcess } phase = phFocused;
  uint16_t endState = 0;
  TRect clip;
  TScreenBuffer* screen = nullptr;  // set on the root only

 protected:
  // Destroys the sub-views one by one from the front, each taken out of the
  // group first, so that whatever a destructor does meets a sound group;
  // views the group only runs for a caller are left to the caller.
  void DestroySubViews();

 private:
  friend class TView;

  // A sub-view with the mark it got on entry. `owned` holds it unless the
  // group only runs it modally for a caller who keeps it.
  struct TMember {
    TView* view;
    std::unique_ptr<TView> owned;
    uint64_t mark;
  };

  // Places `view`, centred as its options ask, among the sub-views just in
  // front of `target` (none: at the back) and shows it as it was.
  void Enter(TView* view, std::unique_ptr<TView> owned, TView* target);
  // Puts `view` among the sub-views before index `at`.
  void AddMember(TView* view, std::unique_ptr<TView> owned, size_t at);
  // The index of the sub-view with `mark`, trying `hint` first; -1 if gone.
  int FindMark(uint64_t mark, size_t hint) const;
  // Takes `view` out of the sub-views and returns what owned it.
  std::unique_ptr<TView> RemoveMember(TView* view);
  // Moves the sub-view `view` just in front of `target` (none: the back).
  void MoveMember(TView* view, TView* target);

  std::vector<TMember> members;  // front first
  uint64_t nextMark = 0;
};
