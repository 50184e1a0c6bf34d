#pragma once
#include <cstdint>

// Decides when the changed texts are written to their recovery files, so
// that a file is never more than two seconds behind its text: once the
// typing has been quiet for a second, and during typing that goes on at the
// latest two seconds after the first change not yet written, but never
// sooner than a second after the last write. While no change waits it has
// no deadline, so the event loop sleeps as long as it would without it.
// Times are the monotonic clock's milliseconds.
class TRecoveryTimer {
 public:
  static constexpr int64_t kQuietMs = 1000;
  static constexpr int64_t kLongestWaitMs = 2000;
  static constexpr int64_t kShortestGapMs = 1000;

  // A text changed at `nowMs`.
  void NoteChange(int64_t nowMs);
  // The changes noted so far were written at `nowMs`.
  void NoteWritten(int64_t nowMs);
  // Whether a change waits to be written.
  bool Pending() const { return firstChange >= 0; }
  // When the waiting changes are to be written; -1 while none waits.
  int64_t Deadline() const;
  // Whether the waiting changes are to be written by `nowMs`.
  bool Due(int64_t nowMs) const { return Pending() && nowMs >= Deadline(); }
  // Milliseconds from `nowMs` to the deadline, 0 when it has passed; -1
  // while no change waits.
  int64_t MsUntilDeadline(int64_t nowMs) const;

 private:
  int64_t firstChange = -1;
  int64_t lastChange = -1;
  int64_t lastWrite = -1;
};
