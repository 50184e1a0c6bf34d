#include "platform/system/process_table.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace {

// The whole of a small file the kernel makes up when it is read.
bool ReadKernelFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char chunk[512];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  return !text.empty();
}

std::string StatPathOf(int32_t pid) { return "/proc/" + std::to_string(pid) + "/stat"; }

std::string CurrentBootId() {
  std::string id;
  if (!ReadKernelFile("/proc/sys/kernel/random/boot_id", id)) return {};
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

}  // namespace

// The command name in parentheses may hold spaces and parentheses itself, so
// the fields are counted from the last ")": the state is the first after it,
// the start time the twentieth.
bool ParseProcessStat(const std::string& stat, uint64_t& startTime, bool& ended) {
  constexpr int kStartTimeField = 19;
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  size_t at = close + 1;
  for (int field = 0; field <= kStartTimeField; ++field) {
    while (at < stat.size() && stat[at] == ' ') ++at;
    const size_t end = stat.find(' ', at);
    const std::string_view value(stat.data() + at,
                                 (end == std::string::npos ? stat.size() : end) - at);
    if (value.empty()) return false;
    if (field == 0) ended = value == "Z" || value == "X" || value == "x";
    if (field == kStartTimeField) {
      const auto [last, error] =
          std::from_chars(value.data(), value.data() + value.size(), startTime);
      return error == std::errc() && (last == value.data() + value.size() || *last == '\n');
    }
    if (end == std::string::npos) return false;
    at = end;
  }
  return false;
}

TProcessStamp TSystemProcessTable::Self() {
  if (!selfKnown) {
    self.pid = static_cast<int32_t>(::getpid());
    std::string stat;
    bool ended = false;
    if (!ReadKernelFile(StatPathOf(self.pid), stat) ||
        !ParseProcessStat(stat, self.startTime, ended))
      self.startTime = 0;
    self.bootId = CurrentBootId();
    selfKnown = true;
  }
  return self;
}

// A run of another boot has ended with that boot. Where /proc cannot tell
// the start time (it is not there), a process of that id that exists counts
// as the run: a file kept for nothing is better than one taken from a
// program still running.
bool TSystemProcessTable::IsRunning(const TProcessStamp& process) {
  if (process.pid <= 0) return false;
  const TProcessStamp me = Self();
  if (process == me) return true;
  if (!me.bootId.empty() && process.bootId != me.bootId) return false;
  if (::kill(static_cast<pid_t>(process.pid), 0) != 0 && errno == ESRCH) return false;
  std::string stat;
  uint64_t startTime = 0;
  bool ended = false;
  if (!ReadKernelFile(StatPathOf(process.pid), stat)) return me.startTime == 0;
  if (!ParseProcessStat(stat, startTime, ended)) return true;
  return !ended && (process.startTime == 0 || startTime == process.startTime);
}
