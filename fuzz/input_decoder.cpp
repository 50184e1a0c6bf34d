// Feeds arbitrary bytes to the terminal input decoder in arbitrary pieces and
// at arbitrary times, and checks that every event it gives is well formed and
// that it always comes back to a clean state.
#include "platform/input/input_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input/key_codes.h"

namespace {

const TKeyTable& FuzzKeyTable() {
  static const TKeyTable table = {
      {"\x1bOP", kbF1, 0},  {"\x1b[15~", kbF5, 0}, {"\x1b[1;5D", kbCtrlLeft, kbCtrlShift},
      {"\x1b[[A", kbF1, 0}, {"\x1b#7q", kbF7, 0},  {"\x1b#7", kbF8, 0},
  };
  return table;
}

void CheckEvent(const TEvent& event) {
  switch (event.what) {
    case evKeyDown:
      // A character past ASCII that code page 437 lacks comes with no key
      // code; every other key has one.
      if (event.keyDown.keyCode == kbNoKey && event.keyDown.character == 0) std::abort();
      if (event.keyDown.character > 0x10FFFF) std::abort();
      break;
    case evMouseDown:
    case evMouseUp:
    case evMouseMove:
    case evMouseAuto:
      if (event.mouse.where.x < 0 || event.mouse.where.y < 0) std::abort();
      break;
    case evMouseWheel:
      if (event.mouse.where.x < 0 || event.mouse.where.y < 0) std::abort();
      if (event.mouse.wheel != -1 && event.mouse.wheel != 1) std::abort();
      break;
    case evCommand: {
      if (event.message.command != cmPastedText || event.message.infoPtr == nullptr) std::abort();
      const auto* paste = static_cast<const TPastedText*>(event.message.infoPtr);
      if (paste->text.size() > TInputDecoder::kMaxPasteBytes) std::abort();
      if (paste->text.empty() && !paste->tooLong) std::abort();
      break;
    }
    default:
      std::abort();
  }
}

void Drain(TInputDecoder& decoder) {
  TEvent event;
  while (decoder.Pop(event)) CheckEvent(event);
}

}  // namespace

// Each piece is one control byte and up to 15 bytes of input: the low four
// bits of the control byte give the piece's length, the high four the time
// that passes before it comes (in steps of 8 ms); an odd time also runs the
// timed decisions first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInputDecoder decoder(FuzzKeyTable());
  int64_t now = 0;
  size_t pos = 0;
  while (pos < size) {
    const uint8_t control = data[pos++];
    const size_t length = std::min<size_t>(control & 0x0F, size - pos);
    now += (control >> 4) * 8;
    if (control & 0x10) decoder.Expire(now);
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + pos), length), now);
    pos += length;
    const int64_t deadline = decoder.NextDeadline();
    const int64_t longestWait =
        std::max(TInputDecoder::kAutoFirstDelayMs, TInputDecoder::kPasteQuietMs);
    if (deadline != -1 &&
        (deadline < now - TInputDecoder::kAutoRepeatMs || deadline > now + longestWait)) {
      std::abort();
    }
    Drain(decoder);
  }
  // When every wait is over (an unended paste's included) and the buttons
  // are up, the decoder is clean again.
  now += 1000;
  decoder.Feed("\x1b[<3;1;1m", now);
  decoder.Expire(now + 100);
  Drain(decoder);
  if (decoder.NextDeadline() != -1) std::abort();
  decoder.Feed("\x1b[A", now + 200);
  TEvent event;
  if (!decoder.Pop(event) || event.keyDown.keyCode != kbUp || decoder.Pop(event)) std::abort();
  return 0;
}
