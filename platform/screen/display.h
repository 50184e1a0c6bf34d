#pragma once
#include <cstdint>
#include <string_view>

#include "platform/screen/screen_buffer.h"

// What the program shows its screen on: the terminal, or memory in tests.
class TDisplay {
 public:
  virtual ~TDisplay() = default;

  // Takes the screen: for the terminal, raw mode and the alternate screen.
  virtual void Start() = 0;
  // Gives the screen back exactly as it was found.
  virtual void Stop() = 0;
  // The current size in cells (the terminal's, after a resize).
  virtual TPoint Size() = 0;
  // 16, 8, or 0 when only monochrome can be shown.
  virtual int ColorCount() = 0;
  // Whether the terminal takes UTF-8: every locale but an 8-bit one that is
  // not UTF-8, the C/POSIX locale included. Only where it does is a text
  // whose bytes are UTF-8 edited as UTF-8 text.
  virtual bool TakesUtf8() const { return true; }
  // Sends the cells that changed since the last flush, then the cursor.
  virtual void Flush(const TScreenBuffer& screen) = 0;
  // Forgets what was sent, so the next flush sends every cell.
  virtual void Invalidate() = 0;
  // Asks the display for a number of rows (the xterm window-size request);
  // the display may ignore it.
  virtual void RequestRows(int rows) = 0;
  // Bytes sent to the terminal so far (cells changed, for the memory display).
  virtual uint64_t BytesSent() const = 0;
  // Shows `title` (UTF-8 without control characters) as the terminal's title
  // where it has one; Stop gives back the title the terminal had.
  virtual void SetTitle(std::string_view /*title*/) {}
  // Offers `text` (UTF-8) to the system clipboard where the terminal passes
  // it on; the program's own clipboard is not involved.
  virtual void OfferClipboardText(std::string_view /*text*/) {}
};
