/*
 * Drives the real program through tmux and judges it by the screen, its exit code and the terminal
 * modes it leaves behind. A test starts the wrapped command, waits for the About box or an exit
 * line, and then alternates keys with waits, because drawing goes on independently of the test and
 * a key sent too early could meet the wrong view. The wrapper prints "[exit N]" once the program
 * has ended, so modes read after that line are those handed back to the shell.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// The real program in tmux in a directory of its own; each test writes the
// nil desktop file it needs.
class AppEndToEnd : public TProgramUnderEachTerm {
 protected:
  // No desktop file is made in advance, so that one test can start without any.
  AppEndToEnd() : TProgramUnderEachTerm(/*nilDesktop=*/false) {}
};

TEST_P(AppEndToEnd, StartsWithTheAboutBoxAndQuitsWithAltX) {
  WriteNilDesktop();
  TmuxSession tmux(Wrapped(), Options());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("Quillmar.")) << tmux.Capture();
  auto lines = tmux.CaptureLines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_NE(lines[0].find("File  Edit  Search  Tools  Window  General"), std::string::npos);
  EXPECT_NE(lines[8].find("Information"), std::string::npos);
  EXPECT_NE(lines[24].find("F4 New  F3 Open  F2 Save  Alt+F3 Close"), std::string::npos);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(
      tmux.WaitFor([](const std::string& s) { return s.find("Quillmar.") == std::string::npos; }));
  // The clock shows the time of day in the top-right corner and moves on.
  std::string clock = tmux.CaptureLines()[0].substr(71, 8);
  // The eight characters read as hh:mm:ss, which puts the colons at indexes 2 and 5.
  EXPECT_EQ(clock[2], ':');
  EXPECT_EQ(clock[5], ':');
  EXPECT_TRUE(tmux.WaitFor([&](const std::string& s) { return s.substr(71, 8) != clock; },
                           std::chrono::milliseconds(2500)));
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("[exit 0]")) << tmux.Capture();
  // The nil desktop is two bytes long, so a larger file shows that quitting wrote the desktop
  // anew.
  EXPECT_GT(fs::file_size(dir / "QLM.DSK"), 2u);
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
}

TEST_P(AppEndToEnd, TheKeypadTypesAndItsEnterIsEnter) {
  WriteNilDesktop();
  TmuxSession tmux(Wrapped(), Options());
  ASSERT_TRUE(tmux.WaitFor("Quillmar."));
  // In application keypad mode tmux sends the keypad keys as sequences of their own, not as plain
  // digits and Enter, so the steps below exercise their decoding.
  EXPECT_EQ(tmux.Format("#{keypad_flag}"), "1");
  tmux.SendKeys({"KPEnter"});
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) {
    return s.find("Quillmar.") == std::string::npos;
  })) << tmux.Capture();
  tmux.SendKeys({"M-t"});
  ASSERT_TRUE(tmux.WaitFor("Calculator"));
  tmux.SendKeys({"Down", "KPEnter"});
  ASSERT_TRUE(tmux.WaitFor("Calculator ")) << tmux.Capture();
  // Step by step: 12 * 3 = 36, 36 - 6 = 30, 30 / 5 = 6. Dividing before subtracting would give
  // 34.8 instead.
  tmux.SendKeys({"KP1", "KP2", "KP*", "KP3", "KP-", "KP6", "KP/", "KP5", "KPEnter"});
  // (12 * 3 - 6) / 5, read from left to right.
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) {
    // The blanks before the 6 keep the intermediate 36 from matching.
    return s.find("  6 ") != std::string::npos;
  })) << tmux.Capture();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("[exit 0]")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{keypad_flag}"), "0");
}

// Standard output keeps the stream error's text without a line break; standard
// error ends the line and names the missing file where it was looked for,
// with the command that makes the smallest one, so the shell's next line
// starts on its own.
TEST_P(AppEndToEnd, WithoutADesktopFileItEndsWithTheStreamErrorAndSaysWhatIsMissing) {
  TmuxSession::Options options = Options();
  options.width = 240;  // the hint stays on one row
  TmuxSession tmux(Wrapped(), options);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("[exit 1]")) << tmux.Capture();
  const std::vector<std::string> rows = tmux.CaptureLines();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_TRUE(HasLine(tmux, "Error: Cannot initialize stream")) << tmux.Capture();
  // Row 0 holds the error text; the line break that begins the hint puts it on row 1, and its own
  // line end leaves row 2 to the exit line.
  EXPECT_NE(rows[1].find("no QLM.DSK in " + dir.string() + ";"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("printf '\\0\\0' > QLM.DSK"), std::string::npos) << rows[1];
  EXPECT_EQ(rows[2].rfind("[exit 1]", 0), 0u) << rows[2];
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_FALSE(fs::exists(dir / "QLM.DSK"));

  // With standard error sent to a file, nothing breaks the line after the error text, and the exit
  // line follows it directly.
  TmuxSession split(Wrapped("exec 2>stderr.txt; "), options);
  ASSERT_TRUE(split.WaitFor("Error: Cannot initialize stream[exit 1]")) << split.Capture();
  const std::string hint = FileBytes(dir / "stderr.txt");
  EXPECT_EQ(hint.rfind("\nquillmar: there is no QLM.DSK in ", 0), 0u) << hint;
  EXPECT_FALSE(fs::exists(dir / "QLM.DSK"));
}

TEST_P(AppEndToEnd, TheDosShellReturnsToARedrawnScreen) {
  WriteNilDesktop();
  TmuxSession::Options options = Options();
  options.environment.push_back({"SHELL", "/bin/sh"});
  TmuxSession tmux(Wrapped(), options);
  ASSERT_TRUE(tmux.WaitFor("Quillmar."));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(
      tmux.WaitFor([](const std::string& s) { return s.find("Quillmar.") == std::string::npos; }));
  tmux.SendKeys({"M-f"});
  ASSERT_TRUE(tmux.WaitFor("DOS shell"));
  tmux.SendKeys({"d"});
  ASSERT_TRUE(tmux.WaitFor("Type EXIT to return...")) << tmux.Capture();
  tmux.SendLiteral("echo shell-ran; exit");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("F4 New  F3 Open")) << tmux.Capture();
  // Both the typed command and its output contain this word, so finding neither shows that the
  // redraw covered what the shell left.
  EXPECT_EQ(tmux.Capture().find("shell-ran"), std::string::npos);
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("[exit 0]"));
}

TEST_P(AppEndToEnd, SigtermGivesTheTerminalBack) {
  WriteNilDesktop();
  TmuxSession tmux(Wrapped(), Options());
  ASSERT_TRUE(tmux.WaitFor("Quillmar."));
  // Checked first, since the 0 expected after the signal would prove nothing if the alternate
  // screen had never been on.
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  pid_t program = ProgramPid(tmux);
  // The test must stop here without a real process id: kill with 0 signals the caller's own
  // process group, and with -1 every process it may reach.
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGTERM), 0);
  // 143 is 128 + 15, the status by which shells report an end by SIGTERM.
  ASSERT_TRUE(tmux.WaitFor("[exit 143]")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
}

INSTANTIATE_TEST_SUITE_P(Terms, AppEndToEnd, TermsOfTmuxUsers(), TermTestName);

}  // namespace
