// Search/Replace driven through a real terminal: a file opened from the Open
// dialog, "cat" replaced by "dog" with Replace all and the question answered
// Yes, No and Cancel, the question standing clear of the found text, and the
// result on the screen and, after F2, on disk beside its backup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// A slow machine running the whole suite in parallel still gets there.
constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(15);

bool StartsWith(const std::string& row, const std::string& start) {
  return row.compare(0, start.size(), start) == 0;
}

// The program run in tmux in a short-named directory of its own that holds a
// nil desktop file.
class ReplaceEndToEnd : public TProgramUnderEachTerm {
 protected:
  // Waits until `predicate` holds for the screen's rows.
  static bool WaitForRows(TmuxSession& tmux,
                          const std::function<bool(const std::vector<std::string>&)>& predicate) {
    return tmux.WaitFor([&](const std::string&) { return predicate(tmux.CaptureLines()); },
                        kPatience);
  }
  static bool RowHas(const std::vector<std::string>& rows, size_t row, const std::string& text) {
    return row < rows.size() && rows[row].find(text) != std::string::npos;
  }
  // The screen row of the replace question's title, or -1 when none is shown.
  static int QuestionTop(const std::vector<std::string>& rows) {
    for (size_t y = 0; y + 2 < rows.size(); ++y) {
      if (rows[y].find(" Information ") != std::string::npos &&
          rows[y + 2].find("Replace this occurence?") != std::string::npos)
        return static_cast<int>(y);
    }
    return -1;
  }
};

TEST_P(ReplaceEndToEnd, ReplaceAllAnsweredYesNoAndCancelChangesTheScreenAndTheFile) {
  // "cat" on lines 0, 1, 12 and 13 of the text: screen rows 2, 3, 14 and 15.
  std::string original;
  for (int line = 0; line < 14; ++line) {
    const bool cat = line == 0 || line == 1 || line == 12 || line == 13;
    original += (cat ? "cat " : "hay ") + std::to_string(line) + "\r\n";
  }
  std::ofstream(dir / "pets.txt", std::ios::binary) << original;

  TmuxSession tmux(Program(), Options());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("Quillmar.", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  ASSERT_NO_FATAL_FAILURE(EnterInTheOpenDialog(tmux, "pets.txt"));
  ASSERT_TRUE(WaitForRows(tmux, [](const auto& rows) {
    return RowHas(rows, 2, "║cat 0 ") && RowHas(rows, 15, "║cat 13 ");
  })) << tmux.Capture();

  // Search/Replace: the dialog opens on the text to find.
  ASSERT_TRUE(tmux.SendKeys({"M-s"}));
  ASSERT_TRUE(tmux.WaitFor("Replace...", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"r"}));
  ASSERT_TRUE(tmux.WaitFor(" Replace ", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor("Text to find", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendLiteral("cat"));
  ASSERT_TRUE(tmux.SendKeys({"M-n"}));
  ASSERT_TRUE(tmux.SendLiteral("dog"));
  ASSERT_TRUE(tmux.SendKeys({"M-r"}));
  ASSERT_TRUE(tmux.WaitFor("[X] Replace all", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor("[X] Prompt on replace", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));

  // The first "cat", on row 2: the question stands at the bottom, rows 15 to 21.
  ASSERT_TRUE(WaitForRows(tmux, [](const auto& rows) { return QuestionTop(rows) == 15; }))
      << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"y"}));
  // Replaced; the second, on row 3, is asked about at the bottom again.
  ASSERT_TRUE(WaitForRows(tmux, [](const auto& rows) {
    return RowHas(rows, 2, "║dog 0 ") && QuestionTop(rows) == 15;
  })) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"n"}));
  // The third, on row 14, below the top box and its shadow: asked at the top.
  ASSERT_TRUE(WaitForRows(tmux, [](const auto& rows) { return QuestionTop(rows) == 2; }))
      << tmux.Capture();
  // Cancel, the third button, ends the run.
  ASSERT_TRUE(tmux.SendKeys({"Tab", "Tab", "Enter"}));
  ASSERT_TRUE(WaitForRows(tmux, [](const auto& rows) { return QuestionTop(rows) < 0; }))
      << tmux.Capture();

  const std::vector<std::string> rows = tmux.CaptureLines();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_TRUE(StartsWith(rows[2], "║dog 0 ")) << rows[2];
  EXPECT_TRUE(StartsWith(rows[3], "║cat 1 ")) << rows[3];
  EXPECT_TRUE(StartsWith(rows[14], "║cat 12 ")) << rows[14];
  EXPECT_TRUE(StartsWith(rows[15], "║cat 13 ")) << rows[15];
  // The modified mark, and the cursor after the "cat" left by Cancel: line 13,
  // column 4.
  EXPECT_TRUE(StartsWith(rows[23], "╚═☼")) << rows[23];
  EXPECT_NE(rows[23].find(" 13:4 "), std::string::npos) << rows[23];
  EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y}"), "4,14");
  EXPECT_EQ(FileBytes(dir / "pets.txt"), original) << "nothing is written before F2";

  std::string expected = original;
  expected.replace(0, 3, "dog");
  ASSERT_TRUE(tmux.SendKeys({"F2"}));
  ASSERT_TRUE(tmux.WaitFor(
      [&](const std::string&) { return FileBytes(dir / "pets.txt") == expected; }, kPatience))
      << FileBytes(dir / "pets.txt");
  EXPECT_EQ(FileBytes(dir / "pets.BAK"), original);

  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitForExit(kPatience)) << tmux.Capture();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  EXPECT_EQ(FileBytes(dir / "pets.txt"), expected);
}

INSTANTIATE_TEST_SUITE_P(Terms, ReplaceEndToEnd, TermsOfTmuxUsers(), TermTestName);

}  // namespace
