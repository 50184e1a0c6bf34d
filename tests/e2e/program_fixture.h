#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

// The real program run in tmux in a directory of its own, which starts with a
// nil desktop file (two zero bytes) unless the test asks for none. The
// directory's name is short, so that a full path in a window title fits the
// frame. The pane's TERM is tmux's own unless a fixture says otherwise.
class TProgramFixture : public ::testing::Test {
 protected:
  // A slow machine running the whole suite in parallel still gets there.
  static constexpr std::chrono::milliseconds kStartPatience = std::chrono::seconds(15);

  explicit TProgramFixture(bool nilDesktop = true) : withNilDesktop(nilDesktop) {}

  void SetUp() override {
    static std::atomic<int> serial{0};
    dir = std::filesystem::temp_directory_path() /
          ("qm-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The program names files by the directory as getcwd spells it.
    dir = std::filesystem::canonical(dir);
    if (withNilDesktop) WriteNilDesktop();
    // The program's recovery files go beside the test's directory, never to
    // the user's own state directory; each tmux server takes the variable
    // from this process.
    ::setenv("XDG_STATE_HOME", StateDirectory().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(StateDirectory());
    std::filesystem::remove_all(dir);
  }

  // The state directory the program is given.
  std::string StateDirectory() const { return dir.string() + ".state"; }

  void WriteNilDesktop() const {
    std::ofstream(dir / "QLM.DSK", std::ios::binary) << std::string("\0\0", 2);
  }
  TmuxSession::Options Options(int height = 25) const {
    TmuxSession::Options options;
    options.term = Term();
    options.workingDirectory = dir.string();
    options.height = height;
    return options;
  }

  // Options for a pane in a UTF-8 locale.
  TmuxSession::Options Utf8Options() const {
    TmuxSession::Options options = Options();
    options.environment = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    return options;
  }
  // Puts a file of `bytes` into the program's directory.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  virtual std::string Term() const { return "tmux-256color"; }

  // The program's path quoted for the pane's shell.
  static std::string Program() { return TmuxSession::ShellQuote(QUILLMAR_BINARY); }
  // `prefix` (commands before the program, or a command that runs it) and the
  // program, under a shell that reports its exit status and keeps the pane
  // alive, so the screen it leaves behind can still be read.
  static std::string Wrapped(const std::string& prefix = {}) {
    return "/bin/sh -c " +
           TmuxSession::ShellQuote(prefix + Program() + "; echo \"[exit $?]\"; exec sleep 60");
  }

  // Waits for the About box of a start and dismisses it.
  static void PassTheAboutBox(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitFor("Quillmar.", kStartPatience)) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"Enter"}));
    ASSERT_TRUE(
        tmux.WaitFor([](const std::string& s) { return s.find("Quillmar.") == std::string::npos; },
                     kStartPatience))
        << tmux.Capture();
  }
  // Opens the Open file dialog with F3 and gives it `name`; the name line
  // starts with "*.*" selected, so typing replaces it.
  static void EnterInTheOpenDialog(TmuxSession& tmux, const std::string& name) {
    ASSERT_TRUE(tmux.SendKeys({"F3"}));
    ASSERT_TRUE(tmux.WaitFor(" Open file ", kStartPatience)) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral(name));
    ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  }
  // Waits until row `row` of the screen holds `text`.
  static bool WaitForRow(TmuxSession& tmux, size_t row, const std::string& text) {
    return tmux.WaitFor(
        [&](const std::string&) {
          const std::vector<std::string> lines = tmux.CaptureLines();
          return row < lines.size() && lines[row].find(text) != std::string::npos;
        },
        kStartPatience);
  }
  // True when some row of the screen reads `text` and nothing after it.
  static bool HasLine(TmuxSession& tmux, const std::string& text) {
    for (const std::string& row : tmux.CaptureLines()) {
      const size_t end = row.find_last_not_of(' ');
      if (row.substr(0, end == std::string::npos ? 0 : end + 1) == text) return true;
    }
    return false;
  }
  // The pid of the program running under the pane's shell.
  static pid_t ProgramPid(TmuxSession& tmux) {
    const pid_t shell = tmux.PanePid();
    std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                           "/children");
    pid_t child = 0;
    children >> child;
    return child;
  }

  static std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names in the program's directory, sorted.
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir;

 private:
  bool withNilDesktop;
};

// The program under each TERM of TermsOfTmuxUsers: tmux's own, and the xterm
// one that many set and an unknown TERM falls back to.
class TProgramUnderEachTerm : public TProgramFixture,
                              public ::testing::WithParamInterface<const char*> {
 protected:
  using TProgramFixture::TProgramFixture;
  std::string Term() const override { return GetParam(); }
};

// The TERMs the program's tests run under, and a test name for each.
inline auto TermsOfTmuxUsers() { return ::testing::Values("tmux-256color", "xterm-256color"); }
inline std::string TermTestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}
