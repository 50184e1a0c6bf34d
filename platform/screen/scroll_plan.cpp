#include "platform/screen/scroll_plan.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// A cursor move to the start of a run of changed cells, as it mostly goes:
// relative, on the row below or along the same one.
constexpr int kMoveBytes = 4;

}  // namespace

int RowBytes(const uint32_t* shown, const uint32_t* wanted, int width) {
  int bytes = 0;
  int unchanged = kMoveBytes;  // the first run always needs a move
  for (int x = 0; x < width; ++x) {
    if (shown[x] == wanted[x]) {
      ++unchanged;
      continue;
    }
    if (unchanged > 0) bytes += std::min(unchanged, kMoveBytes);
    unchanged = 0;
    ++bytes;
  }
  return bytes;
}

TScrollBand PlanScroll(const uint32_t* shown, const uint32_t* wanted, const uint32_t* comeIn,
                       int width, int height, const TScrollCosts& costs) {
  if (height < 3 || width <= 0) return {};
  auto rowOf = [width](const uint32_t* cells, int y) {
    return cells + static_cast<ptrdiff_t>(y) * width;
  };
  auto same = [&](int newRow, int oldRow) {
    return std::equal(rowOf(wanted, newRow), rowOf(wanted, newRow) + width, rowOf(shown, oldRow));
  };
  // What each row costs as it stands, and as it comes in blank.
  std::vector<int> cost(height), incoming(height);
  std::vector<uint32_t> blank(width);
  int changedRows = 0;
  for (int y = 0; y < height; ++y) {
    cost[y] = RowBytes(rowOf(shown, y), rowOf(wanted, y), width);
    changedRows += cost[y] > 0;
    std::fill(blank.begin(), blank.end(), comeIn[y]);
    incoming[y] = RowBytes(blank.data(), rowOf(wanted, y), width);
  }
  if (changedRows < 3) return {};
  // in[y + 1] - in[y]: what row y saves by coming in blank.
  std::vector<int> in(height + 1, 0);
  for (int y = 0; y < height; ++y) in[y + 1] = in[y] + cost[y] - incoming[y];
  int bestGain = 0, bestTop = 0, bestBottom = 0, bestShift = 0;
  std::vector<int> kept(height + 1, 0);
  for (int shift = -kMaxScrolledLines; shift <= kMaxScrolledLines; ++shift) {
    const int n = shift < 0 ? -shift : shift;
    if (n == 0 || n >= height) continue;
    // Only a shift that brings whole rows back into line is worth pricing.
    int aligned = 0;
    for (int y = std::max(0, -shift); y < height && y + shift < height && aligned < 2; ++y)
      aligned += cost[y] > 0 && same(y, y + shift);
    if (aligned < 2) continue;
    // kept[y + 1] - kept[y]: what showing the old row y + shift at row y saves.
    for (int y = 0; y < height; ++y) {
      const int from = y + shift;
      const int saved = from >= 0 && from < height
                            ? cost[y] - RowBytes(rowOf(shown, from), rowOf(wanted, y), width)
                            : -width;
      kept[y + 1] = kept[y] + saved;
    }
    for (int top = 0; top < height; ++top) {
      for (int bottom = top + n; bottom < height; ++bottom) {
        // Scrolled up, rows top..bottom-n keep old rows and the last n come
        // in; scrolled down, the first n come in.
        const int gain =
            shift > 0 ? kept[bottom - n + 1] - kept[top] + in[bottom + 1] - in[bottom - n + 1]
                      : kept[bottom + 1] - kept[top + n] + in[top + n] - in[top];
        const bool regionSet = top == costs.keptTop && bottom == costs.keptBottom;
        const int overhead = costs.scroll + (regionSet ? 0 : costs.region);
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
  return {bestTop, bestBottom, bestShift, bestGain};
}
