#include "editor/text_memo.h"

#include <algorithm>
#include <cstring>

#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"

namespace {

// The record's length field comes before the text.
constexpr size_t kLengthBytes = sizeof(uint16_t);

}  // namespace

TTextMemo::TTextMemo(const TRect& bounds, TScrollBar* aHorizScroll, TScrollBar* aVertScroll,
                     TCursorIndicator* aIndicator, uint16_t aBufferSize)
    : TTextEditor(bounds, aHorizScroll, aVertScroll, aIndicator,
                  std::min(aBufferSize, kMaxMemoCapacity)) {}

TTextMemo::TTextMemo(TStream& stream) : TTextEditor(stream, TDeferBuffer{}) {
  if (capacity > kMaxMemoCapacity) {
    // Store never writes one; the object is destroyed unread.
    capacity = 0;
    stream.Reject();
    return;
  }
  // A memo without a buffer forgets its capacity, which the stored length
  // is still checked against.
  const uint16_t storedCapacity = capacity;
  ObtainBuffer(/*lockUntilExposed=*/true);
  const uint16_t length = stream.ReadU16();
  if (length > storedCapacity) {
    stream.Reject();
    return;
  }
  if (!valid) {
    // Skipped text that runs past the end of the stream is a read error, as
    // reading it would be.
    if (stream.CheckCount(length, 1)) stream.Seek(stream.GetPos() + length);
    return;
  }
  if (length) stream.ReadBytes(bufferPtr + capacity - length, length);
  SetTextLength(length);
}

void TTextMemo::Store(TStream& stream) const {
  TTextEditor::Store(stream);
  stream.WriteU16(textLength);
  // The text before the gap, then the text after it.
  if (cursorOffset) stream.WriteBytes(bufferPtr, cursorOffset);
  const uint16_t after = static_cast<uint16_t>(textLength - cursorOffset);
  if (after) stream.WriteBytes(bufferPtr + cursorOffset + gapLength, after);
}

uint16_t TTextMemo::DataSize() { return static_cast<uint16_t>(capacity + kLengthBytes); }

void TTextMemo::GetData(void* record) {
  auto* bytes = static_cast<uint8_t*>(record);
  std::memcpy(bytes, &textLength, kLengthBytes);
  uint8_t* text = bytes + kLengthBytes;
  const uint16_t after = static_cast<uint16_t>(textLength - cursorOffset);
  if (cursorOffset) std::memcpy(text, bufferPtr, cursorOffset);
  if (after) std::memcpy(text + cursorOffset, bufferPtr + cursorOffset + gapLength, after);
  std::memset(text + textLength, 0, static_cast<size_t>(capacity - textLength));
}

void TTextMemo::SetData(const void* record) {
  const auto* bytes = static_cast<const uint8_t*>(record);
  uint16_t length = 0;
  std::memcpy(&length, bytes, kLengthBytes);
  // The record is DataSize() bytes: a longer length would read beyond it
  // and write beyond the buffer.
  length = std::min(length, capacity);
  if (length) std::memcpy(bufferPtr + capacity - length, bytes + kLengthBytes, length);
  SetTextLength(length);
}

const TPalette* TTextMemo::GetPalette() const {
  // Text and selected text in the dialog's memo colours.
  static const TPalette palette{26, 27};
  return &palette;
}

void TTextMemo::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && event.keyDown.keyCode == kbTab) return;
  TTextEditor::HandleEvent(event);
}
