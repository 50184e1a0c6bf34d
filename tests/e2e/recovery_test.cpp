// The recovery files of the real program: what a kill leaves of the texts,
// and how the next start brings them back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// Runs the program in tmux, ends it by signal while it holds unsaved text, and checks what is on
// disk afterwards. The tests act through keystrokes and wait on screen rows or on the contents of
// the recovery directory, so each step is seen to have happened before the next begins. One test
// kills the program and follows both texts through a second start until saving them has emptied
// the directory. The other sends SIGTERM and expects a rescue copy beside the file as well as the
// recovery file.
constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(15);

class RecoveryEndToEnd : public TProgramFixture {
 protected:
  // The program on notes.txt, its exit status shown after it ends.
  static std::string OnNotes() {
    // The inner shell outlives the program, so it can print the status, and the final sleep keeps
    // the pane open for reading it. A death by signal shows as 128 plus the signal number: 137 for
    // SIGKILL (9), 143 for SIGTERM (15).
    return "/bin/sh -c " +
           TmuxSession::ShellQuote(Program() + " notes.txt; echo \"[exit $?]\"; exec sleep 60");
  }
  std::string RecoverDirectory() const { return StateDirectory() + "/quillmar/recover"; }
  // The contents of the recovery files, in no particular order.
  std::vector<std::string> RecoveryFiles() const {
    std::vector<std::string> contents;
    std::error_code error;
    // Passing an error code makes a directory that does not exist yet an empty range instead of an
    // exception, so polling may start before the first recovery file is written.
    for (const auto& entry : fs::directory_iterator(RecoverDirectory(), error))
      contents.push_back(FileBytes(entry.path()));
    return contents;
  }
  // Waits until a recovery file holds `text`.
  bool WaitForRecoveryFileWith(const std::string& text) const {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      for (const std::string& content : RecoveryFiles()) {
        if (content.find(text) != std::string::npos) return true;
      }
      usleep(20000);
    }
    return false;
  }
};

TEST_F(RecoveryEndToEnd, TextsTypedBeforeAKillComeBackAtTheNextStart) {
  // The line ends in a bare LF on purpose: the recovery file is expected to hold CRLF, yet the
  // save must give LF back.
  std::ofstream(dir / "notes.txt", std::ios::binary) << "first line\n";
  const std::string path = (dir / "notes.txt").string();
  {
    TmuxSession tmux(OnNotes(), Options());
    ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
    ASSERT_TRUE(tmux.SendLiteral("typed "));
    // Six typed characters move the cursor from column 1 to 7; the ☼ in the frame marks the text
    // as modified.
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:7 ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"F4"}));
    ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral("a draft"));
    // Once the typing pauses, both texts are in their recovery files.
    ASSERT_TRUE(WaitForRecoveryFileWith("typed first line\r\n"));
    ASSERT_TRUE(WaitForRecoveryFileWith("a draft"));
    EXPECT_EQ(RecoveryFiles().size(), 2u);
    const pid_t program = ProgramPid(tmux);
    ASSERT_GT(program, 0);
    // SIGKILL cannot be caught, so whatever the next start finds was written before this point.
    ASSERT_EQ(::kill(program, SIGKILL), 0);
    ASSERT_TRUE(tmux.WaitFor("[exit 137]", kPatience)) << tmux.Capture();
  }
  EXPECT_EQ(FileBytes(dir / "notes.txt"), "first line\n");
  for (const auto& entry : fs::directory_iterator(RecoverDirectory()))
    EXPECT_EQ(fs::status(entry).permissions(), fs::perms(0600)) << entry.path();

  TmuxSession tmux(OnNotes(), Options());
  ASSERT_TRUE(tmux.WaitFor("1 untitled text can be recovered.", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  ASSERT_TRUE(tmux.WaitFor("A recovered text of", kPatience)) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find(path), std::string::npos) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_TRUE(WaitForRow(tmux, 2, "typed first line")) << tmux.Capture();
  // The recovered text opens already marked as modified, since it differs from the file on disk;
  // the save below clears the mark.
  ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:1 ")) << "modified: " << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"F2"}));
  ASSERT_TRUE(WaitForRow(tmux, 23, "╚══════ 1:1 ")) << tmux.Capture();
  EXPECT_EQ(FileBytes(dir / "notes.txt"), "typed first line\n");
  EXPECT_EQ(RecoveryFiles().size(), 1u) << "the file's went with the save";

  ASSERT_TRUE(tmux.SendKeys({"F6"}));
  ASSERT_TRUE(WaitForRow(tmux, 2, "a draft")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"F2"}));
  // The recovered draft still has no name, so F2 asks for one first.
  ASSERT_TRUE(tmux.WaitFor(" Save file as ", kPatience)) << tmux.Capture();
  ASSERT_TRUE(tmux.SendLiteral("draft.txt"));
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
  ASSERT_TRUE(WaitForRow(tmux, 1, (dir / "draft.txt").string())) << tmux.Capture();
  EXPECT_EQ(FileBytes(dir / "draft.txt"), "a draft");
  EXPECT_TRUE(RecoveryFiles().empty());
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
}

TEST_F(RecoveryEndToEnd, ATerminationKeepsTheRescueAndTheRecoveryFile) {
  std::ofstream(dir / "notes.txt", std::ios::binary) << "one\n";
  TmuxSession tmux(OnNotes(), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_TRUE(tmux.SendLiteral("new "));
  // Waiting here makes sure the recovery file exists before the signal, so the count at the end
  // shows that termination left it in place.
  ASSERT_TRUE(WaitForRecoveryFileWith("new one\r\n"));
  const pid_t program = ProgramPid(tmux);
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  ASSERT_TRUE(tmux.WaitFor("[exit 143]", kPatience)) << tmux.Capture();
  EXPECT_EQ(FileBytes(dir / "notes.txt.save"), "new one\n");
  EXPECT_EQ(RecoveryFiles().size(), 1u);
}

}  // namespace
