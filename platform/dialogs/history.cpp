#include "platform/dialogs/history.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "platform/dialogs/input_line.h"
#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"
#include "platform/windows/scroll_bar.h"

namespace {

// The history lists, one per id, most recent first.
std::map<uint16_t, std::deque<std::string>>& HistoryLists() {
  // Built on first use, so callers running during static initialization find a constructed map.
  static std::map<uint16_t, std::deque<std::string>> lists;
  return lists;
}

}  // namespace

void HistoryAdd(uint16_t id, std::string_view s) {
  if (s.empty()) return;
  std::deque<std::string>& list = HistoryLists()[id];
  // Matching is byte for byte, so "Abc" and "abc" are separate entries.
  auto same = std::find(list.begin(), list.end(), s);
  if (same != list.end()) list.erase(same);
  // Re-adding a known string leaves the count unchanged. A new one added to 20 makes 21, and the
  // loop below drops the oldest from the back.
  list.emplace_front(s);
  while (list.size() > static_cast<size_t>(kHistoryListSize)) list.pop_back();
}

int HistoryCount(uint16_t id) {
  // Looks up with find, since operator[] would create an empty list for each id merely asked
  // about.
  auto it = HistoryLists().find(id);
  return it == HistoryLists().end() ? 0 : static_cast<int>(it->second.size());
}

std::string HistoryStr(uint16_t id, int index) {
  auto it = HistoryLists().find(id);
  if (it == HistoryLists().end() || index < 0 || index >= static_cast<int>(it->second.size()))
    return std::string();
  return it->second[static_cast<size_t>(index)];
}

void ClearHistory() { HistoryLists().clear(); }

// ---- THistoryViewer ----

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar,
                               TScrollBar* aVScrollBar, uint16_t aHistoryId)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), historyId(aHistoryId) {
  // The cast cannot overflow, as a list holds at most kHistoryListSize entries.
  SetRange(static_cast<int16_t>(HistoryCount(historyId)));
  if (range > 1) FocusItem(1);  // entry 0 is what the input line holds already
  if (hScrollBar) {
    int widest = 0;
    for (int i = 0; i < range; ++i)
      widest = std::max(widest, static_cast<int>(HistoryStr(historyId, i).size()));
    hScrollBar->SetRange(0, static_cast<int16_t>(std::max(0, widest - size.x + 3)));
  }
}

const TPalette* THistoryViewer::GetPalette() const {
  static const TPalette palette{6, 6, 7, 6, 6};
  return &palette;
}

std::string THistoryViewer::GetText(int16_t item, int maxLen) {
  return HistoryStr(historyId, item).substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void THistoryViewer::HandleEvent(TEvent& event) {
  // Enter is taken here because TListViewer would only broadcast cmListItemSelected and leave the
  // window open.
  if ((event.what == evMouseDown && event.mouse.doubleClick) ||
      (event.what == evKeyDown && event.keyDown.keyCode == kbEnter)) {
    EndModal(cmOK);
    ClearEvent(event);
    return;
  }
  if ((event.what == evKeyDown && event.keyDown.keyCode == kbEsc) ||
      (event.what == evCommand && event.message.command == cmCancel)) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  TListViewer::HandleEvent(event);
}

// ---- THistoryWindow ----

THistoryWindow::THistoryWindow(const TRect& bounds, uint16_t aHistoryId)
    : TWindow(bounds, std::string_view(), wnNoNumber) {
  flags = wfClose;
  TScrollBar* hBar = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* vBar = StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect r = GetExtent();
  r.Grow(-1, -1);
  viewer = Adopt(std::make_unique<THistoryViewer>(r, hBar, vBar, aHistoryId));
}

const TPalette* THistoryWindow::GetPalette() const {
  // Mapped onto the dialog that holds the input line.
  static const TPalette historyPalette{19, 19, 21, 32, 32, 19, 20, 19};
  return &historyPalette;
}

void THistoryWindow::HandleEvent(TEvent& event) {
  if (event.what == evMouseDown && !MouseInView(event.mouse.where)) {
    // A click beside the list gives up, as Esc does.
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
}

std::string THistoryWindow::GetSelection() {
  if (!viewer || viewer->range == 0) return std::string();
  return viewer->GetText(viewer->focused, 255);
}

// ---- THistory ----

THistory::THistory(const TRect& bounds, TInputLine* aLink, uint16_t aHistoryId)
    : TView(bounds), link(aLink), historyId(aHistoryId) {
  // Post-processing lets the focused input line see a key first; TInputLine has no case for Down,
  // so this view can act on it.
  options |= ofPostProcess;
  eventMask |= evBroadcast;
}

THistory::THistory(TStream& stream) : TView(stream) {
  // The read order must match Store: view record, peer reference, id.
  stream.GetPeerViewPtr(link);
  historyId = stream.ReadU16();
}

void THistory::Store(TStream& stream) const {
  TView::Store(stream);
  stream.PutPeerViewPtr(link);
  stream.WriteU16(historyId);
}

const TPalette* THistory::GetPalette() const {
  static const TPalette palette{22, 23};
  return &palette;
}

void THistory::Draw() {
  uint8_t sides = static_cast<uint8_t>(GetColor(cSides));
  uint8_t arrow = static_cast<uint8_t>(GetColor(cArrow));
  TDrawBuffer b;
  b.MoveChar(0, ' ', sides, size.x);
  b.MoveChar(0, history_glyphs::kLeftSide, sides, 1);
  b.MoveChar(1, history_glyphs::kArrow, arrow, 1);
  b.MoveChar(2, history_glyphs::kRightSide, sides, 1);
  WriteLine(0, 0, size.x, size.y, b);
}

THistoryWindow* THistory::InitHistoryWindow(const TRect& bounds) {
  auto* window = new THistoryWindow(bounds, historyId);
  window->helpCtx = link ? link->helpCtx : uint16_t{hcNoContext};
  return window;
}

void THistory::RecordHistory(std::string_view s) { HistoryAdd(historyId, s); }

// Drops the history window down over the input line and, when an entry is
// taken, puts it into the line.
void THistory::OpenHistory() {
  if (!link || !owner || !link->Focus()) return;
  // Recording the current text first makes it entry 0, which is why the viewer starts on entry 1.
  RecordHistory(link->data);
  TRect r = link->GetBounds();
  r.a.x -= 1;
  r.b.x += 1;
  r.a.y -= 1;
  r.b.y += 7;
  // A line at (10,5)-(30,6) gives (9,4)-(31,13), and the step below makes the bottom 12. Clipping
  // comes first, so a window cut off at the owner's bottom still leaves one row free there.
  r.Intersect(owner->GetExtent());
  r.b.y -= 1;
  if (r.Width() < 4 || r.Height() < 3) return;
  std::unique_ptr<THistoryWindow> window(InitHistoryWindow(r));
  if (!window) return;
  uint16_t answer = owner->ExecView(window.get());
  if (answer == cmOK) {
    // The selection is read while the window still exists; `window` destroys it when this function
    // returns.
    std::string chosen = window->GetSelection();
    if (static_cast<int>(chosen.size()) > link->maxLen)
      chosen.resize(static_cast<size_t>(link->maxLen));
    link->data = chosen;
    link->SelectAll(true);
  }
}

void THistory::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown || (event.what == evKeyDown && event.keyDown.keyCode == kbDown &&
                                    link && link->GetState(sfFocused))) {
    OpenHistory();
    ClearEvent(event);
  } else if (event.what == evBroadcast && link) {
    // Other views lose the focus too, so the sender must be the linked line. The event is not
    // cleared, which lets further history buttons record as well.
    if ((event.message.command == cmReleasedFocus && event.message.infoPtr == link) ||
        event.message.command == cmRecordHistory) {
      RecordHistory(link->data);
    }
  }
}
