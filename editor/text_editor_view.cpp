#include <algorithm>
#include <cassert>
#include <cstdint>

#include "editor/cursor_indicator.h"
#include "editor/editor_commands.h"
#include "editor/editor_globals.h"
#include "editor/text_bytes.h"
#include "editor/text_editor.h"
#include "platform/screen/draw_buffer.h"
#include "platform/windows/scroll_bar.h"

namespace {

// Shows the editor positions 0 to `limit` on a 16-bit scroll bar, `position`
// being the current one. While they fit they are the bar's values as they
// are; a longer range (a text of more than 32,767 lines below its first
// page) is moved down to end at the bar's largest value. Either way a
// position is the bar's value less its minimum, one step of the bar is one
// line or column, and the bar keeps its own 16-bit form.
void ShowOnScrollBar(TScrollBar& bar, int32_t position, int32_t limit, int32_t pageStep) {
  const int32_t shift = std::max<int32_t>(0, limit - INT16_MAX);
  assert(-shift >= INT16_MIN);
  bar.SetParams(static_cast<int16_t>(position - shift), static_cast<int16_t>(-shift),
                static_cast<int16_t>(limit - shift), static_cast<int16_t>(pageStep), 1);
}

// Narrows a cell of the view to the 16 bits a view point holds; a place far
// outside the view stays outside instead of wrapping into it.
int16_t ViewCoordinate(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

int32_t PositionOnScrollBar(const TScrollBar& bar) { return int32_t{bar.value} - bar.minVal; }

const TPalette& EditorPalette() {
  static const TPalette palette{6, 7};
  return palette;
}

const TPalette* TTextEditor::GetPalette() const { return &EditorPalette(); }

void TTextEditor::Draw() {
  // The anchor moves to the first visible line, found from where it was.
  if (topLine != scrollOrigin.y) {
    topLineOffset = MoveLines(topLineOffset, scrollOrigin.y - topLine);
    topLine = scrollOrigin.y;
  }
  PaintLines(0, size.y, topLineOffset);
}

void TTextEditor::BuildLineImage(TScreenCell* image, uint16_t p, uint16_t limit,
                                 uint16_t colours) const {
  const uint8_t normal = static_cast<uint8_t>(colours & 0xFF);
  const uint8_t selected = static_cast<uint8_t>(colours >> 8);
  // The stretches in text order, each up to its end offset; the cursor's end
  // of the selection is also where the gap is, so none crosses it.
  const struct {
    uint16_t end;
    uint8_t attr;
  } stretches[4] = {
      {selFirst, normal}, {cursorOffset, selected}, {selLast, selected}, {textLength, normal}};
  uint16_t column = 0;
  // The rest of the row takes the colour of the stretch whose CR ended the
  // line; a line that runs to the text's end is filled in the normal colour.
  uint8_t fillAttr = normal;
  bool lineEnded = false;
  const bool utf8 = IsUtf8Text();
  // A combining mark joins a printable ASCII character in the cell before
  // it (a character past ASCII takes its marks itself), but not the blanks
  // of a TAB that end at `tabEnd`, nor across the cursor at `cursorColumn`.
  int tabEnd = -1;
  int cursorColumn = -1;
  for (const auto& stretch : stretches) {
    if (lineEnded) break;
    if (stretch.end <= p) continue;
    if (p == cursorOffset) cursorColumn = column;
    const uint8_t* bytes = bufferPtr + BufferIndex(p);
    const uint16_t count = static_cast<uint16_t>(stretch.end - p);
    for (uint16_t i = 0; i < count; ++i) {
      const uint8_t c = bytes[i];
      if (c == kCR) {
        fillAttr = stretch.attr;
        lineEnded = true;
        break;
      }
      if (c == kTab) {
        do {
          image[column++] = {' ', stretch.attr};
        } while (column % 8 != 0);
        tabEnd = column;
      } else if (c >= 0x80 && utf8) {
        const TTextUnit unit = TextUnitAt([bytes](size_t k) { return bytes[k]; }, i, count);
        i = static_cast<uint16_t>(i + unit.length - 1);
        const bool afterAscii = column > 0 && column != tabEnd && column != cursorColumn &&
                                image[column - 1].ch >= 0x20 && image[column - 1].ch < 0x7F;
        if (afterAscii && IsCombiningMark(unit.cellChar & ~kUnicodeCell)) continue;
        if (unit.cells == 2) {
          // A wide character that the row's end would cut is left blank.
          if (column + 1 >= limit) {
            image[column++] = {' ', stretch.attr};
            return;
          }
          image[column++] = {unit.cellChar, stretch.attr};
          image[column++] = {kWideTail, stretch.attr};
        } else {
          image[column++] = {unit.cellChar, stretch.attr};
        }
      } else {
        image[column++] = {c, stretch.attr};
      }
      if (column >= limit) return;
    }
    p = stretch.end;
  }
  for (; column < limit; ++column) image[column] = {' ', fillAttr};
}

void TTextEditor::PaintLines(int16_t row, int16_t count, uint16_t p) {
  const uint16_t colours = GetColor(0x0201);
  // Nothing beyond column 256 is ever shown; a view wider than that gets the
  // rest of its rows blank.
  const int16_t width = size.x;
  const uint16_t limit =
      static_cast<uint16_t>(std::min<int>(scrollOrigin.x + width, MaxLineColumns));
  TScreenCell image[MaxLineColumns];
  for (; count > 0; --count, ++row) {
    BuildLineImage(image, p, limit, colours);
    if (scrollOrigin.x + width <= MaxLineColumns) {
      WriteBuf(0, row, width, 1, image + scrollOrigin.x);
    } else {
      TDrawBuffer wide;
      const int shown = limit - scrollOrigin.x;
      wide.MoveChar(0, ' ', static_cast<uint8_t>(colours & 0xFF), width);
      for (int x = 0; x < shown; ++x) wide.Cells()[x] = image[scrollOrigin.x + x];
      WriteBuf(0, row, width, 1, wide);
    }
    p = NextLineOf(p);
  }
}

void TTextEditor::ScrollOriginTo(int32_t x, int32_t y) {
  const int32_t maxX = contentExtent.x - size.x;
  const int32_t maxY = contentExtent.y - size.y;
  x = std::max<int32_t>(0, std::min(x, maxX));
  y = std::max<int32_t>(0, std::min(y, maxY));
  if (x == scrollOrigin.x && y == scrollOrigin.y) return;
  scrollOrigin = {x, y};
  RequestRefresh(refreshView);
}

void TTextEditor::BringCursorIntoView(bool center) {
  const int32_t lastFitX = cursorCell.x - size.x + 1;
  if (center) {
    ScrollOriginTo(lastFitX, cursorCell.y - size.y / 2);
    return;
  }
  const int32_t lastFitY = cursorCell.y - size.y + 1;
  ScrollOriginTo(std::max(lastFitX, std::min(scrollOrigin.x, cursorCell.x)),
                 std::max(lastFitY, std::min(scrollOrigin.y, cursorCell.y)));
}

bool TTextEditor::IsCursorLineVisible() const {
  return scrollOrigin.y <= cursorCell.y && cursorCell.y < scrollOrigin.y + size.y;
}

void TTextEditor::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  const int32_t maxX = contentExtent.x - size.x;
  const int32_t maxY = contentExtent.y - size.y;
  scrollOrigin.x = std::max<int32_t>(0, std::min(scrollOrigin.x, maxX));
  scrollOrigin.y = std::max<int32_t>(0, std::min(scrollOrigin.y, maxY));
  RequestRefresh(refreshView);
}

void TTextEditor::ApplyRefresh() {
  if (pendingUpdates == 0) return;
  const int32_t cursorRow = cursorCell.y - scrollOrigin.y;
  SetCursor(ViewCoordinate(cursorCell.x - scrollOrigin.x), ViewCoordinate(cursorRow));
  if (pendingUpdates & refreshView) {
    DrawView();
  } else if ((pendingUpdates & refreshLine) && cursorRow >= 0 && cursorRow < size.y && Exposed()) {
    PaintLines(static_cast<int16_t>(cursorRow), 1, LineStartOf(cursorOffset));
  }
  if (horizScroll)
    ShowOnScrollBar(*horizScroll, scrollOrigin.x, contentExtent.x - size.x, size.x / 2);
  if (vertScroll)
    ShowOnScrollBar(*vertScroll, scrollOrigin.y, contentExtent.y - size.y, size.y - 1);
  if (indicatorView) indicatorView->ShowPosition(cursorCell, modified);
  if (GetState(sfActive)) RefreshCommandStates();
  pendingUpdates = 0;
}

void TTextEditor::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & sfActive) {
    // The bars and the indicator are shown only while the editor is active.
    if (horizScroll) horizScroll->SetState(sfVisible, enable);
    if (vertScroll) vertScroll->SetState(sfVisible, enable);
    if (indicatorView) indicatorView->SetState(sfVisible, enable);
    RefreshCommandStates();
  }
  // The first exposure releases the level that loading left locked.
  if ((aState & sfExposed) && enable) UnlockUpdates();
}

void TTextEditor::SetCommandEnabled(uint16_t command, bool enable) {
  if (enable && GetState(sfActive)) {
    EnableCommand(command);
  } else {
    DisableCommand(command);
  }
}

void TTextEditor::RefreshCommandStates() {
  SetCommandEnabled(cmUndo, undoDeleted != 0 || undoInserted != 0);
  // The clipboard's own editor leaves cut, copy and paste as it found them.
  if (!IsClipboardEditor()) {
    SetCommandEnabled(cmCut, HasSelectedText());
    SetCommandEnabled(cmCopy, HasSelectedText());
    SetCommandEnabled(cmPaste, ClipboardEditor && ClipboardEditor->HasSelectedText());
  }
  SetCommandEnabled(cmClear, HasSelectedText());
  SetCommandEnabled(cmEdFind, true);
  SetCommandEnabled(cmEdReplace, true);
  SetCommandEnabled(cmEdSearchAgain, true);
}
