#include "platform/screen/terminal_restore.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr size_t kFatalCount = std::size(kFatalSignals);
constexpr size_t kMaxBytes = 512;

// A signal handler can reach nothing but globals, so what it needs lives in
// this one block, filled in before the handlers are installed.
struct RestoreState {
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t retaken = 0;
  bool handlersInstalled = false;
  int outFd = -1;
  int ttyFd = -1;
  bool haveSavedModes = false;
  termios savedModes{};
  bool haveProgramModes = false;
  termios programModes{};
  char restore[kMaxBytes] = {};
  size_t restoreLength = 0;
  char retake[kMaxBytes] = {};
  size_t retakeLength = 0;
  char added[kMaxBytes] = {};
  size_t addedLength = 0;
  char addedRetake[kMaxBytes] = {};
  size_t addedRetakeLength = 0;
  struct sigaction previousFatal[kFatalCount] = {};
  struct sigaction previousStop = {};
};

RestoreState state;

// Writes all of `length` bytes, waiting out a full or non-blocking terminal;
// gives up on any other error (the terminal may be gone after SIGHUP).
void WriteAll(const char* bytes, size_t length) {
  if (state.outFd < 0) return;
  while (length > 0) {
    ssize_t n = ::write(state.outFd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{state.outFd, POLLOUT, 0};
      if (::poll(&out, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}

void SetDisposition(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
}

// Restores the terminal and ends the program the way the signal would have.
void OnFatalSignal(int sig) {
  int savedErrno = errno;
  RestoreTerminalNow();
  SetDisposition(sig, SIG_DFL);
  // The signal is blocked while this handler runs: it is delivered again, now
  // with its default action, as soon as the handler returns.
  ::raise(sig);
  errno = savedErrno;
}

// Gives the terminal back for the stop and takes it again on continue.
void OnStopSignal(int) {
  int savedErrno = errno;
  bool wasArmed = state.armed != 0;
  RestoreTerminalNow();
  SetDisposition(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  // Continued.
  SetDisposition(SIGTSTP, OnStopSignal);
  if (wasArmed) {
    if (state.haveProgramModes) ::tcsetattr(state.ttyFd, TCSANOW, &state.programModes);
    WriteAll(state.retake, state.retakeLength);
    WriteAll(state.addedRetake, state.addedRetakeLength);
    state.retaken = 1;
    state.armed = 1;
  }
  errno = savedErrno;
}

bool HandlerIs(int sig, void (*handler)(int)) {
  struct sigaction current {};
  if (::sigaction(sig, nullptr, &current) != 0) return false;
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == handler;
}

bool CopyBytes(std::string_view bytes, char* target, size_t& length) {
  if (bytes.size() > kMaxBytes) return false;
  std::memcpy(target, bytes.data(), bytes.size());
  length = bytes.size();
  return true;
}

}  // namespace

void ArmTerminalRestore(int outFd, int ttyFd, const termios* saved) {
  state.armed = 0;
  state.outFd = outFd;
  state.ttyFd = ttyFd;
  state.haveSavedModes = saved != nullptr && ttyFd >= 0;
  if (saved) state.savedModes = *saved;
  state.haveProgramModes = false;
  if (!state.handlersInstalled) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigfillset(&action.sa_mask);
    for (size_t i = 0; i < kFatalCount; ++i)
      ::sigaction(kFatalSignals[i], &action, &state.previousFatal[i]);
    action.sa_handler = OnStopSignal;
    ::sigaction(SIGTSTP, &action, &state.previousStop);
    state.handlersInstalled = true;
  }
  state.armed = 1;
}

bool SetTerminalRestoreBytes(std::string_view restore, std::string_view retake) {
  sig_atomic_t wasArmed = state.armed;
  state.armed = 0;
  bool fits = restore.size() <= kMaxBytes && retake.size() <= kMaxBytes;
  if (fits) {
    CopyBytes(restore, state.restore, state.restoreLength);
    CopyBytes(retake, state.retake, state.retakeLength);
  }
  state.armed = wasArmed;
  return fits;
}

void SetTerminalProgramModes(const termios* modes) {
  state.haveProgramModes = false;
  if (modes) state.programModes = *modes;
  state.haveProgramModes = modes != nullptr && state.ttyFd >= 0;
}

namespace {

// Appends `bytes` to one of the added blocks unless they are there already.
bool AppendOnce(std::string_view bytes, char* block, size_t& length) {
  std::string_view present(block, length);
  if (present.find(bytes) != std::string_view::npos) return true;
  if (length + bytes.size() > kMaxBytes) return false;
  std::memcpy(block + length, bytes.data(), bytes.size());
  length += bytes.size();
  return true;
}

}  // namespace

bool AddTerminalRestoreBytes(std::string_view bytes) {
  return AppendOnce(bytes, state.added, state.addedLength);
}

bool AddTerminalRetakeBytes(std::string_view bytes) {
  return AppendOnce(bytes, state.addedRetake, state.addedRetakeLength);
}

std::string_view AddedTerminalRestoreBytes() {
  return {state.added, state.addedLength};
}

void DisarmTerminalRestore() {
  state.armed = 0;
  if (!state.handlersInstalled) return;
  for (size_t i = 0; i < kFatalCount; ++i) {
    if (HandlerIs(kFatalSignals[i], OnFatalSignal))
      ::sigaction(kFatalSignals[i], &state.previousFatal[i], nullptr);
  }
  if (HandlerIs(SIGTSTP, OnStopSignal)) ::sigaction(SIGTSTP, &state.previousStop, nullptr);
  state.handlersInstalled = false;
}

bool TakeTerminalRetakenFlag() {
  bool retaken = state.retaken != 0;
  state.retaken = 0;
  return retaken;
}

void RestoreTerminalNow() {
  if (!state.armed) return;
  state.armed = 0;
  WriteAll(state.added, state.addedLength);
  WriteAll(state.restore, state.restoreLength);
  if (state.haveSavedModes) ::tcsetattr(state.ttyFd, TCSANOW, &state.savedModes);
}
