// The edit windows driven through a real terminal: files opened from the Open
// dialog, typed into, saved with their backups and brought back by the
// desktop file; the save questions of Alt+F3 and Alt+X; a name that names no
// file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/message_text.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// A slow machine running the whole suite in parallel still gets there.
constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(15);

bool StartsWith(const std::string& row, const std::string& start) {
  return row.compare(0, start.size(), start) == 0;
}

// The program run in tmux in a directory of its own, which starts with a nil
// desktop file. The directory's name is kept short so that a full path in a
// window title fits the frame.
class EditorEndToEnd : public TProgramUnderEachTerm {
 protected:
  static bool WaitForNoMessage(TmuxSession& tmux) {
    return tmux.WaitFor(
        [&](const std::string&) { return MessageText(tmux.CaptureLines()).empty(); }, kPatience);
  }
};

TEST_P(EditorEndToEnd, AFileOpenedTypedIntoAndSavedKeepsItsBackupAndComesBackWithItsSelection) {
  std::ofstream(dir / "notes.txt", std::ios::binary) << "one\r\ntwo\r\n";
  const std::string path = (dir / "notes.txt").string();
  {
    TmuxSession tmux(Program(), Options());
    ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
    ASSERT_NO_FATAL_FAILURE(EnterInTheOpenDialog(tmux, "notes.txt"));
    ASSERT_TRUE(WaitForRow(tmux, 1, " " + path + " ")) << tmux.Capture();
    const std::vector<std::string> opened = tmux.CaptureLines();
    EXPECT_TRUE(StartsWith(opened[2], "║one ")) << opened[2];
    EXPECT_TRUE(StartsWith(opened[3], "║two ")) << opened[3];
    EXPECT_TRUE(StartsWith(opened[23], "╚══════ 1:1 ")) << opened[23];

    // A line in front, and "!" after "two" selected backwards.
    ASSERT_TRUE(tmux.SendLiteral("zero"));
    ASSERT_TRUE(tmux.SendKeys({"Enter", "Down", "End"}));
    ASSERT_TRUE(tmux.SendLiteral("!"));
    ASSERT_TRUE(tmux.SendKeys({"S-Left"}));
    // The indicator shows the modified mark until the text is saved.
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 3:4 ")) << tmux.Capture();
    EXPECT_TRUE(StartsWith(tmux.CaptureLines()[4], "║two! ")) << tmux.CaptureLines()[4];
    ASSERT_TRUE(tmux.SendKeys({"F2"}));
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚══════ 3:4 ")) << tmux.Capture();
    EXPECT_EQ(FileBytes(dir / "notes.txt"), "zero\r\none\r\ntwo!\r\n");
    EXPECT_EQ(FileBytes(dir / "notes.BAK"), "one\r\ntwo\r\n");

    // Saved, it quits without a question.
    ASSERT_TRUE(tmux.SendKeys({"M-x"}));
    ASSERT_TRUE(tmux.WaitForExit(kPatience)) << tmux.Capture();
    EXPECT_EQ(tmux.ExitStatus(), 0);
  }
  EXPECT_EQ(FileBytes(dir / "notes.txt"), "zero\r\none\r\ntwo!\r\n");
  EXPECT_EQ(FileBytes(dir / "notes.BAK"), "one\r\ntwo\r\n");
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"QLM.DSK", "notes.BAK", "notes.txt"}));

  // The next start reads the file again and puts the cursor and the selection
  // back: the cursor before the "!", which a typed character then replaces.
  TmuxSession tmux(Program(), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  const std::vector<std::string> lines = tmux.CaptureLines();
  EXPECT_NE(lines[1].find(" " + path + " "), std::string::npos) << tmux.Capture();
  EXPECT_TRUE(StartsWith(lines[2], "║zero ")) << lines[2];
  EXPECT_TRUE(StartsWith(lines[3], "║one ")) << lines[3];
  EXPECT_TRUE(StartsWith(lines[4], "║two! ")) << lines[4];
  EXPECT_NE(lines[23].find("╚══════ 3:4 "), std::string::npos) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForFormat(
      "#{cursor_x},#{cursor_y}", [](const std::string& at) { return at == "4,4"; }, kPatience))
      << tmux.Format("#{cursor_x},#{cursor_y}");
  ASSERT_TRUE(tmux.SendLiteral("?"));
  ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 3:5 ")) << tmux.Capture();
  EXPECT_TRUE(StartsWith(tmux.CaptureLines()[4], "║two? ")) << tmux.CaptureLines()[4];

  // Quitting asks about the changed text; No leaves the file as saved.
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(WaitForMessage(tmux, path + " has been modified. Save?")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"n"}));
  ASSERT_TRUE(tmux.WaitForExit(kPatience)) << tmux.Capture();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  EXPECT_EQ(FileBytes(dir / "notes.txt"), "zero\r\none\r\ntwo!\r\n");
  EXPECT_EQ(FileBytes(dir / "notes.BAK"), "one\r\ntwo\r\n");
}

TEST_P(EditorEndToEnd, AChangedUntitledTextIsAskedAboutOnCloseAndOnQuit) {
  TmuxSession tmux(Program(), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  auto desktopShows = [](const std::string& row) {
    return row.find("═") == std::string::npos && row.find("░░░░░░░░░░") != std::string::npos;
  };

  ASSERT_TRUE(tmux.SendKeys({"F4"}));
  ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendLiteral("hello"));
  ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:6 ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"M-F3"}));
  ASSERT_TRUE(WaitForMessage(tmux, "Save untitled file?")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"n"}));
  ASSERT_TRUE(tmux.WaitFor([&](const std::string&) { return desktopShows(tmux.CaptureLines()[1]); },
                           kPatience))
      << "No should close the window; screen:\n"
      << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("hello"), std::string::npos);

  ASSERT_TRUE(tmux.SendKeys({"F4"}));
  ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendLiteral("world"));
  ASSERT_TRUE(WaitForRow(tmux, 2, "║world ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(WaitForMessage(tmux, "Save untitled file?")) << tmux.Capture();
  // Esc is Cancel: the program goes on, the window and its text with it.
  ASSERT_TRUE(tmux.SendKeys({"Escape"}));
  ASSERT_TRUE(WaitForNoMessage(tmux)) << tmux.Capture();
  EXPECT_FALSE(tmux.PaneDead());
  ASSERT_TRUE(tmux.SendLiteral("!"));
  ASSERT_TRUE(WaitForRow(tmux, 2, "║world! ")) << tmux.Capture();
  EXPECT_NE(tmux.CaptureLines()[1].find(" Untitled "), std::string::npos);

  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(WaitForMessage(tmux, "Save untitled file?")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"n"}));
  ASSERT_TRUE(tmux.WaitForExit(kPatience)) << tmux.Capture();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  // Nothing was saved: only the desktop file is there.
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"QLM.DSK"});
}

TEST_P(EditorEndToEnd, ANameThatNamesNoFileIsReportedAndOpensNoWindow) {
  TmuxSession tmux(Program(), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_NO_FATAL_FAILURE(EnterInTheOpenDialog(tmux, "missing.txt"));
  const std::string path = (dir / "missing.txt").string();
  ASSERT_TRUE(WaitForMessage(tmux, "Error reading file " + path + ".")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find(" Open file "), std::string::npos);
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  ASSERT_TRUE(WaitForNoMessage(tmux)) << tmux.Capture();
  // Only the desktop's pattern between the menu bar and the status line.
  const std::vector<std::string> lines = tmux.CaptureLines();
  ASSERT_EQ(lines.size(), 25u);
  std::string pattern;
  for (int i = 0; i < 80; ++i) pattern += "░";
  for (size_t row = 1; row < 24; ++row) EXPECT_EQ(lines[row], pattern) << "row " << row;
  EXPECT_FALSE(fs::exists(dir / "missing.txt"));

  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitForExit(kPatience)) << tmux.Capture();
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terms, EditorEndToEnd, TermsOfTmuxUsers(), TermTestName);

}  // namespace
