/*
 * Keeps the times of the waiting changes and the last write, -1 meaning none, and works the
 * deadline out from them at each call.
 */
#include "platform/system/recovery_timer.h"

#include <algorithm>

void TRecoveryTimer::NoteChange(int64_t nowMs) {
  // Later changes leave this alone, or steady typing would keep pushing the longest wait back.
  if (firstChange < 0) firstChange = nowMs;
  lastChange = nowMs;
}

void TRecoveryTimer::NoteWritten(int64_t nowMs) {
  firstChange = lastChange = -1;
  lastWrite = nowMs;
}

int64_t TRecoveryTimer::Deadline() const {
  if (!Pending()) return -1;
  // First change at 5000, last at 6400: min(7400, 7000) gives 7000.
  const int64_t due = std::min(lastChange + kQuietMs, firstChange + kLongestWaitMs);
  return lastWrite < 0 ? due : std::max(due, lastWrite + kShortestGapMs);
}

int64_t TRecoveryTimer::MsUntilDeadline(int64_t nowMs) const {
  if (!Pending()) return -1;
  return std::max<int64_t>(0, Deadline() - nowMs);
}
