#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/display.h"

// A display in memory for tests: it keeps what was last flushed and reads it
// back as text rows (UTF-8 glyphs), attributes and the cursor.
class TMemoryDisplay : public TDisplay {
 public:
  explicit TMemoryDisplay(int width = 80, int height = 25, int colors = 16);

  void Start() override { started = true; }
  void Stop() override { started = false; }
  TPoint Size() override { return size; }
  int ColorCount() override { return colorCount; }
  void Flush(const TScreenBuffer& screen) override;
  void Invalidate() override { valid = false; }
  // A memory display honours the request, as a terminal that can resize would.
  void RequestRows(int rows) override;
  uint64_t BytesSent() const override { return cellsSent; }
  void SetTitle(std::string_view title) override { titleText = title; }
  void OfferClipboardText(std::string_view text) override { clipboardOffers.emplace_back(text); }

  // Changes the size, as a terminal resize would.
  void SetSize(int width, int height) {
    size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
  }
  void SetHonourRowRequests(bool honour) { honourRowRequests = honour; }

  std::string Row(int y) const;                     // glyphs as UTF-8
  std::string Text(int x, int y, int width) const;  // part of a row
  // The cell's character (TScreenCell::ch): a code-page byte or a Unicode
  // character.
  uint32_t CharAt(int x, int y) const { return shown.At(x, y).ch; }
  uint8_t AttrAt(int x, int y) const { return shown.At(x, y).attr; }
  const TCursorState& Cursor() const { return shown.cursor; }
  bool Started() const { return started; }
  int FlushCount() const { return flushes; }
  int LastFlushCellCount() const { return lastFlushCells; }
  int RowRequests() const { return rowRequests; }
  // The title last set, and every text offered to the system clipboard.
  const std::string& Title() const { return titleText; }
  const std::vector<std::string>& ClipboardOffers() const { return clipboardOffers; }

 private:
  TPoint size;
  int colorCount;
  bool started = false;
  bool valid = false;
  bool honourRowRequests = true;
  TScreenBuffer shown;
  uint64_t cellsSent = 0;
  int flushes = 0;
  int lastFlushCells = 0;
  int rowRequests = 0;
  std::string titleText;
  std::vector<std::string> clipboardOffers;
};
