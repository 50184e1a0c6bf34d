#include "platform/input/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/input/key_codes.h"
#include "platform/screen/terminal_capabilities.h"
#include "platform/screen/terminal_restore.h"
#include "platform/screen/terminal_sequences.h"
#include "platform/system/services.h"

// term.h defines macros named like ordinary words (lines, columns, ...): it
// comes last.
#include <curses.h>
#include <term.h>

namespace {

constexpr const char* kMouseOn = "\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l";
constexpr size_t kReadChunk = 4096;

// The write end of the resize pipe, for the signal handler: a signal handler
// can reach nothing else.
volatile sig_atomic_t resizeWriteFd = -1;
struct sigaction previousWinchAction;

void NoteResize(int) {
  const int savedErrno = errno;
  const int fd = resizeWriteFd;
  if (fd >= 0) {
    const char byte = 'r';
    // A full pipe already holds a notice; nothing is lost by failing.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = savedErrno;
}

struct TTerminfoKey {
  const char* name;
  TNamedKey key;
  uint8_t shift;
};

// Capabilities that name keys without a modifier, and the Shift forms that
// terminfo has standard names for.
constexpr TTerminfoKey kTerminfoKeys[] = {
    {"kcuu1", TNamedKey::up, 0},
    {"kcud1", TNamedKey::down, 0},
    {"kcub1", TNamedKey::left, 0},
    {"kcuf1", TNamedKey::right, 0},
    {"khome", TNamedKey::home, 0},
    {"kend", TNamedKey::end, 0},
    {"kpp", TNamedKey::pgUp, 0},
    {"knp", TNamedKey::pgDn, 0},
    {"kich1", TNamedKey::ins, 0},
    {"kdch1", TNamedKey::del, 0},
    {"kf1", TNamedKey::f1, 0},
    {"kf2", TNamedKey::f2, 0},
    {"kf3", TNamedKey::f3, 0},
    {"kf4", TNamedKey::f4, 0},
    {"kf5", TNamedKey::f5, 0},
    {"kf6", TNamedKey::f6, 0},
    {"kf7", TNamedKey::f7, 0},
    {"kf8", TNamedKey::f8, 0},
    {"kf9", TNamedKey::f9, 0},
    {"kf10", TNamedKey::f10, 0},
    {"kf11", TNamedKey::f11, 0},
    {"kf12", TNamedKey::f12, 0},
    {"kLFT", TNamedKey::left, kbLeftShift},
    {"kRIT", TNamedKey::right, kbLeftShift},
    {"kUP", TNamedKey::up, kbLeftShift},
    {"kDN", TNamedKey::down, kbLeftShift},
    {"kHOM", TNamedKey::home, kbLeftShift},
    {"kEND", TNamedKey::end, kbLeftShift},
    {"kPRV", TNamedKey::pgUp, kbLeftShift},
    {"kNXT", TNamedKey::pgDn, kbLeftShift},
    {"kIC", TNamedKey::ins, kbLeftShift},
    {"kDC", TNamedKey::del, kbLeftShift},
};

// Extended names for modified keys: the name and an xterm modifier digit, as
// in kLFT5 for Ctrl+Left.
struct TModifiedKeyName {
  const char* stem;
  TNamedKey key;
};
constexpr TModifiedKeyName kModifiedKeyNames[] = {
    {"kUP", TNamedKey::up},     {"kDN", TNamedKey::down},  {"kLFT", TNamedKey::left},
    {"kRIT", TNamedKey::right}, {"kHOM", TNamedKey::home}, {"kEND", TNamedKey::end},
    {"kPRV", TNamedKey::pgUp},  {"kNXT", TNamedKey::pgDn}, {"kIC", TNamedKey::ins},
    {"kDC", TNamedKey::del},
};

void AddSequence(TKeyTable& table, const std::string& bytes, uint16_t keyCode, uint8_t shift) {
  if (bytes.size() < 2 || bytes[0] != '\x1b') return;
  for (const TKeySequence& entry : table) {
    if (entry.bytes == bytes) return;  // the first meaning given stays
  }
  table.push_back({bytes, keyCode, shift});
}

TKeyTable ReadCurrentTerminfoKeys() {
  TKeyTable table;
  for (const TTerminfoKey& k : kTerminfoKeys) {
    AddSequence(table, Capability(k.name), KeyCodeOf(k.key, k.shift), k.shift);
  }
  AddSequence(table, Capability("kcbt"), kbShiftTab, kbLeftShift);
  for (const TModifiedKeyName& k : kModifiedKeyNames) {
    for (int modifier = 2; modifier <= 8; ++modifier) {
      const std::string name = std::string(k.stem) + static_cast<char>('0' + modifier);
      const uint8_t shift = ShiftOfModifier(modifier);
      AddSequence(table, Capability(name.c_str()), KeyCodeOf(k.key, shift), shift);
    }
  }
  return table;
}

}  // namespace

TKeyTable TerminfoKeyTable(const char* terminalName) {
  if (terminalName == nullptr && cur_term != nullptr) return ReadCurrentTerminfoKeys();
  TERMINAL* const previous = cur_term;
  use_extended_names(TRUE);
  int error = 0;
  if (setupterm(terminalName, STDOUT_FILENO, &error) != OK) {
    set_curterm(previous);
    return {};
  }
  TERMINAL* const own = cur_term;
  TKeyTable table = ReadCurrentTerminfoKeys();
  del_curterm(own);
  set_curterm(previous);
  return table;
}

TTerminalInput::TTerminalInput(int input, int output) : inputFd(input), outputFd(output) {}

TTerminalInput::~TTerminalInput() { Stop(); }

void TTerminalInput::Start() {
  if (started) return;
  decoder = TInputDecoder(TerminfoKeyTable());
  if (pipe(resizePipe) == 0) {
    for (int fd : resizePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    resizeWriteFd = resizePipe[1];
    struct sigaction action {};
    action.sa_handler = NoteResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &previousWinchAction);
  } else {
    resizePipe[0] = resizePipe[1] = -1;
  }
  // Only a terminal with a mouse is asked to report it. Reporting must also
  // end when the program is killed or crashes, and come back when it
  // continues after a stop.
  const char* term = std::getenv("TERM");
  mouseReporting = ReportsMouse(term ? term : "", cur_term ? Capability("kmous") : "");
  if (mouseReporting) {
    AddTerminalRestoreBytes(kMouseOff);
    AddTerminalRetakeBytes(kMouseOn);
    WriteToTerminal(kMouseOn);
  }
  started = true;
}

void TTerminalInput::Stop() {
  if (!started) return;
  if (mouseReporting) WriteToTerminal(kMouseOff);
  if (resizePipe[0] >= 0) {
    sigaction(SIGWINCH, &previousWinchAction, nullptr);
    resizeWriteFd = -1;
    close(resizePipe[0]);
    close(resizePipe[1]);
    resizePipe[0] = resizePipe[1] = -1;
  }
  started = false;
}

bool TTerminalInput::Poll(TEvent& event) {
  decoder.Expire(SystemClock().MonotonicMs());
  if (decoder.Pop(event)) return true;
  ReadAvailableInput();
  return decoder.Pop(event);
}

void TTerminalInput::Wait(int timeoutMs) {
  int wait = timeoutMs < 0 ? -1 : timeoutMs;
  const int64_t deadline = decoder.NextDeadline();
  if (deadline >= 0) {
    const int64_t untilDeadline = std::max<int64_t>(0, deadline - SystemClock().MonotonicMs());
    if (wait < 0 || untilDeadline < wait) wait = static_cast<int>(untilDeadline);
  }
  // A request to stop (SIGHUP, SIGTERM) wakes the wait as input does.
  pollfd fds[3] = {{inputOpen ? inputFd : -1, POLLIN, 0},
                   {resizePipe[0], POLLIN, 0},
                   {StopRequestFd(), POLLIN, 0}};
  poll(fds, 3, wait);  // an interrupted wait simply returns early
}

bool TTerminalInput::TakeResize() {
  DrainResizePipe();
  const bool wasResized = resized;
  resized = false;
  return wasResized;
}

// Reads what the terminal has sent, once and without blocking, into the decoder.
void TTerminalInput::ReadAvailableInput() {
  if (!inputOpen) return;
  pollfd fd{inputFd, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0 || (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  char buffer[kReadChunk];
  const ssize_t count = read(inputFd, buffer, sizeof buffer);
  if (count > 0) {
    decoder.Feed(std::string_view(buffer, static_cast<size_t>(count)), SystemClock().MonotonicMs());
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal is gone without a hang-up signal (its reader was not the
    // session leader, or input came through a pipe): end as a hang-up would,
    // rather than idle on for ever with nobody to quit it.
    inputOpen = false;
    raise(SIGHUP);
  }
}

void TTerminalInput::DrainResizePipe() {
  if (resizePipe[0] < 0) return;
  char buffer[64];
  while (read(resizePipe[0], buffer, sizeof buffer) > 0) resized = true;
}

void TTerminalInput::WriteToTerminal(const char* bytes) {
  size_t left = std::strlen(bytes);
  while (left > 0) {
    const ssize_t written = write(outputFd, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    left -= static_cast<size_t>(written);
  }
}
