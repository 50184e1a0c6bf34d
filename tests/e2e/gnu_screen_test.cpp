// The program inside GNU screen, which does fewer of xterm's sequences than
// users are often told to let it claim: under TERM=xterm-256color it must show
// what it shows under screen's own TERM=screen, row for row, in screen's
// hardcopy of its window and on the terminal screen draws on, and that must
// be what the program shows run straight in tmux. The steps go through the
// first screen, an edit window, typing into a line, scrolling by lines and by
// pages, and moving the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(15);

bool GnuScreenInstalled() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && ::access((fs::path(dir) / "screen").c_str(), X_OK) == 0) return true;
  return false;
}

// The rows as they compare: without the clock in the menu bar's corner,
// which may tick between two sessions, and without trailing blanks, which a
// terminal keeps as written or as erased cells.
std::vector<std::string> Comparable(std::vector<std::string> rows) {
  static const std::regex clock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
  if (!rows.empty()) rows[0] = std::regex_replace(rows[0], clock, "--:--:--");
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

// A text of `lines` lines of varied words, each numbered, in CR LF.
std::string NumberedWords(int lines) {
  static const char* const words[] = {"quill", "desk",   "frame",  "scroll", "buffer", "cursor",
                                      "text",  "editor", "dialog", "colour", "byte",   "menu"};
  std::string text;
  for (int line = 1; line <= lines; ++line) {
    text += std::to_string(line) + ":";
    for (int k = 0; k < 3 + (line * 7) % 9; ++k)
      text += std::string(" ") + words[(line * 5 + k * 3) % 12];
    text += "\r\n";
  }
  return text;
}

// The program run by GNU screen with TERM=`term` in its window, screen
// itself running in a tmux pane of 80 by 25.
class TGnuScreen {
 public:
  // The program runs in `dir`; screen keeps its own files in `aside`.
  TGnuScreen(const fs::path& dir, const fs::path& aside, const std::string& term,
             const std::string& program)
      : name("qm-" + std::to_string(::getpid()) + "-" + term),
        screenDir(aside / ("screens-" + term)),
        hardcopy(aside / ("hardcopy-" + term)) {
    fs::create_directories(screenDir);
    fs::permissions(screenDir, fs::perms::owner_all);
    const fs::path rc = aside / ("screenrc-" + term);
    std::ofstream(rc) << "startup_message off\ndefutf8 on\nterm " << term << "\n";
    TmuxSession::Options options;
    options.workingDirectory = dir.string();
    options.environment = {{"SCREENDIR", screenDir.string()}};
    tmux = std::make_unique<TmuxSession>("screen -U -c " + TmuxSession::ShellQuote(rc.string()) +
                                             " -S " + TmuxSession::ShellQuote(name) + " " + program,
                                         options);
  }
  // Screen ends its window's program and then itself, removing its socket.
  ~TGnuScreen() {
    Command("quit");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::error_code error;
    while (!fs::is_empty(screenDir, error) && !error && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  TGnuScreen(const TGnuScreen&) = delete;
  TGnuScreen& operator=(const TGnuScreen&) = delete;

  TmuxSession& Tmux() { return *tmux; }

  // Screen's own copy of its window, a line a row; empty when none came.
  std::vector<std::string> Hardcopy() {
    std::error_code ignored;
    fs::remove(hardcopy, ignored);
    Command("hardcopy " + TmuxSession::ShellQuote(hardcopy.string()));
    std::vector<std::string> rows;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rows.size() < 25 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      rows.clear();
      std::ifstream in(hardcopy, std::ios::binary);
      for (std::string row; std::getline(in, row);) rows.push_back(row);
    }
    return Comparable(rows);
  }

 private:
  // A command to the screen session, through the pane's tmux server.
  void Command(const std::string& command) {
    tmux->Run({"run-shell", "SCREENDIR=" + TmuxSession::ShellQuote(screenDir.string()) +
                                " screen -S " + TmuxSession::ShellQuote(name) + " -X " + command});
  }

  std::string name;
  fs::path screenDir;
  fs::path hardcopy;
  std::unique_ptr<TmuxSession> tmux;
};

class GnuScreenTest : public TProgramFixture {
 protected:
  void SetUp() override {
    if (!GnuScreenInstalled()) GTEST_SKIP() << "GNU screen is not installed";
    TProgramFixture::SetUp();
    std::ofstream(dir / "numbers.txt", std::ios::binary) << NumberedWords(300);
    aside = dir.string() + "-screen";
    xterm = std::make_unique<TGnuScreen>(dir, aside, "xterm-256color", Program());
    screen = std::make_unique<TGnuScreen>(dir, aside, "screen", Program());
    TmuxSession::Options options = Options();
    options.term = "tmux-256color";
    direct = std::make_unique<TmuxSession>(Program(), options);
  }

  // The programs end before their directory goes.
  void TearDown() override {
    if (dir.empty()) return;  // skipped before it began
    direct.reset();
    screen.reset();
    xterm.reset();
    std::error_code ignored;
    fs::remove_all(aside, ignored);
    TProgramFixture::TearDown();
  }

  // The keys to all three.
  void Send(std::initializer_list<std::string_view> keys) {
    for (TmuxSession* tmux : {&xterm->Tmux(), &screen->Tmux(), direct.get()})
      ASSERT_TRUE(tmux->SendKeys(keys));
  }
  void SendLiteral(const std::string& text) {
    for (TmuxSession* tmux : {&xterm->Tmux(), &screen->Tmux(), direct.get()})
      ASSERT_TRUE(tmux->SendLiteral(text));
  }

  // Waits until every terminal shows `text`, then compares. A machine under
  // load may still be drawing: the comparison is taken again until all agree
  // or the patience runs out, and then the rows that differ are reported.
  void ExpectTheSameScreens(const std::string& what, const std::string& text) {
    SCOPED_TRACE(what);
    TmuxSession* sessions[3] = {&xterm->Tmux(), &screen->Tmux(), direct.get()};
    for (TmuxSession* session : sessions)
      ASSERT_TRUE(session->WaitFor(text, kPatience)) << session->Capture();
    std::vector<std::string> shown[3], xtermCopy, screenCopy;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      for (int i = 0; i < 3; ++i) shown[i] = Comparable(sessions[i]->CaptureLines());
      xtermCopy = xterm->Hardcopy();
      screenCopy = screen->Hardcopy();
      const bool agree = xtermCopy.size() == 25 && xtermCopy == screenCopy &&
                         shown[0] == shown[1] && shown[1] == shown[2];
      if (agree || std::chrono::steady_clock::now() > deadline) break;
    }
    ASSERT_EQ(screenCopy.size(), 25u);
    ASSERT_EQ(xtermCopy.size(), 25u);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(shown[i].size(), 25u);
    for (size_t row = 0; row < 25; ++row) {
      EXPECT_EQ(xtermCopy[row], screenCopy[row]) << "hardcopy row " << row;
      EXPECT_EQ(shown[0][row], shown[1][row]) << "row " << row << " as screen draws it";
      EXPECT_EQ(shown[1][row], shown[2][row]) << "row " << row << " beside the program in tmux";
    }
  }

  fs::path aside;
  std::unique_ptr<TGnuScreen> xterm;
  std::unique_ptr<TGnuScreen> screen;
  std::unique_ptr<TmuxSession> direct;
};

TEST_F(GnuScreenTest, ShowsTheSameScreensUnderAnXtermTermAsUnderItsOwn) {
  ExpectTheSameScreens("the first screen", "Quillmar.");
  Send({"Enter"});
  Send({"F3"});
  ExpectTheSameScreens("the Open dialog", " Open file ");
  SendLiteral("numbers.txt");
  Send({"Enter"});
  ExpectTheSameScreens("an edit window", "1: ");
  // Typed into the start of a long line and taken out again: its rest moves.
  Send({"Down", "Down", "End", "Home"});
  SendLiteral("ab");
  ExpectTheSameScreens("a line typed into", "ab3:");
  Send({"BSpace", "BSpace"});
  ExpectTheSameScreens("a line taken from", "║3:");
  // Down to the bottom row and on, one key at a time: the text scrolls by lines.
  for (int k = 0; k < 26; ++k) {
    Send({"Down"});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ExpectTheSameScreens("scrolled by lines", "29:");
  Send({"PgDn"});
  ExpectTheSameScreens("a page down", "48:");
  for (int k = 0; k < 25; ++k) {
    Send({"Up"});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ExpectTheSameScreens("scrolled back by lines", "25:");
  // The window moved left and down, over the desktop.
  Send({"C-F5"});
  for (int k = 0; k < 6; ++k) Send({"Left"});
  for (int k = 0; k < 3; ++k) Send({"Down"});
  Send({"Enter"});
  ExpectTheSameScreens("a moved window", "░░░░░░");
}

}  // namespace
