#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/views/view.h"

class TScrollBar;

// The stream type of a list viewer.
constexpr uint16_t otListViewer = 5;

// A list of items in one or more columns, with a focused item that the
// arrows, PgUp, PgDn, Home, End, the mouse and the linked scroll bars move;
// the mouse wheel scrolls the list without moving the focus.
// A double click, Enter or Space chooses the focused item: SelectItem
// broadcasts cmListItemSelected to the owner with the viewer as infoPtr.
class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int16_t aNumCols, TScrollBar* aHScrollBar,
              TScrollBar* aVScrollBar);
  // Reads the view record, the scroll bars as peer references, numCols,
  // topItem, focused and range.
  explicit TListViewer(TStream& stream);

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  void Store(TStream& stream) const override;

  // The text of an item, at most `maxLen` characters.
  virtual std::string GetText(int16_t item, int maxLen);
  virtual bool IsSelected(int16_t item);
  // Makes `item` the focused item and scrolls it into view.
  virtual void FocusItem(int16_t item);
  // Chooses `item`: tells the owner.
  virtual void SelectItem(int16_t item);

  // FocusItem within the range.
  void FocusItemNum(int16_t item);
  void SetRange(int16_t aRange);

  TScrollBar* hScrollBar = nullptr;
  TScrollBar* vScrollBar = nullptr;
  int16_t numCols = 1;
  int16_t topItem = 0;
  int16_t focused = 0;
  int16_t range = 0;

  // The most columns a list viewer shows.
  static constexpr int16_t kMaxColumns = 255;

  // List viewer palette entries.
  enum : uint8_t { cActive = 1, cInactive = 2, cFocused = 3, cSelected = 4, cDivider = 5 };

 protected:
  int ItemsShown() const { return size.y * numCols; }
  int ColumnWidth() const {
    return std::max(1, numCols > 0 ? size.x / numCols + 1 : static_cast<int>(size.x));
  }

 private:
  int16_t ItemAt(TPoint local) const;
  void TrackMouse(TEvent& event);
  bool HandleKey(const TEvent& event);
  void ScrollByWheel(int notches);
  void UpdateScrollBars();
};

// A list viewer over a list of strings that it owns. Its data record is a
// TListBoxRec: the list (copied in by SetData; GetData hands out the list
// box's own) and the focused item.
struct TListBoxRec {
  const std::vector<std::string>* items = nullptr;
  int16_t selection = 0;
};

// The stream type of a list box.
constexpr uint16_t otListBox = 16;

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int16_t aNumCols, TScrollBar* aScrollBar);
  // Reads the list viewer and the strings (a count and the strings).
  explicit TListBox(TStream& stream);

  uint16_t DataSize() override;
  void GetData(void* record) override;
  void SetData(const void* record) override;
  std::string GetText(int16_t item, int maxLen) override;
  void Store(TStream& stream) const override;

  // Replaces the list (at most 32767 items) and focuses the first item.
  void NewList(std::vector<std::string> aList);
  const std::vector<std::string>& List() const { return items; }

 private:
  std::vector<std::string> items;
};

// List glyphs of code page 437.
namespace list_glyphs {
constexpr uint8_t kDivider = 179;  // │ between columns
}  // namespace list_glyphs
