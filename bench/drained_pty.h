#pragma once
// A pseudo-terminal of 80 by 25 for the benchmarks that drive a real terminal
// display: its output is read and thrown away as it arrives, so that the
// display never waits on a full terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

class DrainedPty {
 public:
  DrainedPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ::ioctl(master_, TIOCSWINSZ, &ws);
    reader_ = std::thread([this] {
      char buffer[65536];
      while (!stop_) {
        pollfd in{master_, POLLIN, 0};
        if (::poll(&in, 1, 5) > 0 && ::read(master_, buffer, sizeof buffer) < 0)
          std::this_thread::yield();
      }
    });
  }
  ~DrainedPty() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  DrainedPty(const DrainedPty&) = delete;
  DrainedPty& operator=(const DrainedPty&) = delete;

  int Slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};
