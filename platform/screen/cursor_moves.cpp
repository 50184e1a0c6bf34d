#include "platform/screen/cursor_moves.h"

#include <climits>

namespace {

constexpr int kNoWay = INT_MAX / 4;

// The sequences that move the cursor along one axis. A carriage return, for
// columns, leads to the first one, from where the forward moves go on.
struct TAxis {
  const TTerminalParamString& absolute;
  const TTerminalParamString& forward;
  const TTerminalParamString& backward;
  const std::string& forward1;
  const std::string& backward1;
  const std::string* toStart;
};

// One way along an axis: a lead (the carriage return, or nothing), then a
// counted sequence or a one-step sequence repeated, `count` times.
struct TStep {
  const std::string* lead = nullptr;
  const TTerminalParamString* counted = nullptr;
  const std::string* single = nullptr;
  int count = 0;

  int Cost() const {
    int cost = lead ? static_cast<int>(lead->size()) : 0;
    if (counted) return cost + counted->Length(count);
    if (single) return single->empty() ? kNoWay : cost + count * static_cast<int>(single->size());
    return cost;
  }

  void Append(std::string& out) const {
    if (lead) out += *lead;
    if (counted) counted->Append(out, count);
    for (int i = 0; single && i < count; ++i) out += *single;
  }
};

// The cheapest step from `from` to `to` along `axis`, in the order tried;
// with `endWait` only those that set the column and so end the wait to wrap;
// with `absoluteOnly` only the absolute one.
TStep CheapestStep(const TAxis& axis, int from, int to, bool endWait, bool absoluteOnly,
                   int& cost) {
  TStep steps[5];
  int count = 0;
  steps[count++] = {nullptr, &axis.absolute, nullptr, to};
  if (axis.toStart && !axis.toStart->empty() && !absoluteOnly) {
    if (to == 0) {
      steps[count++] = {axis.toStart, nullptr, nullptr, 0};
    } else {
      steps[count++] = {axis.toStart, &axis.forward, nullptr, to};
      steps[count++] = {axis.toStart, nullptr, &axis.forward1, to};
    }
  }
  const bool ahead = to > from;
  const int distance = ahead ? to - from : from - to;
  const std::string& single = ahead ? axis.forward1 : axis.backward1;
  // Along a row every relative move keeps the wait; down or up, a counted
  // sequence ends it, and a one-step one where it is a control sequence.
  const bool relative = !absoluteOnly && (!endWait || !axis.toStart);
  if (relative)
    steps[count++] = {nullptr, ahead ? &axis.forward : &axis.backward, nullptr, distance};
  if (relative && (!endWait || single.starts_with('\x1b')))
    steps[count++] = {nullptr, nullptr, &single, distance};
  TStep best;
  cost = kNoWay;
  for (int i = 0; i < count; ++i) {
    const int price = steps[i].Cost();
    if (price < cost) {
      cost = price;
      best = steps[i];
    }
  }
  return best;
}

// True when a relative move from `from` to row `toY` would cross an edge of
// the scrolling region on its way, where it would stop or scroll.
bool CrossesRegionEdge(const TCursorPlace& from, int toY) {
  if (toY > from.y) return from.y <= from.regionBottom && toY > from.regionBottom;
  return from.y >= from.regionTop && toY < from.regionTop;
}

}  // namespace

int PlanCursorMove(const TTerminalCapabilities& c, TCursorPlace from, int toX, int toY,
                   std::string* out) {
  const int fromX = from.x, fromY = from.y;
  if (fromX == toX && fromY == toY && !from.waiting) return 0;
  int best = c.cup.Length(toY, toX);
  bool home = false;
  if (toX == 0 && toY == 0 && !c.home.empty() && static_cast<int>(c.home.size()) < best) {
    best = static_cast<int>(c.home.size());
    home = true;
  }
  // clang-format off
  const TAxis columns{c.hpa, c.cuf, c.cub, c.cuf1, c.cub1, &c.cr};
  const TAxis rows   {c.vpa, c.cud, c.cuu, c.cud1, c.cuu1, nullptr};
  // clang-format on
  TStep across, down;
  bool relative = false;
  if (fromX >= 0 && fromY >= 0) {
    int acrossCost = 0, downCost = 0;
    // Waiting to wrap, the column is set first, whether or not it changes.
    if (fromX != toX || from.waiting)
      across = CheapestStep(columns, fromX, toX, from.waiting, false, acrossCost);
    if (fromY != toY)
      down = CheapestStep(rows, fromY, toY, false, CrossesRegionEdge(from, toY), downCost);
    if (acrossCost + downCost < best) {
      best = acrossCost + downCost;
      relative = true;
    }
  }
  if (out == nullptr) return best;
  if (relative) {
    across.Append(*out);
    down.Append(*out);
  } else if (home) {
    *out += c.home;
  } else {
    c.cup.Append(*out, toY, toX);
  }
  return best;
}
