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

  // Takes ownership of `view` and puts it in front of every other sub-view.
  void Insert(TView* view);
  // Takes ownership of `view` and puts it just in front of `target` (at the
  // back when `target` is none).
  void InsertBefore(TView* view, TView* target);
  // Takes `view` out of the group and hands it back to the caller.
  [[nodiscard]] std::unique_ptr<TView> Delete(TView* view);
  // Runs `view` as a modal view inside this group until it ends with EndModal.
  uint16_t ExecView(TView* view);

  TView* First() const { return subViews.empty() ? nullptr : subViews.front().get(); }
  TView* Last() const { return subViews.empty() ? nullptr : subViews.back().get(); }
  int IndexOf(const TView* view) const;  // 0-based from the front, -1 if absent
  TView* At(int index) const;
  size_t Count() const { return subViews.size(); }
  // Calls `action` for every sub-view from front to back (safe against the
  // action deleting the view it is given).
  void ForEach(const std::function<void(TView*)>& action);
  TView* FirstThat(const std::function<bool(TView*)>& test) const;
  TView* FirstMatch(uint16_t aState, uint16_t aOptions) const;
  void SelectNext(bool forwards);
  void SetCurrent(TView* view, TSelectMode mode);
  void ResetCurrent();
  bool FocusNext(bool forwards);
  void Redraw();
  // Draws the sub-views from `p` backwards to `bottom` (exclusive; none = all).
  void DrawSubViews(TView* p, TView* bottom);

  // Makes this group the root of a view tree that draws into `screen`.
  void AttachScreen(TScreenBuffer* buffer);

  std::vector<std::unique_ptr<TView>> subViews;  // front first
  TView* current = nullptr;
  enum Phase { phFocused, phPreProcess, phPostProcess } phase = phFocused;
  uint16_t endState = 0;
  TRect clip;
  TScreenBuffer* screen = nullptr;  // set on the root only
};
