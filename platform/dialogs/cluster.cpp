/*
 * Shows a group of labelled items in columns and keeps their marks in one 32-bit value. TCluster
 * does the layout, drawing, keys and mouse; the derived classes give the value its meaning through
 * Mark or MultiMark, Press and MovedTo. The highlight, sel, is separate from the value, so moving
 * it changes data only where MovedTo does so. Disabled items are looked up in enableMask, and a
 * cluster left without enabled items by SetButtonState stops taking input.
 */
#include "platform/dialogs/cluster.h"

#include <algorithm>
#include <cstring>

#include "platform/dialogs/hot_key.h"
#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"

namespace {

void InitClusterView(TView& view) {
  view.options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  view.state |= sfCursorVis;
}

}  // namespace

TCluster::TCluster(const TRect& bounds, std::initializer_list<std::string_view> aStrings)
    : TView(bounds) {
  InitClusterView(*this);
  for (std::string_view s : aStrings) {
    // Labels past the 32nd are dropped, since enableMask has no bit for them.
    if (Count() == kMaxItems) break;
    strings.emplace_back(s);
  }
}

TCluster::TCluster(const TRect& bounds, const std::vector<std::string>& aStrings) : TView(bounds) {
  InitClusterView(*this);
  strings.assign(aStrings.begin(), aStrings.begin() + std::min<size_t>(aStrings.size(), kMaxItems));
}

TCluster::TCluster(TStream& stream) : TView(stream) {
  value = stream.ReadU32();
  sel = stream.ReadI16();
  enableMask = stream.ReadU32();
  uint16_t count = stream.ReadU16();
  // The count is checked before anything is read by it: at most 32 items, and at least one byte
  // left in the stream for each.
  if (count > kMaxItems || !stream.CheckCount(count, 1)) {
    stream.Reject();
    count = 0;
  }
  for (uint16_t i = 0; i < count && stream.Ok(); ++i) strings.push_back(stream.ReadString(255));
  // With three items sel may be 0 to 2. An empty cluster is allowed sel 0, although no item stands
  // there.
  if (sel < 0 || (sel >= Count() && !(sel == 0 && Count() == 0))) {
    stream.Reject();
    sel = 0;
  }
}

void TCluster::Store(TStream& stream) const {
  TView::Store(stream);
  stream.WriteU32(value);
  stream.WriteI16(static_cast<int16_t>(sel));
  stream.WriteU32(enableMask);
  stream.WriteU16(static_cast<uint16_t>(strings.size()));
  for (const std::string& s : strings) stream.WriteString(s);
}

const TPalette* TCluster::GetPalette() const {
  static const TPalette palette{16, 17, 18, 18, 31};
  return &palette;
}

uint16_t TCluster::DataSize() { return sizeof(uint16_t); }

void TCluster::GetData(void* record) {
  // The record takes the low 16 bits. SetData fills the value from such a record and so clears the
  // upper half.
  uint16_t v = static_cast<uint16_t>(value);
  std::memcpy(record, &v, sizeof v);
}

void TCluster::SetData(const void* record) {
  uint16_t v;
  std::memcpy(&v, record, sizeof v);
  value = v;
  DrawView();
}

uint16_t TCluster::GetHelpCtx() {
  if (helpCtx == hcNoContext) return hcNoContext;
  // Items need consecutive help contexts: with helpCtx 100 and the third item highlighted, sel is
  // 2 and the result 102.
  return static_cast<uint16_t>(helpCtx + sel);
}

bool TCluster::Mark(int) { return false; }
uint8_t TCluster::MultiMark(int item) { return Mark(item) ? 1 : 0; }
void TCluster::Press(int) {}
void TCluster::MovedTo(int) {}

void TCluster::SetButtonState(uint32_t mask, bool enable) {
  if (enable) {
    enableMask |= mask;
  } else {
    enableMask &= ~mask;
  }
  // Without an enabled item the cluster gives up ofSelectable, and HandleEvent then ignores its
  // events; enabling an item restores it.
  bool any = false;
  for (int i = 0; i < Count(); ++i) any = any || ButtonState(i);
  if (any) {
    options |= ofSelectable;
  } else {
    options &= ~ofSelectable;
  }
  DrawView();
}

bool TCluster::ButtonState(int item) const {
  // The range test has to precede the shift, because shifting a 32-bit value by 32 or more is
  // undefined.
  if (item < 0 || item >= kMaxItems) return false;
  return (enableMask & (uint32_t{1} << item)) != 0;
}

int TCluster::Column(int item) const {
  if (size.y <= 0 || item < size.y) return 0;
  int width = 0;
  // Starts at -6 so that the first column, reached with width 0, lands on 0. Later ones start 6
  // cells past the widest label before them: with two rows and labels 3, 5 and 4 wide, item 2 is
  // drawn at 0 + 5 + 6 = 11.
  int col = -6;
  for (int i = 0; i <= item; ++i) {
    if (i % size.y == 0) {
      col += width + 6;
      width = 0;
    }
    if (i < Count()) width = std::max(width, CStrLen(strings[static_cast<size_t>(i)]));
  }
  return col;
}

int TCluster::Row(int item) const { return size.y > 0 ? item % size.y : 0; }

int TCluster::FindSel(TPoint local) const {
  if (!GetExtent().Contains(local) || size.y <= 0) return -1;
  int column = -1;
  for (int k = 0; k * size.y < Count(); ++k) {
    // The last column starting at or left of the point wins, so the gap after a label belongs to
    // that label's column. With columns at 0 and 11 and two rows, the point (10, 1) is item 1.
    if (Column(k * size.y) <= local.x) column = k;
  }
  if (column < 0) return -1;
  int item = column * size.y + local.y;
  // The last column may be partly filled; a point below its last item hits nothing.
  return item < Count() ? item : -1;
}

void TCluster::DrawMultiBox(std::string_view icon, std::string_view markers) {
  uint16_t normal = GetColor((cNormalShortcut << 8) | cNormal);
  uint16_t selected = GetColor((cSelectedShortcut << 8) | cSelected);
  uint16_t disabled = GetColor((cDisabled << 8) | cDisabled);
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.MoveChar(0, ' ', static_cast<uint8_t>(normal), size.x);
    // Row y holds the items y, y + size.y, y + 2 * size.y and so on, one from each column.
    for (int item = y; item < Count(); item += size.y) {
      int col = Column(item);
      uint16_t color = !ButtonState(item)                     ? disabled
                       : (item == sel && GetState(sfFocused)) ? selected
                                                              : normal;
      const std::string& label = strings[static_cast<size_t>(item)];
      // Clears the icon's 5 cells, the label and one cell more, so that the highlight reaches past
      // the text.
      b.MoveChar(col, ' ', static_cast<uint8_t>(color), CStrLen(label) + 6);
      b.MoveStr(col, icon, static_cast<uint8_t>(color));
      uint8_t mark = MultiMark(item);
      // A state without a character of its own is shown blank instead of reading past the markers.
      char marker = mark < markers.size() ? markers[mark] : ' ';
      b.PutChar(col + 2, static_cast<uint8_t>(marker));
      b.MoveCStr(col + 5, label, color);
    }
    WriteBuf(0, y, size.x, 1, b);
  }
  // The cursor stands on the marker of the highlighted item.
  SetCursor(Column(sel) + 2, Row(sel));
}

void TCluster::DrawBox(std::string_view icon, char marker) {
  // Indexed by MultiMark, whose plain version returns 0 for unmarked and 1 for marked.
  char markers[2] = {' ', marker};
  DrawMultiBox(icon, std::string_view(markers, 2));
}

void TCluster::Draw() {}

void TCluster::ChooseItem(int item) {
  sel = item;
  // MovedTo comes before Press, as it does when the arrows bring the highlight to an item first
  // and Space then presses it.
  MovedTo(sel);
  Press(sel);
  DrawView();
}

void TCluster::MoveSel(int delta) {
  if (Count() == 0) return;
  int item = sel;
  for (int tries = 0; tries < Count(); ++tries) {
    // Adding Count() keeps the remainder from going negative: from item 0 of 3, a step of -1 gives
    // (0 - 1 + 3) % 3 = 2. Disabled items are stepped over, and after Count() tries without an
    // enabled one the highlight stays put.
    item = (item + delta % Count() + Count()) % Count();
    if (ButtonState(item)) {
      sel = item;
      MovedTo(sel);
      DrawView();
      return;
    }
  }
}

void TCluster::TrackMouse(TEvent& event) {
  do {
    int item = FindSel(MakeLocal(event.mouse.where));
    if (item >= 0 && ButtonState(item) && item != sel) {
      // Dragging moves the highlight alone, without MovedTo or Press. The value changes in
      // ChooseItem, once the button is released over the highlighted item.
      sel = item;
      DrawView();
    }
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
  int item = FindSel(MakeLocal(event.mouse.where));
  if (item >= 0 && item == sel && ButtonState(item)) ChooseItem(item);
}

bool TCluster::HandleHotKey(TEvent& event) {
  // While another view has the focus, a bare letter waits for the post-process phase, so that
  // typing reaches that view first.
  bool letterAlone =
      GetState(sfFocused) || (owner != nullptr && owner->phase == TGroup::phPostProcess);
  for (int i = 0; i < Count(); ++i) {
    if (!IsHotKeyEvent(event, HotKey(strings[static_cast<size_t>(i)]), letterAlone)) continue;
    // Focus can fail when the present view will not let go. The key counts as used even then, and
    // likewise for a disabled item.
    if (ButtonState(i) && Focus()) ChooseItem(i);
    return true;
  }
  return false;
}

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(options & ofSelectable)) return;
  if (event.what == evMouseDown) {
    TrackMouse(event);
    ClearEvent(event);
    return;
  }
  if (event.what != evKeyDown) return;
  if (GetState(sfFocused)) {
    bool handled = true;
    switch (event.keyDown.keyCode) {
      case kbUp:
        MoveSel(-1);
        break;
      case kbDown:
        MoveSel(1);
        break;
      case kbRight:
        // At the edge the highlight stays, but the key is still consumed, as handled remains true.
        if (sel + size.y < Count()) MoveSel(size.y);
        break;
      case kbLeft:
        if (sel - size.y >= 0) MoveSel(-size.y);
        break;
      default:
        handled = false;
        // A cluster without items has nothing under the highlight to press.
        if (event.keyDown.CharCode() == ' ' && sel < Count() && ButtonState(sel)) {
          Press(sel);
          DrawView();
          handled = true;
        }
        break;
    }
    if (handled) {
      ClearEvent(event);
      return;
    }
  }
  // Reached without the focus as well, so that hot letters work from elsewhere in the dialog.
  if (HandleHotKey(event)) ClearEvent(event);
}

void TCluster::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // The highlight colour depends on sfFocused, so a change of focus has to be drawn.
  if (aState & (sfSelected | sfFocused)) DrawView();
}

// Check boxes.

void TCheckBoxes::Draw() { DrawBox(" [ ] ", 'X'); }

bool TCheckBoxes::Mark(int item) {
  // Limited to 16 items, the width of the data record; later items cannot be marked or toggled.
  return item >= 0 && item < 16 && (value & (uint32_t{1} << item)) != 0;
}

void TCheckBoxes::Press(int item) {
  // Flips one bit: pressing item 2 turns 5 into 1, and pressing it again restores 5.
  if (item >= 0 && item < 16) value ^= uint32_t{1} << item;
}

// Radio buttons.

void TRadioButtons::SetData(const void* record) {
  TCluster::SetData(record);
  // The highlight follows the chosen item. An index beyond the items leaves it where it was, and
  // no item is shown marked.
  if (static_cast<int>(value) < Count()) sel = static_cast<int>(value);
  DrawView();
}

void TRadioButtons::Draw() { DrawBox(" ( ) ", cluster_glyphs::kRadioMark); }

bool TRadioButtons::Mark(int item) { return static_cast<uint32_t>(item) == value; }

// Moving the highlight with the arrows chooses the item at once, without Space.
void TRadioButtons::MovedTo(int item) { value = static_cast<uint32_t>(item); }

void TRadioButtons::Press(int item) { value = static_cast<uint32_t>(item); }

// Multi-state check boxes.

TMultiCheckBoxes::TMultiCheckBoxes(const TRect& bounds,
                                   std::initializer_list<std::string_view> aStrings,
                                   uint8_t aSelRange, uint16_t aFlags, std::string_view aStates)
    : TCluster(bounds, aStrings),
      selRange(std::max<uint8_t>(aSelRange, 1)),
      flags(aFlags),
      states(aStates) {
  // An unknown layout falls back to one bit per item, and selRange is kept at 1 or more because
  // Press divides by it. The stream constructor rejects such values as well as replacing them.
  if (flags != cfOneBit && flags != cfTwoBits && flags != cfFourBits && flags != cfEightBits)
    flags = cfOneBit;
}

TMultiCheckBoxes::TMultiCheckBoxes(TStream& stream) : TCluster(stream) {
  selRange = stream.ReadU8();
  flags = stream.ReadU16();
  states = stream.ReadString(255);
  if (selRange == 0 ||
      (flags != cfOneBit && flags != cfTwoBits && flags != cfFourBits && flags != cfEightBits)) {
    stream.Reject();
    selRange = 1;
    flags = cfOneBit;
  }
}

void TMultiCheckBoxes::Store(TStream& stream) const {
  TCluster::Store(stream);
  stream.WriteU8(selRange);
  stream.WriteU16(flags);
  stream.WriteString(states);
}

// The record is the full 32-bit value, 4 bytes against the 2 of the other clusters, so GetData and
// SetData are overridden along with it.
uint16_t TMultiCheckBoxes::DataSize() { return sizeof(uint32_t); }

void TMultiCheckBoxes::GetData(void* record) { std::memcpy(record, &value, sizeof value); }

void TMultiCheckBoxes::SetData(const void* record) {
  std::memcpy(&value, record, sizeof value);
  DrawView();
}

void TMultiCheckBoxes::Draw() { DrawMultiBox(" [ ] ", states); }

uint8_t TMultiCheckBoxes::MultiMark(int item) {
  int shift = item * BitsPerItem();
  // Items whose bits would lie beyond the 32 read as state 0 and cannot be pressed. With cfTwoBits
  // item 3 sits at shift 6, and item 16 is the first without room.
  if (item < 0 || shift >= 32) return 0;
  return static_cast<uint8_t>((value >> shift) & ItemMask());
}

void TMultiCheckBoxes::Press(int item) {
  int shift = item * BitsPerItem();
  if (item < 0 || shift >= 32) return;
  // With cfTwoBits and selRange 3, item 1 in state 1 makes the value 4; the press gives state 2,
  // clears bits 2 and 3 and stores 2 << 2 = 8. The next press wraps to (2 + 1) % 3 = 0.
  uint32_t next = (static_cast<uint32_t>(MultiMark(item)) + 1) % selRange;
  value = (value & ~(ItemMask() << shift)) | ((next & ItemMask()) << shift);
}
