#pragma once
// A pseudo-terminal for the display tests and the benchmarks that drive a real
// terminal display: the display writes to the slave side, and a reader thread
// takes everything that arrives at the master side, so that a large redraw can
// never fill the terminal and block the writer. Tests keep what arrives; the
// benchmarks throw it away, so that a long run does not grow without end.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class PseudoTerminal {
 public:
  enum class Output { collect, discard };

  explicit PseudoTerminal(int width = 80, int height = 25, Output output = Output::collect)
      : keepOutput(output == Output::collect) {
    masterFd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (masterFd < 0 || ::grantpt(masterFd) != 0 || ::unlockpt(masterFd) != 0) return;
    const char* name = ::ptsname(masterFd);
    if (name == nullptr) return;
    slaveFd = ::open(name, O_RDWR | O_NOCTTY);
    if (slaveFd < 0) return;
    Resize(width, height);
    reader = std::thread([this] { Collect(); });
    // A new thread allocates while it starts, outside the lock that Fork
    // takes; only once it is collecting may the test fork.
    while (!collecting) std::this_thread::yield();
  }

  ~PseudoTerminal() {
    stopping = true;
    if (reader.joinable()) reader.join();
    if (slaveFd >= 0) ::close(slaveFd);
    if (masterFd >= 0) ::close(masterFd);
  }

  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Ok() const { return slaveFd >= 0; }
  int Slave() const { return slaveFd; }
  int Master() const { return masterFd; }

  void Resize(int width, int height) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(width);
    ws.ws_row = static_cast<unsigned short>(height);
    ::ioctl(masterFd, TIOCSWINSZ, &ws);
  }

  // Waits until `count` bytes have arrived in all (or two seconds pass).
  bool WaitForBytes(uint64_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Received() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Waits until `text` has arrived at or after byte `from` (or five seconds
  // pass), so tests do not depend on how busy the machine is.
  bool WaitForText(std::string_view text, uint64_t from = 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Since(from).find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Forks while the reader thread is outside the allocator (once started, it
  // allocates only while holding the lock), so the child can allocate without
  // deadlocking on a lock that thread held at the moment of the fork.
  pid_t Fork() {
    std::lock_guard<std::mutex> lock(outputMutex);
    return ::fork();
  }

  uint64_t Received() {
    std::lock_guard<std::mutex> lock(outputMutex);
    return receivedBytes.size();
  }

  // Everything that arrived from byte `from` on.
  std::string Since(uint64_t from) {
    std::lock_guard<std::mutex> lock(outputMutex);
    return from < receivedBytes.size() ? receivedBytes.substr(from) : std::string();
  }

  termios Modes() const {
    termios modes{};
    ::tcgetattr(slaveFd, &modes);
    return modes;
  }

 private:
  void Collect() {
    collecting = true;
    char buffer[65536];
    while (!stopping) {
      pollfd in{masterFd, POLLIN, 0};
      if (::poll(&in, 1, 5) <= 0) continue;
      ssize_t n = ::read(masterFd, buffer, sizeof buffer);
      if (n <= 0 || !keepOutput) continue;
      std::lock_guard<std::mutex> lock(outputMutex);
      receivedBytes.append(buffer, static_cast<size_t>(n));
    }
  }

  const bool keepOutput;
  int masterFd = -1;
  int slaveFd = -1;
  std::atomic<bool> stopping{false};
  std::atomic<bool> collecting{false};
  std::mutex outputMutex;
  std::string receivedBytes;
  std::thread reader;
};
