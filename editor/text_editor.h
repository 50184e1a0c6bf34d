#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text_point.h"
#include "platform/screen/unicode_text.h"
#include "platform/views/view.h"

class TScrollBar;
class TCursorIndicator;

// A set of byte values, tested in constant time.
struct TByteSet {
  uint64_t bits[4] = {0, 0, 0, 0};

  constexpr bool Contains(uint8_t c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
  constexpr void Add(uint8_t c) { bits[c >> 6] |= uint64_t{1} << (c & 63); }
  constexpr void AddRange(uint8_t first, uint8_t last) {
    for (int c = first; c <= last; ++c) Add(static_cast<uint8_t>(c));
  }
};

constexpr TByteSet MakeWordCharSet() {
  TByteSet set;
  set.AddRange('0', '9');
  set.AddRange('A', 'Z');
  set.AddRange('a', 'z');
  set.Add('_');
  return set;
}

// The characters words are made of; bytes from 128 up never belong in
// code-page text (UTF-8 text has letters and digits of every script too).
inline constexpr TByteSet WordCharSet = MakeWordCharSet();

// How the bytes of a text are characters. Code-page text has a character a
// byte, each shown by its code-page-437 glyph. UTF-8 text, a text whose bytes
// were valid UTF-8 when it was read and the terminal takes UTF-8, has a
// character a UTF-8 sequence (with the combining marks that join it), one
// or two cells wide; a byte of no valid sequence in it is a character of its
// own with its code-page glyph. The kind is found when the text is read and
// kept until the editor goes.
enum class TCharacterSet : uint8_t { codePage, utf8 };
// The width of a formatted line image, and the horizontal extent of every text.
constexpr int16_t MaxLineColumns = 256;
// The most that the text plus the deleted text kept for undo may take.
constexpr uint16_t MaxEditBytes = 65520;
// The stream type of a plain editor.
constexpr uint16_t otTextEditor = 70;

// Refresh work an editor has still to do, bits of pendingUpdates.
enum : uint8_t {
  refreshStatus = 1,  // cursor, scroll bars, indicator, command states
  refreshLine = 2,    // and the cursor's line
  refreshView = 4,    // and the whole view
};

// How MoveCursorTo treats the selection.
enum : uint8_t {
  selectExtend = 1,  // extend from the anchor instead of collapsing
  selectLines = 2,   // widen to whole lines
};

// Pasted text (UTF-8) as an editor holds it: in code-page text in the code
// page as typed text is, in UTF-8 text as UTF-8 without the bytes of no
// character; either way with every line break, CR LF or a lone CR or LF,
// made CR LF, and TABs and other bytes as they are.
std::string PastedTextForEditor(std::string_view text,
                                TCharacterSet characterSet = TCharacterSet::codePage);

// The number of CR bytes among `length` bytes.
uint16_t CountLineBreaks(const uint8_t* bytes, size_t length);

// The editor position (column or line) that a scroll bar's value stands
// for: the value less the bar's minimum, which the refresh pass sets.
int32_t PositionOnScrollBar(const TScrollBar& bar);

// The editor's colours in its owner's palette: normal and selected text.
const TPalette& EditorPalette();

// The text-editing view: the whole text in one gap buffer whose gap always
// stands at the cursor, with the deleted text kept for undo at the gap's end.
//
// Buffer layout: [0, cursorOffset) text before the cursor; then the gap of
// gapLength bytes, whose last undoDeleted bytes are the kept deleted text in
// text order; then the text after the cursor up to capacity.
class TTextEditor : public TView {
 public:
  TTextEditor(const TRect& bounds, TScrollBar* aHorizScroll, TScrollBar* aVertScroll,
              TCursorIndicator* aIndicator, uint16_t aCapacity);
  explicit TTextEditor(TStream& stream);
  // A subclass with its own buffer releases it in its own destructor; this
  // one then finds none left to free.
  ~TTextEditor() override;

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  bool Valid(uint16_t command) override;
  void Store(TStream& stream) const override;

  // The editor's own virtual operations.
  // Turns a key event into an editor command through the key maps.
  virtual void MapKeyEvent(TEvent& event);
  virtual void ReleaseBuffer();
  virtual void AllocateBuffer();
  // Replaces this editor's selection by the selection of `source`.
  virtual bool InsertFromEditor(TTextEditor& source);
  // Makes the buffer able to hold `needed` bytes of text plus kept text.
  virtual bool ResizeBuffer(uint16_t needed);
  // Enables and disables the editor's commands by its state.
  virtual void RefreshCommandStates();

  // Declares that the last `length` bytes of the buffer hold the whole text
  // and resets cursor, selection, scrolling, undo and the modified flag.
  void SetTextLength(uint16_t length);

  // Text access and navigation; offsets run from 0 to textLength.
  uint16_t BufferIndex(uint16_t offset) const {
    return offset < cursorOffset ? offset : static_cast<uint16_t>(offset + gapLength);
  }
  uint8_t CharAt(uint16_t offset) const { return bufferPtr[BufferIndex(offset)]; }
  bool IsUtf8Text() const { return characterSet == TCharacterSet::utf8; }
  // The character at `offset` (before textLength) as it is shown: in
  // code-page text always its one byte.
  TTextUnit UnitAt(uint16_t offset) const;
  // Whether the character at `offset` belongs to words.
  bool IsWordCharAt(uint16_t offset) const;
  uint16_t LineStartOf(uint16_t offset) const;
  uint16_t LineEndOf(uint16_t offset) const;
  uint16_t NextLineOf(uint16_t offset) const;
  uint16_t PrevLineOf(uint16_t offset) const;
  uint16_t NextCharOf(uint16_t offset) const;
  uint16_t PrevCharOf(uint16_t offset) const;
  uint16_t NextWordOf(uint16_t offset) const;
  uint16_t PrevWordOf(uint16_t offset) const;
  int32_t ColumnOf(uint16_t lineStart, uint16_t offset) const;
  uint16_t OffsetAtColumn(uint16_t lineStart, int32_t column) const;
  uint16_t MoveLines(uint16_t offset, int32_t count) const;

  // Editing. Every change of text goes through ReplaceSelection, which
  // replaces the selection by `length` bytes of the block that `source`
  // refers to at the moment of the copy, so that the editor's own buffer
  // can be the source even when making room moves it.
  bool ReplaceSelection(const uint8_t* const& source, uint16_t sourceOffset, uint16_t length,
                        bool allowUndo, bool selectText);
  bool InsertChars(const uint8_t* text, uint16_t length, bool selectText);
  void DeleteSelection();
  // Deletes from `start` to `end` around the cursor (start <= cursor <= end).
  void DeleteSpan(uint16_t start, uint16_t end, bool deleteSelectionFirst);
  // Types one character, overwriting the one under the cursor in overwrite mode.
  void TypeCharacter(uint8_t c);
  // Types one character given by its bytes (UTF-8 in UTF-8 text).
  void TypeBytes(const uint8_t* bytes, uint16_t length);
  // Inserts CR LF, then the indentation of the line broken when auto-indent is on.
  void BreakLine();
  void UndoLastEdit();

  // Selection and cursor placement.
  void SelectRange(uint16_t first, uint16_t last, bool cursorAtStart);
  void MoveCursorTo(uint16_t offset, uint8_t selectMode);
  void BeginKeyboardSelection();
  void ClearSelection();
  void ToggleOverwrite();
  bool HasSelectedText() const { return selFirst != selLast; }
  bool IsClipboardEditor() const;

  // Clipboard. A successful copy also offers the text to the system
  // clipboard through the terminal.
  bool CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // Puts text pasted into the terminal in place of the selection as one
  // edit, in the editor's form (PastedTextForEditor), without indenting its
  // lines. A paste that does not fit is refused with the out-of-memory report
  // and changes nothing. True when the text went in.
  bool InsertPastedText(const TPastedText& paste);

  // Search and replace with the shared search text, replacement and options.
  void StartFind();
  void StartReplace();
  void RunSearchReplace();
  // Finds the next acceptable occurrence from the cursor on and selects it.
  bool SearchForward(const std::string& text, uint16_t searchOptions);

  // Drawing: one text line formatted into `image` from column 0 until its CR,
  // the text's end or `limit` cells, in the normal (low byte) and selected
  // (high byte) colours of `colours`.
  void BuildLineImage(TScreenCell* image, uint16_t lineStart, uint16_t limit,
                      uint16_t colours) const;
  // Draws `count` rows from `row` on, one text line each from `lineStart`.
  void PaintLines(int16_t row, int16_t count, uint16_t lineStart);
  // The text offset under a mouse position in screen coordinates.
  uint16_t MouseToOffset(TPoint where);
  // Enables `command` when asked and the view is active, else disables it.
  void SetCommandEnabled(uint16_t command, bool enable);

  // Scrolling.
  void ScrollOriginTo(int32_t x, int32_t y);
  void BringCursorIntoView(bool center);
  bool IsCursorLineVisible() const;

  // Deferred screen updates.
  void LockUpdates();
  void UnlockUpdates();
  void RequestRefresh(uint8_t flags);
  void ApplyRefresh();

  // The first invariant of the buffer, cursor, selection, line counts and
  // line anchor that does not hold, or an empty string. Scans the whole text.
  std::string InvariantViolation() const;

  TCharacterSet characterSet = TCharacterSet::utf8;
  TScrollBar* horizScroll = nullptr;
  TScrollBar* vertScroll = nullptr;
  TCursorIndicator* indicatorView = nullptr;
  uint8_t* bufferPtr = nullptr;
  uint16_t capacity = 0;
  uint16_t textLength = 0;
  uint16_t gapLength = 0;
  uint16_t selFirst = 0;
  uint16_t selLast = 0;
  uint16_t cursorOffset = 0;
  // Columns and lines in 32 bits, so that no text the buffer can hold
  // wraps them (TTextPoint).
  TTextPoint cursorCell;
  TTextPoint scrollOrigin;
  TTextPoint contentExtent;
  int32_t topLine = 0;
  uint16_t topLineOffset = 0;
  uint16_t undoDeleted = 0;
  uint16_t undoInserted = 0;
  bool valid = false;
  bool undoEnabled = false;
  bool modified = false;
  bool selecting = false;
  bool overwriteMode = false;
  bool autoIndentMode = false;
  uint8_t lockDepth = 0;
  uint8_t pendingUpdates = 0;
  uint16_t prefixState = 0;
  // While UndoLastEdit puts kept bytes back, their number (its insertion runs
  // with the undo counters already cleared); a growable buffer's resize must
  // move these bytes with the text after the gap. 0 at all other times.
  uint16_t restoringKept = 0;
  // Counts every change of the text, so that whoever keeps a copy of it
  // can tell that the copy is behind.
  uint32_t changeCount = 0;

 protected:
  // Construction that leaves the buffer to the subclass: C++ runs only this
  // class's AllocateBuffer inside its own constructor, so a subclass with an
  // allocation of its own constructs through these and then calls
  // ObtainBuffer from its constructor.
  struct TDeferBuffer {};
  TTextEditor(const TRect& bounds, TScrollBar* aHorizScroll, TScrollBar* aVertScroll,
              TCursorIndicator* aIndicator, uint16_t aCapacity, TDeferBuffer);
  TTextEditor(TStream& stream, TDeferBuffer);
  // Obtains the buffer by AllocateBuffer, reports when there is none, and
  // starts with an empty text; `lockUntilExposed` holds every refresh until
  // the view is first exposed, as a loaded editor does.
  void ObtainBuffer(bool lockUntilExposed);

 private:
  // Carries out one editor command; false when it is not one of them.
  bool ExecuteCommand(uint16_t command, uint8_t selectMode);
  void TrackMouse(TEvent& event, uint8_t selectMode);
  void InitView();
  void MoveGapTo(uint16_t offset);
  // Where a character at `offset` must end: the cursor, when it lies after.
  uint16_t UnitEndLimit(uint16_t offset) const;
  uint16_t LineBreaksBetween(uint16_t first, uint16_t last) const;
  // Whether some text is drawn in the selected colour: the selection, or the
  // bytes from selFirst to the cursor that a failed edit leaves coloured.
  bool ShowsSelectedColour() const;
  // Whether `offset` lies between the CR and the LF of a pair.
  bool SplitsLineBreak(uint16_t offset) const;
};
