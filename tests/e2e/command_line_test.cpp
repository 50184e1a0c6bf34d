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

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kPatience{10};

// The real program started from a shell line in tmux, in a directory of its
// own (kept short, so that a full path fits a window title).
class CommandLineEndToEnd : public TProgramUnderEachTerm {
 protected:
  CommandLineEndToEnd() : TProgramUnderEachTerm(/*nilDesktop=*/false) {}

  // `line` run by a shell in the pane, with "quillmar" standing for the
  // program; the pane then shows "[exit N]" and stays open.
  static std::string Shell(const std::string& line) {
    std::string expanded;
    const std::string name = "quillmar";
    for (size_t i = 0; i < line.size();) {
      if (line.compare(i, name.size(), name) == 0) {
        expanded += Program();
        i += name.size();
      } else {
        expanded += line[i++];
      }
    }
    return "/bin/sh -c " + TmuxSession::ShellQuote(expanded + "; exec sleep 60");
  }
};

// --help, --version and an unknown option: what reaches each stream and the
// exit code, with the terminal left in its modes and no desktop file looked
// for (none is there, which would end a start with exit code 1).
TEST_P(CommandLineEndToEnd, HelpVersionAndAnUnknownOptionPrintAndEndWithoutStarting) {
  struct Case {
    const char* argument;
    int exitCode;
    // The terminal's first rows: standard output, then the exit line.
    std::vector<std::string> firstLines;
    // Standard error begins with it, and holds nothing more when it is empty.
    std::string standardErrorStart;
  };
  const Case cases[] = {
      {"--help", 0, {"Usage: quillmar [FILE]...", "       quillmar --help | --version"}, ""},
      {"-h", 0, {"Usage: quillmar [FILE]..."}, ""},
      {"--version", 0, {"quillmar 0.1.0", "[exit 0]"}, ""},
      {"--colour",
       2,
       {"[exit 2]"},
       "quillmar: unknown option '--colour'\nUsage: quillmar [FILE]...\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    fs::remove(dir / "err");
    TmuxSession tmux(Shell(std::string("quillmar ") + c.argument + " 2> err; echo \"[exit $?]\""),
                     Options(60));
    ASSERT_TRUE(tmux.Started());
    const std::string exitLine = "[exit " + std::to_string(c.exitCode) + "]";
    ASSERT_TRUE(tmux.WaitFor(exitLine, kPatience)) << tmux.Capture();
    const std::vector<std::string> lines = tmux.CaptureLines();
    for (size_t i = 0; i < c.firstLines.size(); ++i) {
      ASSERT_LT(i, lines.size());
      EXPECT_EQ(lines[i].substr(0, lines[i].find_last_not_of(' ') + 1), c.firstLines[i]);
    }
    const std::string standardError = FileBytes(dir / "err");
    if (c.standardErrorStart.empty()) {
      EXPECT_EQ(standardError, "");
    } else {
      EXPECT_EQ(standardError.substr(0, c.standardErrorStart.size()), c.standardErrorStart);
    }
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"err"});
  }
}

// The help names the keys to start with, the desktop file and the exit codes.
TEST_P(CommandLineEndToEnd, TheHelpTellsTheFirstKeysTheDesktopFileAndTheExitCodes) {
  TmuxSession tmux(Shell("quillmar --help > out; echo \"[exit $?]\""), Options());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
  const std::string help = FileBytes(dir / "out");
  for (const char* part :
       {"  Enter      close the About box shown at start\n",
        "  Alt+X      quit, saving the desktop\n", "QLM.DSK", "  printf '\\000\\000' > QLM.DSK\n",
        "Exit codes: 0 after a normal quit"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

// Standard input from /dev/null or standard output into a pipe: one line on
// standard error, exit code 2, nothing drawn and the desktop file untouched.
TEST_P(CommandLineEndToEnd, WithoutATerminalItSaysSoAndTouchesNothing) {
  const char* lines[] = {
      "quillmar notes.txt < /dev/null 2> err; echo \"[exit $?]\"",
      "(quillmar notes.txt 2> err; echo \"[exit $?]\") | cat",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteNilDesktop();
    const auto stamp = fs::last_write_time(dir / "QLM.DSK");
    TmuxSession tmux(Shell(line), Options());
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitFor("[exit 2]", kPatience)) << tmux.Capture();
    EXPECT_EQ(FileBytes(dir / "err"), "quillmar: standard input and output must be a terminal\n");
    EXPECT_EQ(tmux.CaptureLines().at(0).rfind("[exit 2]", 0), 0u) << tmux.Capture();
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(FileBytes(dir / "QLM.DSK"), std::string("\0\0", 2));
    EXPECT_EQ(fs::last_write_time(dir / "QLM.DSK"), stamp);
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"QLM.DSK", "err"}));
  }
}

// Two names: a file that is there and one that is not yet. Both open, the
// later in front; F2 creates the new one.
TEST_P(CommandLineEndToEnd, FilesNamedOnTheCommandLineShowInTheirWindows) {
  WriteNilDesktop();
  std::ofstream(dir / "notes.txt", std::ios::binary) << "Hello from the command line\r\n";
  TmuxSession tmux(Shell("quillmar notes.txt new.txt; echo \"[exit $?]\""), Options());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("Quillmar.", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  const std::string newPath = (dir / "new.txt").string();
  const std::string notesPath = (dir / "notes.txt").string();
  ASSERT_TRUE(tmux.WaitFor(
      [&](const std::string& s) {
        return s.find("Quillmar.") == std::string::npos && s.find(newPath) != std::string::npos;
      },
      kPatience))
      << tmux.Capture();
  EXPECT_NE(tmux.CaptureLines().at(1).find(" " + newPath + " "), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "new.txt"));
  ASSERT_TRUE(tmux.SendKeys({"F2"}));
  ASSERT_TRUE(
      tmux.WaitFor([&](const std::string&) { return fs::exists(dir / "new.txt"); }, kPatience));
  EXPECT_EQ(FileBytes(dir / "new.txt"), "");
  ASSERT_TRUE(tmux.SendKeys({"F6"}));
  ASSERT_TRUE(tmux.WaitFor(
      [&](const std::string&) {
        const std::vector<std::string> rows = tmux.CaptureLines();
        return rows.size() > 2 && rows[1].find(" " + notesPath + " ") != std::string::npos &&
               rows[2].find("Hello from the command line") != std::string::npos;
      },
      kPatience))
      << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
  EXPECT_EQ(FileBytes(dir / "notes.txt"), "Hello from the command line\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terms, CommandLineEndToEnd, TermsOfTmuxUsers(), TermTestName);

}  // namespace
