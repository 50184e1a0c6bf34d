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
      : keep_(output == Output::collect) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name == nullptr) return;
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) return;
    Resize(width, height);
    reader_ = std::thread([this] { Collect(); });
    // A new thread allocates while it starts, outside the lock that Fork
    // takes; only once it is collecting may the test fork.
    while (!collecting_) std::this_thread::yield();
  }

  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }

  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Ok() const { return slave_ >= 0; }
  int Slave() const { return slave_; }
  int Master() const { return master_; }

  void Resize(int width, int height) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(width);
    ws.ws_row = static_cast<unsigned short>(height);
    ::ioctl(master_, TIOCSWINSZ, &ws);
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
    std::lock_guard<std::mutex> lock(mutex_);
    return ::fork();
  }

  uint64_t Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_.size();
  }

  // Everything that arrived from byte `from` on.
  std::string Since(uint64_t from) {
    std::lock_guard<std::mutex> lock(mutex_);
    return from < output_.size() ? output_.substr(from) : std::string();
  }

  termios Modes() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
  }

 private:
  void Collect() {
    collecting_ = true;
    char buffer[65536];
    while (!stop_) {
      pollfd in{master_, POLLIN, 0};
      if (::poll(&in, 1, 5) <= 0) continue;
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0 || !keep_) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, static_cast<size_t>(n));
    }
  }

  const bool keep_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> collecting_{false};
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};
