// Files as a POSIX system has them, through a real terminal in a UTF-8
// locale: an LF file shown as its lines and saved with its LFs, and files
// too large to edit refused with their sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/message_text.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(15);

bool StartsWith(const std::string& row, const std::string& start) {
  return row.compare(0, start.size(), start) == 0;
}

// Lines of `width` letters and an LF, `lines` of them.
std::string LFLines(int lines, int width) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += std::string(width, static_cast<char>('a' + i % 26)) + "\n";
  return text;
}

using TextFilesEndToEnd = TProgramFixture;

TEST_F(TextFilesEndToEnd, AnLFFileShowsItsLinesAndKeepsItsLFsAfterAnEditAndASave) {
  const std::string original = "one\ntwo\nthree\n";
  Write("notes.txt", original);
  TmuxSession tmux(Program() + " notes.txt", Utf8Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_TRUE(WaitForRow(tmux, 1, " " + (dir / "notes.txt").string() + " ")) << tmux.Capture();
  const std::vector<std::string> opened = tmux.CaptureLines();
  EXPECT_TRUE(StartsWith(opened[2], "║one ")) << opened[2];
  EXPECT_TRUE(StartsWith(opened[3], "║two ")) << opened[3];
  EXPECT_TRUE(StartsWith(opened[4], "║three ")) << opened[4];
  EXPECT_TRUE(StartsWith(opened[5], "║ ")) << opened[5];
  EXPECT_TRUE(StartsWith(opened[23], "╚══════ 1:1 ")) << opened[23];

  // End goes to the end of the line, not past its line break; a new line
  // goes in after the second.
  ASSERT_TRUE(tmux.SendKeys({"End"}));
  ASSERT_TRUE(tmux.SendLiteral("!"));
  ASSERT_TRUE(tmux.SendKeys({"Down", "End", "Enter"}));
  ASSERT_TRUE(tmux.SendLiteral("2b"));
  ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 3:3 ")) << tmux.Capture();
  EXPECT_TRUE(StartsWith(tmux.CaptureLines()[2], "║one! ")) << tmux.Capture();
  EXPECT_TRUE(StartsWith(tmux.CaptureLines()[4], "║2b ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"F2"}));
  ASSERT_TRUE(WaitForRow(tmux, 23, "╚══════ 3:3 ")) << tmux.Capture();
  EXPECT_EQ(FileBytes(dir / "notes.txt"), "one!\ntwo\n2b\nthree\n");
  EXPECT_EQ(FileBytes(dir / "notes.BAK"), original);
}

TEST_F(TextFilesEndToEnd, AFileTooLargeToEditIsRefusedWithItsSize) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* sizes;
  };
  const Case cases[] = {
      {"big.txt", LFLines(1000, 124), "125,000 bytes"},
      {"lines.txt", LFLines(2000, 31), "66,000 bytes with its LFs as CR LF"},
  };
  for (const Case& c : cases) Write(c.name, c.bytes);
  TmuxSession tmux(Program(), Utf8Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(EnterInTheOpenDialog(tmux, c.name));
    const std::string message = "File " + (dir / c.name).string() + " is too large to edit (" +
                                c.sizes + "; the limit is 65,520).";
    ASSERT_TRUE(WaitForMessage(tmux, message)) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"Enter"}));
    ASSERT_TRUE(tmux.WaitFor(
        [&](const std::string&) { return MessageText(tmux.CaptureLines()).empty(); }, kPatience))
        << tmux.Capture();
    // No window was opened for it.
    EXPECT_EQ(tmux.Capture().find(c.name), std::string::npos) << tmux.Capture();
  }
}

}  // namespace
