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

  void Start() override { started_ = true; }
  void Stop() override { started_ = false; }
  TPoint Size() override { return size_; }
  int ColorCount() override { return colors_; }
  void Flush(const TScreenBuffer& screen) override;
  void Invalidate() override { valid_ = false; }
  // A memory display honours the request, as a terminal that can resize would.
  void RequestRows(int rows) override;
  uint64_t BytesSent() const override { return cellsSent_; }
  void SetTitle(std::string_view title) override { title_ = title; }
  void OfferClipboardText(std::string_view text) override { clipboardOffers_.emplace_back(text); }

  // Changes the size, as a terminal resize would.
  void SetSize(int width, int height) { size_ = {static_cast<int16_t>(width), static_cast<int16_t>(height)}; }
  void SetHonourRowRequests(bool honour) { honourRowRequests_ = honour; }

  std::string Row(int y) const;                    // glyphs as UTF-8
  std::string Text(int x, int y, int width) const; // part of a row
  uint8_t CharAt(int x, int y) const { return shown_.At(x, y).ch; }
  uint8_t AttrAt(int x, int y) const { return shown_.At(x, y).attr; }
  const TCursorState& Cursor() const { return shown_.cursor; }
  bool Started() const { return started_; }
  int FlushCount() const { return flushes_; }
  int LastFlushCellCount() const { return lastFlushCells_; }
  int RowRequests() const { return rowRequests_; }
  // The title last set, and every text offered to the system clipboard.
  const std::string& Title() const { return title_; }
  const std::vector<std::string>& ClipboardOffers() const { return clipboardOffers_; }

 private:
  TPoint size_;
  int colors_;
  bool started_ = false;
  bool valid_ = false;
  bool honourRowRequests_ = true;
  TScreenBuffer shown_;
  uint64_t cellsSent_ = 0;
  int flushes_ = 0;
  int lastFlushCells_ = 0;
  int rowRequests_ = 0;
  std::string title_;
  std::vector<std::string> clipboardOffers_;
};
