#include "platform/screen/memory_display.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryDisplay, CountsOnlyTheCellsThatChanged) {
  TMemoryDisplay display(10, 3);
  TScreenBuffer screen(10, 3);
  display.Flush(screen);
  EXPECT_EQ(display.LastFlushCellCount(), 30);  // the first flush sends every cell
  display.Flush(screen);
  EXPECT_EQ(display.LastFlushCellCount(), 0);
  screen.At(4, 1) = {'x', 0x1F};
  screen.At(5, 1).attr = 0x70;  // a colour alone is a change too
  display.Flush(screen);
  EXPECT_EQ(display.LastFlushCellCount(), 2);
  screen.At(4, 1) = {'x', 0x1F};  // written again, same value
  display.Flush(screen);
  EXPECT_EQ(display.LastFlushCellCount(), 0);
  // The total runs over the four flushes, 30 + 0 + 2 + 0 = 32, so one byte is counted for one
  // cell.
  EXPECT_EQ(display.BytesSent(), 32u);
  EXPECT_EQ(display.FlushCount(), 4);
  display.Invalidate();
  display.Flush(screen);
  EXPECT_EQ(display.LastFlushCellCount(), 30);
  screen.Resize(12, 3);
  display.Flush(screen);
  EXPECT_EQ(display.LastFlushCellCount(), 36);  // a new size sends everything
}

TEST(MemoryDisplay, RowsReadBackAsGlyphs) {
  TMemoryDisplay display(6, 2);
  TScreenBuffer screen(6, 2);
  const uint8_t row[] = {0x01, 'A', 0xC4, 0x00, 0xFE, 0x7F};
  for (int x = 0; x < 6; ++x) screen.At(x, 0) = {row[x], static_cast<uint8_t>(0x10 + x)};
  screen.cursor = {{3, 1}, true, true};
  display.Flush(screen);
  EXPECT_EQ(display.Row(0), "☺A─ ■⌂");
  EXPECT_EQ(display.Text(1, 0, 2), "A─");
  EXPECT_EQ(display.Text(4, 0, 10), "■⌂");  // clipped at the row's end
  EXPECT_EQ(display.Row(1), "      ");
  // Row 2 lies below the two rows, 0 and 1, and reads as empty text.
  EXPECT_EQ(display.Row(2), "");
  EXPECT_EQ(display.CharAt(2, 0), 0xC4);
  EXPECT_EQ(display.AttrAt(5, 0), 0x15);
  EXPECT_EQ(display.Cursor(), (TCursorState{{3, 1}, true, true}));
}

// A row reads as the terminal shows it: a wide character once, and half of
// one, or a character with no glyph, as what stands in for it.
TEST(MemoryDisplay, UnicodeCellsReadBackAsTheTerminalShowsThem) {
  TMemoryDisplay display(8, 1);
  TScreenBuffer screen(8, 1);
  const uint32_t row[] = {
      UnicodeCellChar(0xE9), UnicodeCellChar(0x65E5), kWideTail, kWideTail,
      UnicodeCellChar(0x85), UnicodeCellChar(0x301),  'x',       UnicodeCellChar(0x65E5)};
  for (int x = 0; x < 8; ++x) screen.At(x, 0).ch = row[x];
  display.Flush(screen);
  EXPECT_EQ(display.Row(0), "é日 �◌x ");
  EXPECT_EQ(display.CharAt(1, 0), UnicodeCellChar(0x65E5));
}

TEST(MemoryDisplay, RowRequestsResizeWhenHonoured) {
  TMemoryDisplay display(80, 25);
  display.RequestRows(50);
  EXPECT_EQ(display.Size(), (TPoint{80, 50}));
  display.SetHonourRowRequests(false);
  display.RequestRows(25);
  EXPECT_EQ(display.Size(), (TPoint{80, 50}));
  // The refused request is counted as well, though the size stayed at 50 rows.
  EXPECT_EQ(display.RowRequests(), 2);
  display.SetSize(100, 40);
  EXPECT_EQ(display.Size(), (TPoint{100, 40}));
}

TEST(ScreenBuffer, ResizeAndFill) {
  TScreenBuffer screen(3, 2);
  screen.Fill({'#', 0x4E});
  EXPECT_EQ(screen.At(2, 1), (TScreenCell{'#', 0x4E}));
  EXPECT_EQ(screen.Row(1)[0], (TScreenCell{'#', 0x4E}));
  screen.Resize(4, 3);
  EXPECT_EQ(screen.Width(), 4);
  EXPECT_EQ(screen.Height(), 3);
  EXPECT_EQ(screen.At(3, 2), (TScreenCell{' ', 0x07}));
  // A negative width is taken as 0.
  screen.Resize(-1, 5);
  EXPECT_EQ(screen.Width(), 0);
}

}  // namespace
