#include "platform/screen/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/system/safe_save.h"

namespace {

// Every signal whose default action ends the program, but the two that
// stand for a failed write (SIGPIPE, SIGXFSZ), which are caught and dropped
// so that the write reports its error instead; the real-time signals follow.
constexpr int kFatalSignals[] = {
    SIGTERM,   SIGHUP, SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT,
    SIGTRAP,   SIGSYS, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
constexpr size_t kFixedFatalCount = std::size(kFatalSignals);
constexpr size_t kMaxFatalCount = kFixedFatalCount + 64;
constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};
constexpr size_t kWriteSignalCount = std::size(kWriteSignals);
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
  int fatal[kMaxFatalCount] = {};
  size_t fatalCount = 0;
  struct sigaction previousFatal[kMaxFatalCount] = {};
  struct sigaction previousWrite[kWriteSignalCount] = {};
  struct sigaction previousStop = {};
  // SIGHUP and SIGTERM left to the program's loop: the first one received,
  // the pipe that wakes the loop, and the seconds it has before the terminal
  // is given back and the program ends regardless.
  volatile sig_atomic_t stopSignal = 0;
  bool stopsDeferred = false;
  int stopPipe[2] = {-1, -1};
  unsigned stopLimitSeconds = 0;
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

// Restores the terminal, removes what a save cut short would leave, and ends
// the program the way the signal would have. The alarm of a stop request
// that the loop has not finished in time ends it as the request would have.
void OnFatalSignal(int sig) {
  int savedErrno = errno;
  RestoreTerminalNow();
  RemoveUnfinishedSaves();
  if (sig == SIGALRM && state.stopSignal != 0) ::_exit(128 + state.stopSignal);
  SetDisposition(sig, SIG_DFL);
  // The signal is blocked while this handler runs: it is delivered again, now
  // with its default action, as soon as the handler returns.
  ::raise(sig);
  errno = savedErrno;
}

// Records a request to stop for the loop and wakes it; later ones change
// nothing. The alarm bounds how long the loop may take.
void OnStopRequest(int sig) {
  int savedErrno = errno;
  if (state.stopSignal == 0) {
    state.stopSignal = sig;
    if (state.stopPipe[1] >= 0) {
      const char byte = 's';
      [[maybe_unused]] const ssize_t written = ::write(state.stopPipe[1], &byte, 1);
    }
    ::alarm(state.stopLimitSeconds);
  }
  errno = savedErrno;
}

// A failed write reports its error; the signal that would end the program for
// it is dropped. Caught rather than ignored, so that a program started from
// here (the DOS shell) gets the usual action again.
void OnWriteSignal(int) {}

bool IsStopSignal(int sig) { return sig == SIGHUP || sig == SIGTERM; }

void CollectFatalSignals() {
  state.fatalCount = 0;
  for (int sig : kFatalSignals) state.fatal[state.fatalCount++] = sig;
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && state.fatalCount < kMaxFatalCount; ++sig)
    state.fatal[state.fatalCount++] = sig;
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
    CollectFatalSignals();
    struct sigaction action {};
    sigfillset(&action.sa_mask);
    for (size_t i = 0; i < state.fatalCount; ++i) {
      const int sig = state.fatal[i];
      action.sa_handler = state.stopsDeferred && IsStopSignal(sig) ? OnStopRequest : OnFatalSignal;
      action.sa_flags = action.sa_handler == OnStopRequest ? SA_RESTART : 0;
      ::sigaction(sig, &action, &state.previousFatal[i]);
    }
    action.sa_handler = OnWriteSignal;
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kWriteSignalCount; ++i)
      ::sigaction(kWriteSignals[i], &action, &state.previousWrite[i]);
    action.sa_flags = 0;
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

std::string_view AddedTerminalRestoreBytes() { return {state.added, state.addedLength}; }

void DisarmTerminalRestore() {
  state.armed = 0;
  if (!state.handlersInstalled) return;
  for (size_t i = 0; i < state.fatalCount; ++i) {
    const int sig = state.fatal[i];
    // A request to stop stays the loop's, with its time limit, while the
    // terminal is lent out (the DOS shell): the loop takes it on return.
    if (state.stopsDeferred && (IsStopSignal(sig) || sig == SIGALRM)) continue;
    if (HandlerIs(sig, OnFatalSignal) || HandlerIs(sig, OnStopRequest))
      ::sigaction(sig, &state.previousFatal[i], nullptr);
  }
  for (size_t i = 0; i < kWriteSignalCount; ++i) {
    if (HandlerIs(kWriteSignals[i], OnWriteSignal))
      ::sigaction(kWriteSignals[i], &state.previousWrite[i], nullptr);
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

bool DeferStopSignals(unsigned limitSeconds) {
  if (state.stopPipe[0] < 0) {
    if (::pipe(state.stopPipe) != 0) {
      state.stopPipe[0] = state.stopPipe[1] = -1;
      return false;
    }
    for (int fd : state.stopPipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  state.stopLimitSeconds = limitSeconds;
  state.stopsDeferred = true;
  if (state.handlersInstalled) {
    struct sigaction action {};
    sigfillset(&action.sa_mask);
    action.sa_handler = OnStopRequest;
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGHUP, SIGTERM}) {
      if (HandlerIs(sig, OnFatalSignal)) ::sigaction(sig, &action, nullptr);
    }
  }
  return true;
}

int PendingStopSignal() { return state.stopSignal; }

int StopRequestFd() { return state.stopPipe[0]; }
