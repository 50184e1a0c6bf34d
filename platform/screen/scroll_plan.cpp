#include "platform/screen/scroll_plan.h"

#include <algorithm>
#include <cstddef>
#include <vector>

TScrollBand PlanScroll(const uint32_t* shown, const uint32_t* wanted, int width, int height,
                       int overhead) {
  if (height < 3 || width <= 0) return {};
  auto rowOf = [width](const uint32_t* cells, int y) {
    return cells + static_cast<ptrdiff_t>(y) * width;
  };
  auto differing = [&](int newRow, int oldRow) {
    const uint32_t* row = rowOf(wanted, newRow);
    const uint32_t* old = rowOf(shown, oldRow);
    int count = 0;
    for (int x = 0; x < width; ++x) count += old[x] != row[x];
    return count;
  };
  std::vector<int> changed(height);
  int changedRows = 0;
  for (int y = 0; y < height; ++y) {
    changed[y] = differing(y, y);
    changedRows += changed[y] > 0;
  }
  if (changedRows < 3) return {};
  // Only a shift that brings whole rows back into line is worth pricing; a
  // row's first changed cell rules most of them out at once.
  std::vector<int> firstChange(height, 0);
  for (int y = 0; y < height; ++y) {
    if (changed[y] == 0) continue;
    const uint32_t* row = rowOf(wanted, y);
    const uint32_t* old = rowOf(shown, y);
    while (old[firstChange[y]] == row[firstChange[y]]) ++firstChange[y];
  }
  auto sameRow = [&](int newRow, int oldRow) {
    const uint32_t* row = rowOf(wanted, newRow);
    const uint32_t* old = rowOf(shown, oldRow);
    if (old[firstChange[newRow]] != row[firstChange[newRow]]) return false;
    for (int x = 0; x < width; ++x)
      if (old[x] != row[x]) return false;
    return true;
  };
  // Redrawing a row that a scroll empties costs what did not change in it.
  std::vector<int> emptied(height + 1, 0);
  for (int y = 0; y < height; ++y) emptied[y + 1] = emptied[y] + (width - changed[y]);
  int bestGain = 0, bestTop = 0, bestBottom = 0, bestShift = 0;
  std::vector<int> kept(height + 1, 0);
  for (int shift = -kMaxScrolledLines; shift <= kMaxScrolledLines; ++shift) {
    const int n = shift < 0 ? -shift : shift;
    if (n == 0 || n >= height) continue;
    int aligned = 0;
    for (int y = std::max(0, -shift); y < height && y + shift < height && aligned < 2; ++y)
      aligned += changed[y] > 0 && sameRow(y, y + shift);
    if (aligned < 2) continue;
    // kept[y + 1] - kept[y]: what showing the old row y + shift at row y saves.
    for (int y = 0; y < height; ++y) {
      const int from = y + shift;
      const int saved = from >= 0 && from < height ? changed[y] - differing(y, from) : -width;
      kept[y + 1] = kept[y] + saved;
    }
    for (int top = 0; top < height; ++top) {
      for (int bottom = top + n; bottom < height; ++bottom) {
        // Scrolled up, rows top..bottom-n keep old rows and the last n are
        // emptied; scrolled down, the first n are emptied.
        const int gain =
            shift > 0
                ? kept[bottom - n + 1] - kept[top] - (emptied[bottom + 1] - emptied[bottom - n + 1])
                : kept[bottom + 1] - kept[top + n] - (emptied[top + n] - emptied[top]);
        if (gain - overhead > bestGain) {
          bestGain = gain - overhead;
          bestTop = top;
          bestBottom = bottom;
          bestShift = shift;
        }
      }
    }
  }
  if (bestShift == 0) return {};
  return {bestTop, bestBottom, bestShift};
}
