#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kPatience{10};

// The program in tmux, in a directory of its own with a nil desktop file,
// while the terminal around it changes size.
class ReachableEndToEnd : public TProgramUnderEachTerm {
 protected:
  // Waits until row `row` of the screen holds `text` starting at column
  // `column`, counted in screen cells.
  static bool WaitForAt(TmuxSession& tmux, size_t row, size_t column, const std::string& text) {
    return tmux.WaitFor(
        [&](const std::string&) {
          const std::vector<std::string> lines = tmux.CaptureLines();
          return row < lines.size() && CellsFrom(lines[row], column).rfind(text, 0) == 0;
        },
        kPatience);
  }
  // The part of a captured row from screen column `column` on (the row is
  // UTF-8; every character takes one cell).
  static std::string CellsFrom(const std::string& line, size_t column) {
    size_t i = 0;
    for (size_t cell = 0; cell < column && i < line.size(); ++cell) {
      ++i;
      while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
    }
    return line.substr(i);
  }
};

// The About box (40 by 9) stays centred on the desktop as the terminal grows
// and shrinks under it.
TEST_P(ReachableEndToEnd, TheAboutBoxStaysCentredWhileTheTerminalChangesSize) {
  TmuxSession tmux(Wrapped(), Options());
  ASSERT_TRUE(tmux.Started());
  // Desktop 80 by 23: the box's top row is screen row 1 + 7, from column 20.
  ASSERT_TRUE(WaitForAt(tmux, 8, 20, "╔═[■]════════ Information")) << tmux.Capture();
  ASSERT_TRUE(tmux.Resize(100, 30));
  ASSERT_TRUE(WaitForAt(tmux, 10, 30, "╔═[■]════════ Information")) << tmux.Capture();
  ASSERT_TRUE(tmux.Resize(80, 25));
  ASSERT_TRUE(WaitForAt(tmux, 8, 20, "╔═[■]════════ Information")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
}

// A calendar moved to the right keeps its title bar on a narrowed terminal
// and goes back to its place when the terminal is wide again.
TEST_P(ReachableEndToEnd, AWindowComesInWhenTheTerminalNarrowsAndGoesBackWhenItWidens) {
  TmuxSession tmux(Wrapped(), Options());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("Quillmar.", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  ASSERT_TRUE(tmux.SendKeys({"M-t"}));
  ASSERT_TRUE(tmux.WaitFor("Calculator", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"c"}));
  // The calendar is 22 wide at desktop column 1, row 1: screen row 2.
  ASSERT_TRUE(WaitForAt(tmux, 2, 1, "╔")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"C-F5"}));
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(tmux.SendKeys({"Right"}));
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  ASSERT_TRUE(WaitForAt(tmux, 2, 41, "╔")) << tmux.Capture();
  ASSERT_TRUE(tmux.Resize(50, 25));
  ASSERT_TRUE(WaitForAt(tmux, 2, 28, "╔")) << tmux.Capture();
  EXPECT_NE(CellsFrom(tmux.CaptureLines().at(2), 28).find("Calendar"), std::string::npos);
  ASSERT_TRUE(tmux.Resize(80, 25));
  ASSERT_TRUE(WaitForAt(tmux, 2, 41, "╔")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
}

INSTANTIATE_TEST_SUITE_P(Terms, ReachableEndToEnd, TermsOfTmuxUsers(), TermTestName);

}  // namespace
