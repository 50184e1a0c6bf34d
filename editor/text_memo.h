#pragma once
#include <cstdint>

#include "editor/text_editor.h"

// The stream type of a memo.
constexpr uint16_t otTextMemo = 71;

// The largest memo buffer: its data record, the buffer and the 16-bit length
// before it, must still have a size that DataSize can give.
constexpr uint16_t kMaxMemoCapacity = 0xFFFF - 2;

// The editor made into a dialog control: a multi-line text field with a
// buffer of fixed size, filled and read back through the dialog's data
// record, that leaves Tab to the dialog and takes its colours from the
// dialog's palette.
//
// Its data record, TMemoContents, is DataSize() bytes: the text's length as
// a 16-bit number in the machine's byte order, then `capacity` bytes whose
// first `length` are the text. A record lies wherever its dialog's record
// puts it, so it is read and written byte by byte, never as a struct.
class TTextMemo : public TTextEditor {
 public:
  // A buffer of `aBufferSize` bytes (at most kMaxMemoCapacity) is all the
  // memo ever holds: text and the text kept for undo together.
  TTextMemo(const TRect& bounds, TScrollBar* aHorizScroll, TScrollBar* aVertScroll,
            TCursorIndicator* aIndicator, uint16_t aBufferSize);
  // Reads the editor's record and the text. A memo that obtains no buffer
  // skips its stored text, so that what follows it still loads; a length
  // above the stored capacity, or a capacity above kMaxMemoCapacity, rejects
  // the object.
  explicit TTextMemo(TStream& stream);

  uint16_t DataSize() override;
  // Writes the text joined across the gap, and zero bytes after it.
  void GetData(void* record) override;
  const TPalette* GetPalette() const override;
  // Tab stays in the event, so that the dialog moves the focus on.
  void HandleEvent(TEvent& event) override;
  // Takes the record's text as the whole text, with the cursor at its start.
  // A length above the capacity takes only the first `capacity` bytes.
  void SetData(const void* record) override;
  void Store(TStream& stream) const override;
};
