/*
 * Shows a scrollable list in one or more columns and keeps the focused item, the first visible
 * item and two optional scroll bars in step. Keys, clicks and the vertical bar move the focus
 * through FocusItemNum, which limits the index before FocusItem scrolls and redraws. Draw asks
 * GetText for the visible items; the base returns empty strings, and TListBox supplies them from
 * its own vector. Whoever changes the number of items must call SetRange, which pulls the indices
 * back into range and updates the bars.
 */
#include "platform/dialogs/list_viewer.h"

#include <algorithm>
#include <cstring>

#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"
#include "platform/windows/scroll_bar.h"

TListViewer::TListViewer(const TRect& bounds, int16_t aNumCols, TScrollBar* aHScrollBar,
                         TScrollBar* aVScrollBar)
    : TView(bounds),
      hScrollBar(aHScrollBar),
      vScrollBar(aVScrollBar),
      numCols(std::clamp<int16_t>(aNumCols, 1, kMaxColumns)) {
  options |= ofFirstClick | ofSelectable;
  eventMask |= evBroadcast;
  UpdateScrollBars();
}

TListViewer::TListViewer(TStream& stream) : TView(stream) {
  stream.GetPeerViewPtr(hScrollBar);
  stream.GetPeerViewPtr(vScrollBar);
  numCols = stream.ReadI16();
  topItem = stream.ReadI16();
  focused = stream.ReadI16();
  range = stream.ReadI16();
  // Both indices must name an existing item, or be 0 in an empty list. After a rejection the
  // fields describe an empty list, so later code sees valid values.
  if (numCols < 1 || numCols > kMaxColumns || range < 0 || topItem < 0 || focused < 0 ||
      (range > 0 && (focused >= range || topItem >= range)) ||
      (range == 0 && (focused != 0 || topItem != 0))) {
    stream.Reject();
    numCols = 1;
    topItem = focused = range = 0;
  }
}

void TListViewer::Store(TStream& stream) const {
  TView::Store(stream);
  stream.PutPeerViewPtr(hScrollBar);
  stream.PutPeerViewPtr(vScrollBar);
  stream.WriteI16(numCols);
  stream.WriteI16(topItem);
  stream.WriteI16(focused);
  stream.WriteI16(range);
}

const TPalette* TListViewer::GetPalette() const {
  static const TPalette palette{24, 24, 25, 28, 29};
  return &palette;
}

void TListViewer::UpdateScrollBars() {
  if (vScrollBar) {
    // One column of 10 rows pages by 9, keeping a row of overlap, and steps by 1. With several
    // columns an arrow steps by size.y, a whole column.
    int16_t page = static_cast<int16_t>(std::max(1, numCols == 1 ? size.y - 1 : ItemsShown()));
    int16_t arrow = static_cast<int16_t>(numCols == 1 ? 1 : std::max<int>(size.y, 1));
    vScrollBar->SetParams(focused, 0, static_cast<int16_t>(std::max(0, range - 1)), page, arrow);
  }
  if (hScrollBar)
    hScrollBar->SetStep(static_cast<int16_t>(std::max(1, size.x / std::max<int>(numCols, 1))), 1);
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  // Page and step sizes depend on the view's size, so they are set again after a resize.
  UpdateScrollBars();
}

std::string TListViewer::GetText(int16_t, int) { return std::string(); }

bool TListViewer::IsSelected(int16_t item) { return item == focused; }

void TListViewer::Draw() {
  // When the list is not active, the focused item falls through to IsSelected and gets the
  // selected colour instead.
  const bool active = GetState(sfSelected) && GetState(sfActive);
  const uint8_t normal = static_cast<uint8_t>(GetColor(active ? cActive : cInactive));
  const uint8_t focusedColor = static_cast<uint8_t>(GetColor(cFocused));
  const uint8_t selectedColor = static_cast<uint8_t>(GetColor(cSelected));
  const uint8_t dividerColor = static_cast<uint8_t>(GetColor(cDivider));
  const int colWidth = ColumnWidth();
  // A bar may run below zero; the items never start before their first character.
  const int indent = hScrollBar ? std::max<int>(hScrollBar->value, 0) : 0;
  int cursorX = -1;
  int cursorY = 0;
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.MoveChar(0, ' ', normal, size.x);
    for (int col = 0; col < numCols; ++col) {
      // Items run down each column before the next: with 10 rows and topItem 5, column 1, row 2
      // shows item 17.
      int item = col * size.y + y + topItem;
      int x = col * colWidth;
      uint8_t color = normal;
      if (item < range) {
        if (active && item == focused) {
          color = focusedColor;
          cursorX = x + 1;
          cursorY = y;
        } else if (IsSelected(static_cast<int16_t>(item))) {
          color = selectedColor;
        }
      }
      b.MoveChar(x, ' ', color, colWidth - 1);
      if (item < range) {
        // Asked for no more than the column shows, an item can choose how to cut itself.
        const int shownLength = std::min(255, indent + std::max(0, colWidth - 2));
        std::string text = GetText(static_cast<int16_t>(item), shownLength);
        // A text shorter than the indent leaves its cell blank; without this test substr would
        // throw.
        if (indent < static_cast<int>(text.size())) {
          std::string_view shown = std::string_view(text).substr(static_cast<size_t>(indent));
          b.MoveStr(x + 1, shown.substr(0, static_cast<size_t>(std::max(0, colWidth - 2))), color);
        }
      } else if (item == 0 && range == 0) {
        b.MoveStr(x + 1, "<empty>", normal);
      }
      if (col < numCols - 1) b.MoveChar(x + colWidth - 1, list_glyphs::kDivider, dividerColor, 1);
    }
    WriteLine(0, y, size.x, 1, b);
  }
  if (cursorX >= 0) {
    SetCursor(cursorX, cursorY);
  } else {
    // The cursor goes outside the view when the focused item is scrolled out or the list is
    // inactive.
    SetCursor(-1, -1);
  }
}

// Does not check the index against range; FocusItemNum does that. Scrolls no further than needed
// to show the item.
void TListViewer::FocusItem(int16_t item) {
  focused = item;
  // `focused` is set before the bar moves, so a cmScrollBarChanged coming back from it finds the
  // same item.
  if (vScrollBar) vScrollBar->SetValue(item);
  if (size.y <= 0) {
    topItem = item;
  } else if (item < topItem) {
    // With several columns the top item must head a column: with 5 rows, item 12 gives 10.
    topItem = numCols == 1 ? item : static_cast<int16_t>(item - item % size.y);
  } else if (item >= topItem + ItemsShown()) {
    // Puts the item in the last row or column. One column of 10 rows and item 12 gives 3; three
    // columns of 5 rows and item 17 give 17 - 2 - 10 = 5.
    topItem = numCols == 1 ? static_cast<int16_t>(item - size.y + 1)
                           : static_cast<int16_t>(item - item % size.y - size.y * (numCols - 1));
  }
  if (topItem < 0) topItem = 0;
  DrawView();
}

void TListViewer::FocusItemNum(int16_t item) {
  // An empty list has no valid index, and the clamp below would get an upper bound of -1.
  if (range <= 0) return;
  FocusItem(std::clamp<int16_t>(item, 0, static_cast<int16_t>(range - 1)));
}

void TListViewer::SelectItem(int16_t) { Message(owner, evBroadcast, cmListItemSelected, this); }

void TListViewer::SetRange(int16_t aRange) {
  range = std::max<int16_t>(aRange, 0);
  // `focused` is corrected before topItem, which depends on it. Shrinking to 5 items with focus 12
  // and top 8 makes both 4.
  if (focused >= range) focused = static_cast<int16_t>(std::max(0, range - 1));
  if (topItem > focused) topItem = focused;
  UpdateScrollBars();
  DrawView();
}

// Points outside are moved to the nearest row and column. The result can still be past the last
// item, so the caller must compare it with range.
int16_t TListViewer::ItemAt(TPoint local) const {
  int col = std::clamp(local.x / ColumnWidth(), 0, numCols - 1);
  int row = std::clamp<int>(local.y, 0, std::max(0, size.y - 1));
  return static_cast<int16_t>(col * size.y + row + topItem);
}

void TListViewer::TrackMouse(TEvent& event) {
  // Saved now because MouseEvent replaces the event while the button is tracked.
  bool doubleClick = event.mouse.doubleClick;
  do {
    TPoint local = MakeLocal(event.mouse.where);
    int16_t item;
    // Holding the button above or below the list moves the focus one item per timed repeat, which
    // scrolls it.
    if (local.y < 0 && event.what == evMouseAuto) {
      item = static_cast<int16_t>(focused - 1);
    } else if (local.y >= size.y && event.what == evMouseAuto) {
      item = static_cast<int16_t>(focused + 1);
    } else {
      item = ItemAt(local);
    }
    if (range > 0 && item >= 0 && item < range && item != focused) FocusItemNum(item);
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
  if (doubleClick && range > 0) SelectItem(focused);
}

// Scrolls the list by one item per notch of the wheel, as far as the last
// item at the bottom; the focused item stays, so nothing is chosen.
void TListViewer::ScrollByWheel(int notches) {
  // With 50 items and 10 shown the last top item is 40.
  const int lastTop = std::max(0, range - ItemsShown());
  const auto top = static_cast<int16_t>(std::clamp(topItem + notches, 0, lastTop));
  if (top == topItem) return;
  topItem = top;
  DrawView();
}

bool TListViewer::HandleKey(const TEvent& event) {
  int newItem;
  const int page = std::max(1, ItemsShown());
  // clang-format off
  switch (event.keyDown.keyCode) {
    case kbUp: newItem = focused - 1; break;
    case kbDown: newItem = focused + 1; break;
    // Left and Right move by a whole column. With one column they change nothing but are still
    // taken.
    case kbRight: newItem = numCols > 1 ? focused + size.y : focused; break;
    case kbLeft: newItem = numCols > 1 ? focused - size.y : focused; break;
    case kbPgDn: newItem = focused + page; break;
    case kbPgUp: newItem = focused - page; break;
    case kbHome: newItem = topItem; break;
    // End goes to the last item on view, not the last of the list; kbCtrlPgDn goes there.
    case kbEnd: newItem = std::min<int>(topItem + page - 1, range - 1); break;
    case kbCtrlPgDn: newItem = range - 1; break;
    case kbCtrlPgUp: newItem = 0; break;
    case kbEnter:
      if (range > 0) SelectItem(focused);
      return true;
    default:
      if (event.keyDown.CharCode() == ' ' && range > 0) {
        SelectItem(focused);
        return true;
      }
      return false;
  }
  // clang-format on
  if (range > 0) FocusItemNum(static_cast<int16_t>(std::clamp(newItem, 0, range - 1)));
  // Movement keys count as used even in an empty list or at its ends.
  return true;
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown) {
    TrackMouse(event);
    ClearEvent(event);
  } else if (event.what == evMouseWheel) {
    ScrollByWheel(event.mouse.wheel);
    ClearEvent(event);
  } else if (event.what == evKeyDown && GetState(sfFocused)) {
    if (HandleKey(event)) ClearEvent(event);
  } else if (event.what == evBroadcast) {
    // A click on either bar brings the focus to the list it serves.
    if ((options & ofSelectable) && event.message.command == cmScrollBarClicked &&
        (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar)) {
      Focus();
    } else if (event.message.command == cmScrollBarChanged) {
      if (vScrollBar && event.message.infoPtr == vScrollBar) {
        // The vertical bar moves the focus itself, while the horizontal one only changes the
        // indent that Draw reads.
        FocusItemNum(vScrollBar->value);
      } else if (hScrollBar && event.message.infoPtr == hScrollBar) {
        DrawView();
      }
    }
  }
}

// The scroll bars are shown while the list is active and visible. Only those
// two bits move them: showing or hiding a bar can move the owner's selection,
// and a change of selection must not come back here to move them again.
void TListViewer::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (!(aState & (sfSelected | sfActive | sfVisible))) return;
  if (aState & (sfActive | sfVisible)) {
    const bool shown = GetState(sfActive) && GetState(sfVisible);
    for (TScrollBar* bar : {hScrollBar, vScrollBar}) {
      if (!bar) continue;
      if (shown) {
        bar->Show();
      } else {
        bar->Hide();
      }
    }
  }
  DrawView();
}

// ---- TListBox ----

TListBox::TListBox(const TRect& bounds, int16_t aNumCols, TScrollBar* aScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aScrollBar) {}

TListBox::TListBox(TStream& stream) : TListViewer(stream) {
  uint16_t count = stream.ReadU16();
  // Indices are int16_t, so 0x7FFF is the largest count accepted.
  if (count > 0x7FFF || !stream.CheckCount(count, 1)) {
    stream.Reject();
    return;
  }
  for (uint16_t i = 0; i < count && stream.Ok(); ++i) items.push_back(stream.ReadString(255));
  // The base record holds the range separately; the two must agree, or indices checked there could
  // lie outside `items`.
  if (static_cast<int>(items.size()) != range) stream.Reject();
}

void TListBox::Store(TStream& stream) const {
  TListViewer::Store(stream);
  stream.WriteU16(static_cast<uint16_t>(items.size()));
  for (const std::string& s : items) stream.WriteString(s);
}

void TListBox::NewList(std::vector<std::string> aList) {
  items = std::move(aList);
  if (items.size() > 0x7FFF) items.resize(0x7FFF);
  // Reset before SetRange, which draws and sets the bars from these values.
  focused = 0;
  topItem = 0;
  SetRange(static_cast<int16_t>(items.size()));  // draws the new list
  if (range > 0) FocusItem(0);
}

std::string TListBox::GetText(int16_t item, int maxLen) {
  if (item < 0 || item >= static_cast<int>(items.size())) return std::string();
  const std::string& s = items[static_cast<size_t>(item)];
  return s.substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

uint16_t TListBox::DataSize() { return sizeof(TListBoxRec); }

void TListBox::GetData(void* record) {
  TListBoxRec rec;
  // Hands out a pointer to the box's own vector, not a copy, so it holds only as long as the box
  // lives.
  rec.items = &items;
  rec.selection = focused;
  std::memcpy(record, &rec, sizeof rec);
}

void TListBox::SetData(const void* record) {
  TListBoxRec rec;
  // Copied bytewise, so the record need not be aligned.
  std::memcpy(&rec, record, sizeof rec);
  // The list is copied before `items` is replaced, so a record filled by this box's GetData can be
  // passed back. A null pointer gives an empty list.
  NewList(rec.items ? *rec.items : std::vector<std::string>());
  // Limits the selection: 9 in a list of 5 items focuses item 4.
  FocusItemNum(rec.selection);
}
