// What the real program does with the user's saved state when things go
// wrong: a hang-up with modified texts, and a desktop save stopped by a
// file-size limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(15);

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program run in tmux in a directory of its own, under a shell that
// reports its exit status and keeps the pane, so the terminal it leaves can
// still be read.
class SavedStateEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() /
           ("qm-ss-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    dir_ = fs::canonical(dir_);
    std::ofstream(dir_ / "QLM.DSK", std::ios::binary) << std::string("\0\0", 2);
  }
  void TearDown() override { fs::remove_all(dir_); }

  TmuxSession::Options Options() const {
    TmuxSession::Options options;
    options.workingDirectory = dir_.string();
    return options;
  }

  // `prefix` (a command that runs the program, or nothing) and the program.
  static std::string Wrapped(const std::string& prefix = {}) {
    return "/bin/sh -c '" + prefix + QUILLMAR_BINARY + "; echo \"[exit $?]\"; exec sleep 60'";
  }

  static pid_t ProgramPid(TmuxSession& tmux) {
    const pid_t shell = tmux.PanePid();
    std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                           "/children");
    pid_t child = 0;
    children >> child;
    return child;
  }

  static void PassTheAboutBox(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitFor("Quillmar.", kPatience)) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"Enter"}));
    ASSERT_TRUE(tmux.WaitFor(
        [](const std::string& s) { return s.find("Quillmar.") == std::string::npos; }, kPatience))
        << tmux.Capture();
  }

  static bool WaitForRow(TmuxSession& tmux, size_t row, const std::string& text) {
    return tmux.WaitFor(
        [&](const std::string&) {
          const std::vector<std::string> lines = tmux.CaptureLines();
          return row < lines.size() && lines[row].find(text) != std::string::npos;
        },
        kPatience);
  }

  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(SavedStateEndToEnd, AHangUpRescuesTheModifiedTextsAndSavesTheDesktop) {
  std::ofstream(dir_ / "notes.txt", std::ios::binary) << "one\r\n";
  const std::string path = (dir_ / "notes.txt").string();
  {
    TmuxSession tmux(Wrapped(), Options());
    ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
    ASSERT_TRUE(tmux.SendKeys({"F3"}));
    ASSERT_TRUE(tmux.WaitFor(" Open file ", kPatience)) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral("notes.txt"));
    ASSERT_TRUE(tmux.SendKeys({"Enter"}));
    ASSERT_TRUE(WaitForRow(tmux, 1, " " + path + " ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral("new "));
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:5 ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"F4"}));
    ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral("draft"));
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:6 ")) << tmux.Capture();
    const pid_t program = ProgramPid(tmux);
    ASSERT_GT(program, 0);
    ASSERT_EQ(::kill(program, SIGHUP), 0);
    ASSERT_TRUE(tmux.WaitFor("[exit 129]", kPatience)) << tmux.Capture();
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  }
  EXPECT_EQ(FileBytes(dir_ / "notes.txt"), "one\r\n");
  EXPECT_EQ(FileBytes(dir_ / "notes.txt.save"), "new one\r\n");
  EXPECT_EQ(FileBytes(dir_ / "untitled.save"), "draft");
  EXPECT_EQ(DirectoryNames(),
            (std::vector<std::string>{"QLM.DSK", "notes.txt", "notes.txt.save", "untitled.save"}));

  // The desktop was saved as a quit saves it: the windows come back.
  TmuxSession again(Wrapped(), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(again));
  ASSERT_TRUE(WaitForRow(again, 1, " Untitled ")) << again.Capture();
  ASSERT_TRUE(again.SendKeys({"F6"}));
  ASSERT_TRUE(WaitForRow(again, 1, " " + path + " ")) << again.Capture();
}

// The terminal closed while the DOS shell runs: the text typed before it is
// still rescued once the shell has gone.
TEST_F(SavedStateEndToEnd, AHangUpDuringTheDosShellStillRescuesTheText) {
  {
    TmuxSession::Options options = Options();
    options.environment.push_back({"SHELL", "/bin/sh"});
    TmuxSession tmux(QUILLMAR_BINARY, options);
    ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
    ASSERT_TRUE(tmux.SendKeys({"F4"}));
    ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral("before the shell"));
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:17 ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"M-f"}));
    ASSERT_TRUE(tmux.WaitFor("DOS shell", kPatience)) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"d"}));
    ASSERT_TRUE(tmux.WaitFor("Type EXIT to return...", kPatience)) << tmux.Capture();
    // Closing the session hangs the terminal up, and waits for the program.
  }
  EXPECT_EQ(FileBytes(dir_ / "untitled.save"), "before the shell");
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"QLM.DSK", "untitled.save"}));
}

// A limit on the size of files (ulimit -f) makes the desktop save fail with
// the stream error instead of killing the program: the terminal is given
// back and the previous desktop file stays as it was.
TEST_F(SavedStateEndToEnd, AFileSizeLimitStopsTheDesktopSaveWithItsError) {
  {
    TmuxSession tmux(Wrapped(), Options());
    ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(tmux.SendKeys({"F4"}));
    ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"M-x"}));
    ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
  }
  const std::string saved = FileBytes(dir_ / "QLM.DSK");
  ASSERT_GT(saved.size(), 1100u) << "a desktop larger than the limit below";

  TmuxSession tmux(Wrapped("prlimit --fsize=1000 "), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitFor("Error: Cannot expand stream[exit 1]", kPatience)) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(FileBytes(dir_ / "QLM.DSK"), saved);
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"QLM.DSK"}));
}

}  // namespace
