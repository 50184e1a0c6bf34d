/*
 * Builds, resets and frees the gap buffer of an editor view, holds back its screen refreshes while
 * locked, and checks its state for consistency. Both public constructors first set the fields,
 * then call ObtainBuffer, which goes through AllocateBuffer to SetTextLength. SetTextLength
 * derives the gap, character set and line count from bytes already at the buffer's end, then
 * requests a refresh. Requests gather in pendingUpdates, and ApplyRefresh runs at once when
 * lockDepth is 0, otherwise when the last lock is released.
 */
#include "editor/text_editor.h"

#include <algorithm>

#include "editor/cursor_indicator.h"
#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "platform/app/program.h"
#include "platform/screen/display.h"
#include "platform/streams/stream.h"
#include "platform/system/buffer_memory.h"
#include "platform/windows/scroll_bar.h"

TTextEditor::TTextEditor(const TRect& bounds, TScrollBar* aHorizScroll, TScrollBar* aVertScroll,
                         TCursorIndicator* aIndicator, uint16_t aCapacity)
    : TTextEditor(bounds, aHorizScroll, aVertScroll, aIndicator, aCapacity, TDeferBuffer{}) {
  ObtainBuffer(/*lockUntilExposed=*/false);
}

TTextEditor::TTextEditor(const TRect& bounds, TScrollBar* aHorizScroll, TScrollBar* aVertScroll,
                         TCursorIndicator* aIndicator, uint16_t aCapacity, TDeferBuffer)
    : TView(bounds) {
  InitView();
  horizScroll = aHorizScroll;
  vertScroll = aVertScroll;
  indicatorView = aIndicator;
  capacity = aCapacity;
  undoEnabled = true;
}

TTextEditor::TTextEditor(TStream& stream) : TTextEditor(stream, TDeferBuffer{}) {
  ObtainBuffer(/*lockUntilExposed=*/true);
}

// Reads the fields in the order Store writes them; a change to one must be made in the other. The
// text itself is not in the stream, so a loaded editor starts empty.
TTextEditor::TTextEditor(TStream& stream, TDeferBuffer) : TView(stream) {
  stream.GetPeerViewPtr(horizScroll);
  stream.GetPeerViewPtr(vertScroll);
  stream.GetPeerViewPtr(indicatorView);
  capacity = stream.ReadU16();
  undoEnabled = stream.ReadBool();
}

TTextEditor::~TTextEditor() { ReleaseBuffer(); }

// The view settings every editor starts with: it follows its owner's right
// and bottom edges, can be selected, and shows the text cursor.
void TTextEditor::InitView() {
  growMode = gfGrowHiX | gfGrowHiY;
  options |= ofSelectable;
  eventMask = evMouseDown | evKeyDown | evCommand | evBroadcast;
  ShowCursor();
}

void TTextEditor::ObtainBuffer(bool lockUntilExposed) {
  AllocateBuffer();
  if (bufferPtr) {
    valid = true;
  } else {
    EditorPrompt(dlgOutOfMemory, nullptr);
    // With capacity 0 the SetTextLength below gets a gap of 0, and ResizeBuffer refuses any
    // nonzero size. The flag `valid` stays false, which Valid then answers for every command.
    capacity = 0;
  }
  // The lock must come before SetTextLength, whose refresh request would otherwise be carried out
  // immediately.
  if (lockUntilExposed) LockUpdates();
  SetTextLength(0);
}

void TTextEditor::Store(TStream& stream) const {
  TView::Store(stream);
  stream.PutPeerViewPtr(horizScroll);
  stream.PutPeerViewPtr(vertScroll);
  stream.PutPeerViewPtr(indicatorView);
  stream.WriteU16(capacity);
  stream.WriteBool(undoEnabled);
}

bool TTextEditor::Valid(uint16_t) { return valid; }

void TTextEditor::AllocateBuffer() { bufferPtr = static_cast<uint8_t*>(MemAlloc(capacity)); }

// Clearing the pointer makes a second call do nothing, which the base destructor relies on after a
// subclass has released its buffer. `capacity` must still be the allocated size here.
void TTextEditor::ReleaseBuffer() {
  if (!bufferPtr) return;
  MemFree(bufferPtr, capacity);
  bufferPtr = nullptr;
}

// The buffer has a fixed size here, so this only tells whether `needed` fits; exactly `capacity`
// bytes still do.
bool TTextEditor::ResizeBuffer(uint16_t needed) { return needed <= capacity; }

// The caller must have placed the text already, and `length` must not exceed `capacity`. With
// capacity 1000 and length 300 the gap is 700 and the cursor 0, so BufferIndex(0) gives 700, the
// text's first byte.
void TTextEditor::SetTextLength(uint16_t length) {
  textLength = length;
  // The text lies whole after the gap, in one piece.
  const bool utf8 =
      length == 0 ||
      IsValidUtf8({reinterpret_cast<const char*>(bufferPtr) + (capacity - length), length});
  characterSet =
      utf8 && ActiveDisplay().TakesUtf8() ? TCharacterSet::utf8 : TCharacterSet::codePage;
  gapLength = static_cast<uint16_t>(capacity - length);
  selFirst = selLast = cursorOffset = 0;
  cursorCell = {0, 0};
  scrollOrigin = {0, 0};
  // The text is the last `length` bytes of the buffer; with no buffer there is none.
  uint16_t breaks = length == 0 ? 0 : CountLineBreaks(bufferPtr + gapLength, length);
  // There is one line more than there are CRs: an empty text has one line, and "a", CR LF, "b" has
  // two.
  contentExtent = {MaxLineColumns, int32_t{breaks} + 1};
  topLine = 0;
  topLineOffset = 0;
  undoDeleted = 0;
  undoInserted = 0;
  modified = false;
  RequestRefresh(refreshView);
}

bool TTextEditor::IsClipboardEditor() const { return ClipboardEditor == this; }

// For a selection from 10 to 25, a cursor at 25 puts it at index 10, before the gap; a cursor at
// 10 puts it at 10 + gapLength, after it. Either way its 15 bytes are contiguous.
bool TTextEditor::InsertFromEditor(TTextEditor& source) {
  // The source's selection lies in one piece, since its gap is at one end.
  return ReplaceSelection(source.bufferPtr, source.BufferIndex(source.selFirst),
                          static_cast<uint16_t>(source.selLast - source.selFirst), undoEnabled,
                          IsClipboardEditor());
}

void TTextEditor::LockUpdates() { ++lockDepth; }

void TTextEditor::UnlockUpdates() {
  // An unmatched unlock is ignored; decrementing 0 would wrap the unsigned counter to 255 and hold
  // back later refreshes.
  if (lockDepth == 0) return;
  if (--lockDepth == 0) ApplyRefresh();
}

void TTextEditor::RequestRefresh(uint8_t flags) {
  pendingUpdates |= flags;
  if (lockDepth == 0) ApplyRefresh();
}

// Checks run from cheap to costly, and the offsets are proved in range before the scans use them
// to index the buffer.
std::string TTextEditor::InvariantViolation() const {
  if (textLength + gapLength != capacity) return "textLength + gapLength != capacity";
  if (cursorOffset > textLength) return "cursor beyond the text";
  if (textLength + undoDeleted > capacity) return "text plus kept text beyond capacity";
  if (undoDeleted > gapLength) return "kept text larger than the gap";
  if (undoInserted > cursorOffset) return "undoInserted beyond the cursor";
  if (!undoEnabled && (undoDeleted != 0 || undoInserted != 0))
    return "undo record while undo is off";
  if (selFirst > selLast || selLast > textLength) return "selection out of order or range";
  // A failed edit leaves the selection empty at its start, before the cursor.
  const bool afterFailedEdit = selFirst == selLast && selFirst < cursorOffset;
  // A selection 5 to 5 with the cursor at 9 passes as a failed edit; 5 to 8 with the cursor at 6
  // is reported.
  if (cursorOffset != selFirst && cursorOffset != selLast && !afterFailedEdit) {
    return "cursor at neither end of the selection";
  }
  if (capacity != 0 && !bufferPtr) return "capacity without a buffer";
  // The text is counted in its two pieces around the gap. A CR LF split by the gap still counts
  // once, since only CRs are counted.
  uint16_t before = textLength == 0 ? 0 : CountLineBreaks(bufferPtr, cursorOffset);
  uint16_t after = textLength == 0
                       ? 0
                       : CountLineBreaks(bufferPtr + cursorOffset + gapLength,
                                         static_cast<size_t>(textLength - cursorOffset));
  if (contentExtent.x != MaxLineColumns) return "horizontal extent is not 256";
  if (contentExtent.y != before + after + 1) return "line count differs from the CR bytes";
  if (cursorCell.y != before) return "cursor line differs from the CR bytes before it";
  if (cursorCell.x != ColumnOf(LineStartOf(cursorOffset), cursorOffset))
    return "cursor column is stale";
  if (topLine < 0 || topLine >= contentExtent.y) return "line anchor out of range";
  uint16_t lineStart = 0;
  // Walks from the text's start, so topLine 3 takes three NextLineOf steps; the range check above
  // bounds the loop.
  for (int32_t line = 0; line < topLine; ++line) lineStart = NextLineOf(lineStart);
  if (topLineOffset != lineStart) return "line anchor offset is not the start of its line";
  return {};
}
