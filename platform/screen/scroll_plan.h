#pragma once
#include <cstdint>

// A band of rows to scroll: rows top..bottom move up by `shift` lines (down
// when negative). A shift of 0 is no scroll.
struct TScrollBand {
  int top = 0;
  int bottom = 0;
  int shift = 0;
  friend bool operator==(const TScrollBand&, const TScrollBand&) = default;
};

// The most lines a scroll of part of the screen is tried for.
constexpr int kMaxScrolledLines = 4;

// The scroll that makes the rows the terminal shows (`shown`) line up best
// with the new screen (`wanted`), both `width` x `height` values a cell,
// where one saves more than `overhead`, what a scroll costs: a view whose
// text moved by a few lines then only needs the lines that came in.
TScrollBand PlanScroll(const uint32_t* shown, const uint32_t* wanted, int width, int height,
                       int overhead);
