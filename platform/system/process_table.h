#pragma once
#include <cstdint>
#include <string>

// One run of a program on one boot of the machine: its process id, the moment
// it started (which a later process given the same id does not share) and
// the boot it ran in (process ids and start times begin anew at each boot).
struct TProcessStamp {
  int32_t pid = 0;
  uint64_t startTime = 0;  // clock ticks after the boot
  std::string bootId;

  bool operator==(const TProcessStamp&) const = default;
};

// Tells which runs of a program are still going, so that files kept by a
// running program are left alone by another; tests replace it to play two
// programs at once, or one that has ended.
class TProcessTable {
 public:
  virtual ~TProcessTable() = default;
  // The stamp of this program.
  virtual TProcessStamp Self() = 0;
  // Whether the run `process` stamps is still going.
  virtual bool IsRunning(const TProcessStamp& process) = 0;
};

// The machine's processes, as the kernel lists them under /proc.
class TSystemProcessTable : public TProcessTable {
 public:
  TProcessStamp Self() override;
  bool IsRunning(const TProcessStamp& process) override;

 private:
  TProcessStamp self;
  bool selfKnown = false;
};

// The start time in the text of a /proc/<pid>/stat file, and whether the
// process has ended but not yet been reaped (a zombie); false when `stat`
// cannot be read as such a file.
bool ParseProcessStat(const std::string& stat, uint64_t& startTime, bool& ended);
