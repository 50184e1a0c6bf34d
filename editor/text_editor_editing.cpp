#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/editor_prompt.h"
#include "editor/text_bytes.h"
#include "editor/text_editor.h"

bool TTextEditor::ReplaceSelection(const uint8_t* const& source, uint16_t sourceOffset,
                                   uint16_t length, bool allowUndo, bool selectText) {
  selecting = false;
  const uint16_t selLength = static_cast<uint16_t>(selLast - selFirst);
  if (selLength == 0 && length == 0) return true;
  // After a failed edit the bytes from selFirst to the cursor are still drawn
  // selected, possibly over several rows; this edit takes that colour away.
  const bool dropsFailedStretch = selLength == 0 && selFirst != cursorOffset;

  // Deleted bytes that predate the current run are kept for undo; bytes the
  // run inserted itself (just before the cursor) are simply dropped.
  uint16_t keep = 0;
  if (allowUndo) {
    if (cursorOffset == selFirst) {
      keep = selLength;
    } else if (selLength > undoInserted) {
      keep = static_cast<uint16_t>(selLength - undoInserted);
    }
  }

  const uint32_t held = uint32_t{textLength} + undoDeleted;
  const uint32_t need = held - selLength + keep + length;
  if (need > held) {
    const uint16_t oldCapacity = capacity;
    const bool sourceIsOwnTail = source == bufferPtr && sourceOffset >= cursorOffset;
    if (need > MaxEditBytes || !ResizeBuffer(static_cast<uint16_t>(need))) {
      // A request that holds the drawing back (a replace-all) shows the text
      // as it stands before the message, not as it stood when it began.
      if (lockDepth > 0) ApplyRefresh();
      EditorPrompt(dlgOutOfMemory, nullptr);
      // With the cursor at the selection's end the bytes up to it stay drawn
      // selected; with the cursor at its start nothing is selected any more.
      // Either way the selection is empty, which the command states follow.
      const bool selectionVanishes = cursorOffset == selFirst && selLength != 0;
      selLast = selFirst;
      RequestRefresh(selectionVanishes ? refreshView : refreshStatus);
      return false;
    }
    // A growable buffer moves its tail (kept text and the text after the gap)
    // to its new end; bytes taken from there have moved with it.
    if (sourceIsOwnTail)
      sourceOffset = static_cast<uint16_t>(sourceOffset + (capacity - oldCapacity));
  }
  // After a failed edit the empty selection lies before the cursor. The bytes
  // go in at the cursor, and with selectText they alone become the selection.
  if (selLength == 0) selFirst = selLast = cursorOffset;

  const uint16_t selLines = LineBreaksBetween(selFirst, selLast);

  if (cursorOffset == selLast) {
    if (allowUndo) {
      // The pre-existing part of the selection goes in front of the kept text.
      uint16_t keptStart = static_cast<uint16_t>(cursorOffset + gapLength - undoDeleted);
      if (keep != 0) std::memmove(bufferPtr + keptStart - keep, bufferPtr + selFirst, keep);
      undoInserted = static_cast<uint16_t>(undoInserted - (selLength - keep));
    }
    cursorOffset = selFirst;
    cursorCell.y -= selLines;
  }
  // With the cursor at the selection's start the selected bytes follow the
  // gap; widening the gap over them appends them to the kept text.

  if (scrollOrigin.y > cursorCell.y) {
    scrollOrigin.y = std::max<int32_t>(scrollOrigin.y - selLines, cursorCell.y);
  }

  if (length != 0) std::memmove(bufferPtr + cursorOffset, source + sourceOffset, length);
  restoringKept = 0;  // the kept bytes being put back are text again
  const uint16_t lines = CountLineBreaks(bufferPtr + cursorOffset, length);

  textLength = static_cast<uint16_t>(textLength + length - selLength);
  gapLength = static_cast<uint16_t>(gapLength - (length - selLength));
  cursorOffset = static_cast<uint16_t>(cursorOffset + length);
  cursorCell.y += lines;
  topLine = cursorCell.y;
  topLineOffset = LineStartOf(cursorOffset);
  cursorCell.x = ColumnOf(topLineOffset, cursorOffset);

  if (!selectText) selFirst = cursorOffset;
  selLast = cursorOffset;

  if (allowUndo) {
    undoDeleted = static_cast<uint16_t>(undoDeleted + keep);
    undoInserted = static_cast<uint16_t>(undoInserted + length);
  }

  contentExtent.y += lines - selLines;
  scrollOrigin.y =
      std::max<int32_t>(0, std::min<int32_t>(scrollOrigin.y, contentExtent.y - size.y));

  if (!IsClipboardEditor()) modified = true;
  ++changeCount;
  ResizeBuffer(static_cast<uint16_t>(textLength + undoDeleted));
  RequestRefresh(selLines == 0 && lines == 0 && !dropsFailedStretch ? refreshLine : refreshView);
  return true;
}

bool TTextEditor::InsertChars(const uint8_t* text, uint16_t length, bool selectText) {
  return ReplaceSelection(text, 0, length, undoEnabled, selectText);
}

void TTextEditor::DeleteSelection() { InsertChars(nullptr, 0, false); }

void TTextEditor::DeleteSpan(uint16_t start, uint16_t end, bool deleteSelectionFirst) {
  if (deleteSelectionFirst && HasSelectedText()) {
    DeleteSelection();
    return;
  }
  // After the cursor first (appended to the kept text), then before it (put
  // in front of it); neither selection moves the cursor, so the run goes on.
  SelectRange(cursorOffset, end, /*cursorAtStart=*/true);
  DeleteSelection();
  SelectRange(start, cursorOffset, /*cursorAtStart=*/false);
  DeleteSelection();
}

void TTextEditor::TypeCharacter(uint8_t c) { TypeBytes(&c, 1); }

void TTextEditor::TypeBytes(const uint8_t* bytes, uint16_t length) {
  LockUpdates();
  const bool center = !IsCursorLineVisible();
  // At a line's CR and at the text's end overwrite mode inserts. The empty
  // selection is put at the cursor first: after a failed edit it lies before
  // it, and a selection around the cursor would corrupt the buffer.
  if (overwriteMode && !HasSelectedText() && LineEndOf(cursorOffset) != cursorOffset) {
    if (selFirst != cursorOffset) RequestRefresh(refreshView);  // the failed edit's stretch goes
    selFirst = cursorOffset;
    selLast = NextCharOf(cursorOffset);
  }
  InsertChars(bytes, length, false);
  BringCursorIntoView(center);
  UnlockUpdates();
}

void TTextEditor::BreakLine() {
  const uint16_t lineStart = LineStartOf(cursorOffset);
  std::vector<uint8_t> indent;
  for (uint16_t i = lineStart; i < cursorOffset; ++i) {
    uint8_t c = CharAt(i);
    if (c != kSpace && c != kTab) break;
    indent.push_back(c);
  }
  static const uint8_t kLineBreak[2] = {kCR, kLF};
  InsertChars(kLineBreak, 2, false);
  if (autoIndentMode) InsertChars(indent.data(), static_cast<uint16_t>(indent.size()), false);
}

void TTextEditor::UndoLastEdit() {
  if (undoDeleted == 0 && undoInserted == 0) return;
  LockUpdates();
  // The run's inserted text takes the place of whatever was drawn selected;
  // when that was something else, its colour must go wherever it was.
  const uint16_t runStart = static_cast<uint16_t>(cursorOffset - undoInserted);
  if (ShowsSelectedColour() && (selFirst != runStart || selLast > cursorOffset))
    RequestRefresh(refreshView);
  selFirst = runStart;
  selLast = cursorOffset;
  const uint16_t n = undoDeleted;
  undoDeleted = 0;
  undoInserted = 0;
  restoringKept = n;
  ReplaceSelection(bufferPtr, static_cast<uint16_t>(cursorOffset + gapLength - n), n,
                   /*allowUndo=*/false, /*selectText=*/true);
  restoringKept = 0;
  UnlockUpdates();
}

void TTextEditor::MoveGapTo(uint16_t p) {
  if (p > cursorOffset) {
    uint16_t n = static_cast<uint16_t>(p - cursorOffset);
    uint8_t* after = bufferPtr + cursorOffset + gapLength;
    cursorCell.y += CountLineBreaks(after, n);
    std::memmove(bufferPtr + cursorOffset, after, n);
    cursorOffset = p;
  } else if (p < cursorOffset) {
    uint16_t n = static_cast<uint16_t>(cursorOffset - p);
    cursorOffset = p;
    cursorCell.y -= CountLineBreaks(bufferPtr + p, n);
    std::memmove(bufferPtr + p + gapLength, bufferPtr + p, n);
  }
  topLine = cursorCell.y;
  topLineOffset = LineStartOf(p);
  cursorCell.x = ColumnOf(topLineOffset, p);
  // The kept text no longer lies at the end of the gap.
  undoDeleted = 0;
  undoInserted = 0;
  ResizeBuffer(textLength);
}

bool TTextEditor::ShowsSelectedColour() const {
  return selFirst != selLast || selFirst != cursorOffset;
}

bool TTextEditor::SplitsLineBreak(uint16_t offset) const {
  return offset > 0 && offset < textLength && CharAt(static_cast<uint16_t>(offset - 1)) == kCR &&
         CharAt(offset) == kLF;
}

void TTextEditor::SelectRange(uint16_t first, uint16_t last, bool cursorAtStart) {
  const uint16_t p = cursorAtStart ? first : last;
  uint8_t flags = refreshStatus;
  // What is drawn selected runs from selFirst to selLast, or to the cursor
  // after a failed edit.
  const uint16_t drawnEnd = std::max(selLast, cursorOffset);
  if ((first != selFirst || last != drawnEnd) && (first != last || ShowsSelectedColour())) {
    flags = refreshView;
  }
  // A cursor between the CR and the LF of a pair starts the next line at the
  // LF, so arriving there or leaving changes how that line is drawn.
  if (p != cursorOffset && (SplitsLineBreak(cursorOffset) || SplitsLineBreak(p)))
    flags = refreshView;
  if (p != cursorOffset) MoveGapTo(p);
  selFirst = first;
  selLast = last;
  RequestRefresh(flags);
}

void TTextEditor::MoveCursorTo(uint16_t p, uint8_t selectMode) {
  uint16_t anchor = p;
  if (selectMode & selectExtend) anchor = cursorOffset == selFirst ? selLast : selFirst;
  if (p < anchor) {
    if (selectMode & selectLines) {
      p = PrevLineOf(NextLineOf(p));
      anchor = NextLineOf(PrevLineOf(anchor));
    }
    SelectRange(p, anchor, /*cursorAtStart=*/true);
  } else {
    if (selectMode & selectLines) {
      p = NextLineOf(p);
      anchor = PrevLineOf(NextLineOf(anchor));
    }
    SelectRange(anchor, p, /*cursorAtStart=*/false);
  }
}

void TTextEditor::BeginKeyboardSelection() {
  ClearSelection();
  selecting = true;
}

void TTextEditor::ClearSelection() {
  selecting = false;
  SelectRange(cursorOffset, cursorOffset, /*cursorAtStart=*/false);
}

void TTextEditor::ToggleOverwrite() {
  overwriteMode = !overwriteMode;
  SetState(sfCursorIns, !GetState(sfCursorIns));
}
