// The terminal as the program takes it and gives it back, seen from outside
// in tmux: where the shell's next line goes, a console without an alternate
// screen, the raw bytes of the Alt setting and of a Latin-1 locale, and the
// same screens whichever TERM a tmux user has set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(15);

// The rows without the clock, which may tick between two captures, and
// without trailing blanks.
std::vector<std::string> WithoutClock(std::vector<std::string> rows) {
  static const std::regex clock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
  if (!rows.empty()) rows[0] = std::regex_replace(rows[0], clock, "--:--:--");
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

// The pane's shell waits for a line before it starts the program, so that
// everything the program writes can be collected from its first byte.
class TerminalSessionTest : public TProgramUnderEachTerm {
 protected:
  // Starts the program under `prefix` once its pane's output goes to a file.
  std::unique_ptr<TmuxSession> StartCollected(const std::string& prefix,
                                              const TmuxSession::Options& options) {
    auto tmux = std::make_unique<TmuxSession>(Wrapped("read ready; " + prefix), options);
    EXPECT_TRUE(tmux->Started());
    const std::string raw = (dir / "raw").string();
    EXPECT_TRUE(tmux->Run({"pipe-pane", "-t", "qm", "cat > " + TmuxSession::ShellQuote(raw)}).Ok());
    EXPECT_TRUE(tmux->SendKeys({"Enter"}));
    return tmux;
  }
  // Everything the pane received, once the shell has reported the exit.
  std::string Collected() const {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (bytes.find("[exit ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      bytes = FileBytes(dir / "raw");
    }
    return bytes;
  }
  static void QuitAndWaitForTheShell(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.SendKeys({"M-x"}));
    ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
  }
};

// The shell's output before the program stays, and its next line is the one
// after it: the cursor the terminal saved on entering the alternate screen
// is where the shell left it.
TEST_P(TerminalSessionTest, TheShellsNextLineFollowsWhatItHadWritten) {
  TmuxSession tmux(Wrapped("seq 1 12; "), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_NO_FATAL_FAILURE(QuitAndWaitForTheShell(tmux));
  const std::vector<std::string> rows = WithoutClock(tmux.CaptureLines());
  ASSERT_GE(rows.size(), 13u);
  for (int line = 1; line <= 12; ++line) EXPECT_EQ(rows[line - 1], std::to_string(line));
  EXPECT_EQ(rows[12], "[exit 0]");
}

// Alt is asked to come as Esc before anything is drawn, and the terminal's
// own setting is put back after the last of it.
TEST_P(TerminalSessionTest, TheAltSettingIsSavedSetAndGivenBack) {
  auto tmux = StartCollected("", Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(*tmux));
  ASSERT_NO_FATAL_FAILURE(QuitAndWaitForTheShell(*tmux));
  const std::string raw = Collected();
  const size_t set = raw.find("\x1b[?1036s\x1b[?1036h");
  ASSERT_NE(set, std::string::npos);
  EXPECT_LT(set, raw.find("Quillmar."));
  const size_t back = raw.rfind("\x1b[?1036r");
  ASSERT_NE(back, std::string::npos);
  EXPECT_GT(back, raw.rfind("\x1b[?1049l")) << "with the rest of the terminal, at the end";
  EXPECT_GT(back, raw.rfind("\x1b[?1036h"));
}

// In a Latin-1 locale the screen comes in Latin-1: a letter of a text as its
// Latin-1 byte, frames from the terminal's line-drawing set, and no UTF-8.
TEST_P(TerminalSessionTest, ALatin1LocaleGetsNoUtf8) {
  const fs::path locales = dir / "locales";
  fs::create_directories(locales);
  const std::string make = "localedef -i en_US -f ISO-8859-1 " +
                           TmuxSession::ShellQuote((locales / "en_US.ISO-8859-1").string()) +
                           " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a Latin-1 locale";
  std::ofstream(dir / "menu.txt", std::ios::binary) << "caf\x82 cr\x8Ame\r\n";  // café crème
  TmuxSession::Options options = Options();
  options.environment = {{"LOCPATH", locales.string()}, {"LC_ALL", "en_US.ISO-8859-1"}};
  auto tmux = StartCollected("", options);
  ASSERT_TRUE(tmux->WaitFor("Quillmar", kPatience)) << tmux->Capture();
  ASSERT_TRUE(tmux->SendKeys({"Enter"}));
  ASSERT_TRUE(tmux->SendKeys({"F3"}));
  ASSERT_TRUE(tmux->WaitFor("Open file", kPatience)) << tmux->Capture();
  ASSERT_TRUE(tmux->SendLiteral("menu.txt"));
  ASSERT_TRUE(tmux->SendKeys({"Enter"}));
  ASSERT_TRUE(tmux->WaitFor("menu.txt", kPatience)) << tmux->Capture();
  ASSERT_NO_FATAL_FAILURE(QuitAndWaitForTheShell(*tmux));
  const std::string raw = Collected();
  EXPECT_NE(raw.find("caf\xE9 cr\xE8me"), std::string::npos);
  // Into the line-drawing set by xterm's designation or tmux's shift-out.
  EXPECT_TRUE(raw.find("\x1b(0") != std::string::npos || raw.find('\x0e') != std::string::npos)
      << "frames from the line-drawing set";
  for (size_t i = 0; i + 1 < raw.size(); ++i) {
    const auto lead = static_cast<unsigned char>(raw[i]);
    const auto next = static_cast<unsigned char>(raw[i + 1]);
    ASSERT_FALSE(lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF)
        << "UTF-8 at byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalSessionTest, TermsOfTmuxUsers(), TermTestName);

// The About box and an edit window show the same rows under an xterm TERM in
// tmux as under tmux's own.
class SameScreensTest : public TProgramFixture {};

TEST_F(SameScreensTest, TheAboutBoxAndAnEditWindowAreTheSameUnderBothTermsOfTmuxUsers) {
  std::string lines;
  for (int line = 1; line <= 40; ++line)
    lines +=
        std::to_string(line) + ": " + std::string(static_cast<size_t>(line % 30), '=') + "\r\n";
  std::ofstream(dir / "lines.txt", std::ios::binary) << lines;
  std::vector<std::unique_ptr<TmuxSession>> sessions;
  for (const char* term : {"tmux-256color", "xterm-256color"}) {
    TmuxSession::Options options = Options();
    options.term = term;
    sessions.push_back(std::make_unique<TmuxSession>(Program() + " lines.txt", options));
  }
  auto expectSameRows = [&](const std::string& what, const std::string& text) {
    SCOPED_TRACE(what);
    std::vector<std::string> rows[2];
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(sessions[i]->WaitFor(text, kPatience)) << sessions[i]->Capture();
      // Drawn and standing still.
      ASSERT_TRUE(sessions[i]->WaitFor(
          [&](const std::string&) {
            rows[i] = WithoutClock(sessions[i]->CaptureLines());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return rows[i] == WithoutClock(sessions[i]->CaptureLines());
          },
          kPatience));
    }
    ASSERT_EQ(rows[0].size(), rows[1].size());
    for (size_t row = 0; row < rows[0].size(); ++row)
      EXPECT_EQ(rows[1][row], rows[0][row]) << "row " << row;
  };
  expectSameRows("the About box", "Quillmar.");
  for (auto& tmux : sessions) ASSERT_TRUE(tmux->SendKeys({"Enter"}));
  expectSameRows("the edit window", "lines.txt");
  for (auto& tmux : sessions) ASSERT_TRUE(tmux->SendKeys({"C-NPage"}));
  expectSameRows("the edit window at its end", "40: ");
}

// The Linux console has no alternate screen: at the end the desktop is
// cleared away, and the shell writes on a clear screen.
class LinuxConsoleTest : public TProgramFixture {
 protected:
  std::string Term() const override { return "linux"; }
};

TEST_F(LinuxConsoleTest, NothingOfTheDesktopStaysAfterTheEnd) {
  TmuxSession tmux(Wrapped("echo before; "), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_TRUE(tmux.WaitFor("F4 New", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
  const std::vector<std::string> rows = WithoutClock(tmux.CaptureLines());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "[exit 0]");
  for (size_t row = 1; row < rows.size(); ++row) EXPECT_EQ(rows[row], "") << "row " << row;
}

}  // namespace
