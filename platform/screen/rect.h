#pragma once
#include <algorithm>
#include <cstdint>

// A screen point or size: 16-bit signed, as views store them.
struct TPoint {
  int16_t x = 0;
  int16_t y = 0;

  friend bool operator==(const TPoint&, const TPoint&) = default;
  friend TPoint operator+(TPoint p, TPoint q) {
    return {static_cast<int16_t>(p.x + q.x), static_cast<int16_t>(p.y + q.y)};
  }
  friend TPoint operator-(TPoint p, TPoint q) {
    return {static_cast<int16_t>(p.x - q.x), static_cast<int16_t>(p.y - q.y)};
  }
  TPoint& operator+=(TPoint p) { return *this = *this + p; }
  TPoint& operator-=(TPoint p) { return *this = *this - p; }
};

// A rectangle from its top-left corner `a` (inside) to its bottom-right
// corner `b` (outside).
struct TRect {
  TPoint a;
  TPoint b;

  TRect() = default;
  TRect(int ax, int ay, int bx, int by)
      : a{static_cast<int16_t>(ax), static_cast<int16_t>(ay)},
        b{static_cast<int16_t>(bx), static_cast<int16_t>(by)} {}
  TRect(TPoint topLeft, TPoint bottomRight) : a(topLeft), b(bottomRight) {}

  friend bool operator==(const TRect&, const TRect&) = default;

  // clang-format off
  TRect& Move(int dx, int dy) {
    a.x += dx; a.y += dy; b.x += dx; b.y += dy;
    return *this;
  }
  TRect& Grow(int dx, int dy) {
    a.x -= dx; a.y -= dy; b.x += dx; b.y += dy;
    return *this;
  }
  // Makes this rectangle its overlap with `r` (empty when they do not meet).
  TRect& Intersect(const TRect& r) {
    a.x = std::max(a.x, r.a.x); a.y = std::max(a.y, r.a.y);
    b.x = std::min(b.x, r.b.x); b.y = std::min(b.y, r.b.y);
    return *this;
  }
  // Makes this rectangle the smallest one covering both.
  TRect& Union(const TRect& r) {
    a.x = std::min(a.x, r.a.x); a.y = std::min(a.y, r.a.y);
    b.x = std::max(b.x, r.b.x); b.y = std::max(b.y, r.b.y);
    return *this;
  }
  // clang-format on
  bool Contains(TPoint p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
  bool Empty() const { return a.x >= b.x || a.y >= b.y; }
  int16_t Width() const { return static_cast<int16_t>(b.x - a.x); }
  int16_t Height() const { return static_cast<int16_t>(b.y - a.y); }
};
