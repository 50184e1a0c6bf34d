#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialogs/list_viewer.h"
#include "platform/windows/window.h"

class TInputLine;

// The history store: for each history id, the strings entered in the input
// lines of that id, most recent first, without duplicates and at most
// kHistoryListSize of them, kept for the life of the program.
constexpr int kHistoryListSize = 20;
// Records `s` as the most recent entry of list `id` (empty strings are not kept;
// an entry already there moves to the front).
void HistoryAdd(uint16_t id, std::string_view s);
int HistoryCount(uint16_t id);
// Entry `index` of list `id`, 0 the most recent; empty when there is none.
std::string HistoryStr(uint16_t id, int index);
// Forgets every list.
void ClearHistory();

// The list inside a history window: the entries of one history id. Enter or a
// double click takes the focused entry, Esc gives up.
class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                 uint16_t aHistoryId);

  const TPalette* GetPalette() const override;
  std::string GetText(int16_t item, int maxLen) override;
  void HandleEvent(TEvent& event) override;

  uint16_t historyId = 0;
};

// The small window that drops down over an input line with its history.
class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, uint16_t aHistoryId);

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // The entry focused in the list.
  virtual std::string GetSelection();

  THistoryViewer* viewer = nullptr;
};

// The stream type of a history button.
constexpr uint16_t otHistory = 19;

// The small button beside an input line that opens its history: a click, or
// Down while the input line has the focus. It also records the input line's
// text when the line loses the focus and when a button of the dialog is
// pressed (cmRecordHistory).
class THistory : public TView {
 public:
  THistory(const TRect& bounds, TInputLine* aLink, uint16_t aHistoryId);
  // Reads the view record, the input line as a peer reference and the id.
  explicit THistory(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void Store(TStream& stream) const override;

  virtual THistoryWindow* InitHistoryWindow(const TRect& bounds);
  virtual void RecordHistory(std::string_view s);

  TInputLine* link = nullptr;
  uint16_t historyId = 0;

  // History button palette entries.
  enum : uint8_t { cArrow = 1, cSides = 2 };

 private:
  void OpenHistory();
};

// History button glyphs of code page 437.
namespace history_glyphs {
constexpr uint8_t kLeftSide = 222;   // ▐
constexpr uint8_t kArrow = 25;       // ↓
constexpr uint8_t kRightSide = 221;  // ▌
}  // namespace history_glyphs
