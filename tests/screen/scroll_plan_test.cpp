// Which band of rows to scroll, from what the terminal shows and the screen
// wanted: a grid is rows of letters, one value a cell.
#include "platform/screen/scroll_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Joins the rows end to end with no separator, so the cell at column x of row y lands at y * width
// + x. This only holds if every row has the same length.
std::vector<uint32_t> Cells(const std::vector<std::string>& rows) {
  std::vector<uint32_t> cells;
  for (const std::string& row : rows)
    for (char c : row) cells.push_back(static_cast<uint8_t>(c));
  return cells;
}

TEST(ScrollPlan, TheBandThatLinesTheRowsUp) {
  struct Case {
    const char* what;
    std::vector<std::string> shown, wanted;
    // Fields a case leaves out keep their defaults. The third and fourth cases share their grids
    // and the costs 4 and 56; only the added 1 and 5, the band's own top and bottom, turn no
    // scroll into a scroll.
    TScrollCosts costs;
    // Rows count from 0 and bottom is included. Within the band, wanted row y matches shown row y
    // + shift where the text survives: with {1, 5, 1}, wanted row 1 is shown row 2, and with {0,
    // 5, -2}, wanted row 2 is shown row 0.
    TScrollBand band;
  };
  // clang-format off
  const Case cases[] = {
      {"text moved up a line between a fixed top and bottom",
       {"==========", "abcdefghij", "bcdefghija", "cdefghijab", "defghijabc", "efghijabcd", "=========="},
       {"==========", "bcdefghija", "cdefghijab", "defghijabc", "efghijabcd", "fghijabcde", "=========="},
       {4}, {1, 5, 1}},
      {"text moved down two lines",
       {"abcdefghij", "bcdefghija", "cdefghijab", "defghijabc", "efghijabcd", "fghijabcde"},
       {"zzzzzzzzzz", "yyyyyyyyyy", "abcdefghij", "bcdefghija", "cdefghijab", "defghijabc"},
       {4}, {0, 5, -2}},
      {"a scroll that saves less than it costs",
       {"==========", "abcdefghij", "bcdefghija", "cdefghijab", "defghijabc", "efghijabcd", "=========="},
       {"==========", "bcdefghija", "cdefghijab", "defghijabc", "efghijabcd", "fghijabcde", "=========="},
       {4, 56}, {}},
      {"the same, where the band's region is set already",
       {"==========", "abcdefghij", "bcdefghija", "cdefghijab", "defghijabc", "efghijabcd", "=========="},
       {"==========", "bcdefghija", "cdefghijab", "defghijabc", "efghijabcd", "fghijabcde", "=========="},
       {4, 56, 1, 5}, {1, 5, 1}},
      {"only two rows changed",
       {"abcdefghij", "bcdefghija", "cdefghijab", "defghijabc"},
       {"bcdefghija", "abcdefghij", "cdefghijab", "defghijabc"},
       {}, {}},
      {"rows changed but none lines up",
       {"abcdefghij", "bcdefghija", "cdefghijab", "defghijabc"},
       {"kkkkkkkkkk", "llllllllll", "mmmmmmmmmm", "nnnnnnnnnn"},
       {}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> shown = Cells(c.shown), wanted = Cells(c.wanted);
    // The size comes from the shown grid alone, so it needs at least one row, and the wanted grid
    // must match it.
    const int width = static_cast<int>(c.shown[0].size());
    const int height = static_cast<int>(c.shown.size());
    // One blank per row, not per cell.
    const std::vector<uint32_t> comeIn(height, ' ');
    const TScrollBand band =
        PlanScroll(shown.data(), wanted.data(), comeIn.data(), width, height, c.costs);
    EXPECT_EQ(band.top, c.band.top);
    EXPECT_EQ(band.bottom, c.band.bottom);
    EXPECT_EQ(band.shift, c.band.shift);
  }
}

}  // namespace
