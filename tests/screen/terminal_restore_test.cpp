// The signal side of giving the terminal back, on the restore handlers alone:
// their bytes go to a pipe that the test reads.
#include "platform/screen/terminal_restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system/safe_save.h"

namespace {

constexpr const char* kRestoreBytes = "<given back>";

// A child process with the restore handlers armed, writing to a pipe; the
// parent collects what arrives and how the child ended.
struct TChild {
  pid_t pid = -1;
  int output = -1;

  // Runs `body` in the child after arming, then exits with 0.
  template <class Body>
  static TChild Run(Body body) {
    int pipeFds[2];
    TChild child;
    if (::pipe(pipeFds) != 0) return child;
    child.pid = ::fork();
    if (child.pid == 0) {
      ::close(pipeFds[0]);
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ArmTerminalRestore(pipeFds[1], -1, nullptr);
      SetTerminalRestoreBytes(kRestoreBytes, "");
      body(pipeFds[1]);
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    child.output = pipeFds[0];
    return child;
  }

  // Waits for the end; returns the status and everything written.
  int Wait(std::string& written) {
    char buffer[256];
    ssize_t n;
    while ((n = ::read(output, buffer, sizeof buffer)) > 0) written.append(buffer, n);
    ::close(output);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
};

void Say(int fd, const char* text) {
  [[maybe_unused]] const ssize_t written = ::write(fd, text, std::strlen(text));
}

TEST(TerminalRestore, EverySignalThatWouldEndTheProgramGivesTheTerminalBackFirst) {
  const int cases[] = {SIGTRAP,   SIGSYS, SIGXCPU, SIGALRM,   SIGUSR1,  SIGUSR2,      SIGPROF,
                       SIGVTALRM, SIGIO,  SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 3, SIGRTMAX};
  for (int sig : cases) {
    SCOPED_TRACE(strsignal(sig));
    TChild child = TChild::Run([sig](int) { ::raise(sig); });
    ASSERT_GT(child.pid, 0);
    std::string written;
    const int status = child.Wait(written);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), sig) << "raised again, so the exit status tells";
    EXPECT_EQ(written, kRestoreBytes);
  }
}

// A write into a closed pipe or past the file-size limit fails with its
// error, and the program goes on; a program started from it meets the two
// signals as usual.
TEST(TerminalRestore, FailedWritesReportTheirErrorInsteadOfEndingTheProgram) {
  TChild child = TChild::Run([](int out) {
    int closed[2];
    if (::pipe(closed) != 0) ::_exit(10);
    ::close(closed[0]);
    errno = 0;
    if (::write(closed[1], "x", 1) != -1 || errno != EPIPE) ::_exit(11);
    char name[] = "/tmp/quillmar-fsize-XXXXXX";
    const int file = ::mkstemp(name);
    ::unlink(name);
    rlimit limit{10, 10};
    if (file < 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(12);
    if (::write(file, "0123456789abcdef", 16) != 10) ::_exit(13);
    errno = 0;
    if (::write(file, "more", 4) != -1 || errno != EFBIG) ::_exit(14);
    // The shell started here has SIGPIPE as it should: it ends by it.
    const pid_t shell = ::fork();
    if (shell == 0) {
      ::execl("/bin/sh", "sh", "-c", "kill -s PIPE $$; exit 3", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(shell, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGPIPE) ::_exit(15);
    Say(out, "went on");
  });
  ASSERT_GT(child.pid, 0);
  std::string written;
  const int status = child.Wait(written);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(written, "went on");
}

// Deferred, SIGTERM and SIGHUP only wake the loop; a loop that does not end
// the program in time has the terminal given back and the program ended with
// 128 plus the first signal's number.
TEST(TerminalRestore, AStopSignalIsLeftToTheLoopForAsLongAsItIsGiven) {
  TChild child = TChild::Run([](int out) {
    if (!DeferStopSignals(1)) ::_exit(20);
    if (PendingStopSignal() != 0) ::_exit(21);
    pollfd wake{StopRequestFd(), POLLIN, 0};
    if (::poll(&wake, 1, 0) != 0) ::_exit(22);
    ::raise(SIGTERM);
    ::raise(SIGHUP);  // a second request changes nothing
    if (PendingStopSignal() != SIGTERM) ::_exit(23);
    if (::poll(&wake, 1, 0) != 1) ::_exit(24);
    Say(out, "still running;");
    for (;;) ::pause();  // a loop that never finishes
  });
  ASSERT_GT(child.pid, 0);
  std::string written;
  const int status = child.Wait(written);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_EQ(written, std::string("still running;") + kRestoreBytes);
}

// A save under way when a signal ends the program (at once, or when a stop
// the loop does not finish runs out of time) leaves no temporary file.
TEST(TerminalRestore, ASaveCutShortByASignalLeavesNoTemporaryFile) {
  char pattern[] = "/tmp/quillmar-cut-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  for (bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "a stop that runs out of time" : "a signal that ends it at once");
    TChild child = TChild::Run([&](int out) {
      if (deferred && !DeferStopSignals(1)) ::_exit(30);
      TSafeSave first(directory + "/one.txt");
      TSafeSave second(directory + "/two.txt");
      if (!first.Created() || !second.Created() || !first.Write("half", 4)) ::_exit(31);
      Say(out, "saving;");
      ::raise(SIGTERM);
      for (;;) ::pause();
    });
    ASSERT_GT(child.pid, 0);
    std::string written;
    const int status = child.Wait(written);
    EXPECT_EQ(written, std::string("saving;") + kRestoreBytes);
    if (deferred) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory));
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
