// UTF-8 text through a real terminal in a UTF-8 locale: a file of wide
// characters shown as itself with the indicator counting cells, typed and
// pasted characters saved as UTF-8, a file name past ASCII typed into Open,
// and a Latin-1 file shown a glyph a byte and written back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

bool StartsWith(const std::string& row, const std::string& start) {
  return row.compare(0, start.size(), start) == 0;
}

using Utf8EndToEnd = TProgramFixture;

TEST_F(Utf8EndToEnd, WideCharactersShowAsThemselvesAndTypedAndPastedOnesAreSavedAsUtf8) {
  Write("wide.txt", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\nnext\n");  // café 日本
  TmuxSession tmux(Program() + " wide.txt", Utf8Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_TRUE(WaitForRow(tmux, 1, "wide.txt")) << tmux.Capture();
  EXPECT_TRUE(StartsWith(tmux.CaptureLines()[2], "║caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC "))
      << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"End"}));
  ASSERT_TRUE(WaitForRow(tmux, 23, " 1:10 ")) << tmux.Capture();

  // A typed é, then a paste of é日😀, both at the line's end.
  ASSERT_TRUE(tmux.SendLiteral("\xC3\xA9"));
  ASSERT_TRUE(WaitForRow(tmux, 23, " 1:11 ")) << tmux.Capture();
  ASSERT_TRUE(tmux.Run({"set-buffer", "--", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"}).Ok());
  ASSERT_TRUE(tmux.Run({"paste-buffer", "-p", "-t", "qm"}).Ok());
  ASSERT_TRUE(WaitForRow(tmux, 23, " 1:16 ")) << tmux.Capture();
  EXPECT_TRUE(StartsWith(tmux.CaptureLines()[2],
                         "║caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xC3\xA9\xC3\xA9\xE6\x97\xA5"))
      << tmux.Capture();
  // Backspace takes the emoji whole.
  ASSERT_TRUE(tmux.SendKeys({"BSpace"}));
  ASSERT_TRUE(WaitForRow(tmux, 23, " 1:14 ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"F2"}));
  ASSERT_TRUE(WaitForRow(tmux, 23, "╚══════ 1:14 ")) << tmux.Capture();
  EXPECT_EQ(FileBytes(dir / "wide.txt"),
            "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xC3\xA9\xC3\xA9\xE6\x97\xA5\nnext\n");
}

TEST_F(Utf8EndToEnd, AFileNamePastAsciiTypedIntoOpenOpensIt) {
  Write("caf\xC3\xA9.txt", "hello\n");
  TmuxSession tmux(Program(), Utf8Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_NO_FATAL_FAILURE(EnterInTheOpenDialog(tmux, "caf\xC3\xA9.txt"));
  ASSERT_TRUE(WaitForRow(tmux, 1, "caf\xC3\xA9.txt")) << tmux.Capture();
  EXPECT_TRUE(StartsWith(tmux.CaptureLines()[2], "║hello ")) << tmux.Capture();
}

TEST_F(Utf8EndToEnd, ALatin1FileShowsAGlyphAByteAndIsWrittenBackAsItWas) {
  const std::string original = "caf\xE9\nna\xEFve\n";  // Latin-1 é and ï
  Write("latin1.txt", original);
  TmuxSession tmux(Program() + " latin1.txt", Utf8Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_TRUE(WaitForRow(tmux, 1, "latin1.txt")) << tmux.Capture();
  const std::vector<std::string> opened = tmux.CaptureLines();
  EXPECT_TRUE(StartsWith(opened[2], "║caf\xCE\x98 ")) << tmux.Capture();       // Θ
  EXPECT_TRUE(StartsWith(opened[3], "║na\xE2\x88\xA9ve ")) << tmux.Capture();  // ∩
  ASSERT_TRUE(tmux.SendKeys({"End"}));
  ASSERT_TRUE(WaitForRow(tmux, 23, " 1:5 ")) << tmux.Capture();
  // An edit away from the Latin-1 bytes; everything else is written back.
  ASSERT_TRUE(tmux.SendKeys({"C-PageDown"}));
  ASSERT_TRUE(tmux.SendLiteral("z"));
  ASSERT_TRUE(WaitForRow(tmux, 23, " 3:2 ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"F2"}));
  ASSERT_TRUE(WaitForRow(tmux, 23, "╚══════ 3:2 ")) << tmux.Capture();
  EXPECT_EQ(FileBytes(dir / "latin1.txt"), original + "z");
  EXPECT_EQ(FileBytes(dir / "latin1.BAK"), original);
}

}  // namespace
