// The cheapest cursor move, worked out from a terminal's capabilities alone.
#include "platform/screen/cursor_moves.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/terminal_capabilities.h"

namespace {

TTerminalCapabilities CapabilitiesOf(const char* term) {
  EXPECT_EQ(OpenTerminfo(term, -1), term);
  TTerminalCapabilities caps;
  caps.Load();
  CloseTerminfo();
  return caps;
}

TEST(CursorMoves, TheCheapestBytesForEachMove) {
  struct Case {
    const char* term;
    int fromX, fromY, toX, toY;
    const char* bytes;
  };
  // clang-format off
  const Case cases[] = {
      {"xterm-256color", 10,  5, 10,  5, ""},
      {"xterm-256color", 10,  5, 13,  5, "\x1b[3C"},
      {"xterm-256color", 10,  5,  8,  5, "\b\b"},
      {"xterm-256color", 10,  5,  0,  6, "\r\n"},
      {"xterm-256color", 10,  5,  2,  5, "\x1b[3G"},
      {"xterm-256color", 10,  5, 10,  2, "\x1b[3d"},  // a tie: the first found
      {"xterm-256color", 10,  5, 60,  6, "\x1b[61G\n"},
      {"xterm-256color", 10,  5, 60,  9, "\x1b[10;61H"},
      {"xterm-256color", 10,  5, 70, 20, "\x1b[21;71H"},
      {"xterm-256color", -1,  5, 11,  5, "\x1b[6;12H"},
      {"xterm-256color", -1, -1,  0,  0, "\x1b[H"},
      // Without hpa and vpa, the place comes from relative moves or cup.
      {"vt100",          10,  5, 60,  5, "\x1b[50C"},
      {"vt100",          10,  5,  1,  5, "\r\x1b[C"},
      {"vt100",          10,  5, 10, 20, "\x1b[15B"},
      {"vt100",          10,  5, 60,  6, "\x1b[50C\n"},
      {"vt100",          10,  5, 60, 20, "\x1b[21;61H"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.term << " (" << c.fromX << "," << c.fromY << ") to ("
                                    << c.toX << "," << c.toY << ")");
    const TTerminalCapabilities caps = CapabilitiesOf(c.term);
    std::string out;
    const int length = PlanCursorMove(caps, {c.fromX, c.fromY}, c.toX, c.toY, &out);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(length, static_cast<int>(out.size()));
    EXPECT_EQ(PlanCursorMove(caps, {c.fromX, c.fromY}, c.toX, c.toY, nullptr), length);
  }
}

// From the last column after a glyph, where the cursor waits to wrap, the
// column is set first, by a carriage return or an absolute column: never a
// backspace, a relative move along the row, or a move up or down alone.
TEST(CursorMoves, FromAWaitToWrapTheColumnIsSetFirst) {
  struct Case {
    int fromY, toX, toY;
    const char* bytes;
  };
  // clang-format off
  const Case cases[] = {
      { 5, 79,  6, "\x1b[80G\n"},
      { 5, 79,  4, "\x1b[5;80H"},    // as long as the column and a move up
      { 5, 79,  5, "\x1b[80G"},      // the same place, but no longer waiting
      { 5, 78,  5, "\x1b[79G"},
      { 5,  0,  6, "\r\n"},
      { 5,  2,  5, "\x1b[3G"},
      { 5, 70, 20, "\x1b[21;71H"},
  };
  // clang-format on
  const TTerminalCapabilities caps = CapabilitiesOf("xterm-256color");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(79," << c.fromY << ") to (" << c.toX << "," << c.toY << ")");
    std::string out;
    const int length = PlanCursorMove(caps, {79, c.fromY, true}, c.toX, c.toY, &out);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(length, static_cast<int>(out.size()));
  }
}

// With a scrolling region of rows 2 to 22 set, a move up or down that would
// cross one of its edges goes to an absolute row: a line feed at its bottom
// scrolls it, and relative moves stop there. Moves that stay on one side of
// an edge are relative as ever.
TEST(CursorMoves, AMoveAcrossAnEdgeOfTheScrollingRegionIsAbsolute) {
  struct Case {
    const char* term;
    int fromY, toY;
    const char* bytes;
  };
  // clang-format off
  const Case cases[] = {
      {"xterm-256color", 21, 22, "\n"},          // down to the bottom edge
      {"xterm-256color", 22, 23, "\x1b[24d"},    // past it
      {"xterm-256color", 23, 24, "\n"},          // below the region
      {"xterm-256color", 23, 22, "\x1b[A"},      // up into it from below
      {"xterm-256color",  1,  2, "\n"},          // down into it from above
      {"xterm-256color",  2,  1, "\x1b[2d"},     // up past its top edge
      {"xterm-256color", 24,  1, "\x1b[2d"},     // up across the whole region
      {"vt100",          21, 23, "\x1b[24;11H"},
      {"vt100",          24, 20, "\x1b[4A"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.term << " row " << c.fromY << " to " << c.toY);
    const TTerminalCapabilities caps = CapabilitiesOf(c.term);
    std::string out;
    const int length = PlanCursorMove(caps, {10, c.fromY, false, 2, 22}, 10, c.toY, &out);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(length, static_cast<int>(out.size()));
  }
}

}  // namespace
