#pragma once
#include <cstdint>

// A band of rows to scroll: rows top..bottom move up by `shift` lines (down
// when negative). A shift of 0 is no scroll.
struct TScrollBand {
  int top = 0;
  int bottom = 0;
  int shift = 0;
  int saved = 0;  // the bytes it is reckoned to save, its own cost taken off
  friend bool operator==(const TScrollBand&, const TScrollBand&) = default;
};

// The most lines a scroll of part of the screen is tried for.
constexpr int kMaxScrolledLines = 4;

// What sending a row costs, in bytes as near as they can be told from the
// cells alone: where the terminal shows `shown` and the row is to show
// `wanted`, a byte for each changed cell and, before each run of them, the
// cheaper of a cursor move and writing the unchanged cells again.
int RowBytes(const uint32_t* shown, const uint32_t* wanted, int width);

// What a scroll costs besides the rows it leaves to send: `scroll` bytes,
// and `region` more for setting the band as the scrolling region, unless it
// is the one set already, rows keptTop to keptBottom.
struct TScrollCosts {
  int scroll = 0;
  int region = 0;
  int keptTop = -1;
  int keptBottom = -1;
};

// The scroll that makes sending the new screen (`wanted`) cheapest, from the
// rows the terminal shows (`shown`), both `width` x `height` values a cell:
// a row that comes in by a scroll shows `comeIn` of its row in every cell,
// and a scroll costs what `costs` says. A view whose text moved by a few
// lines then only needs the lines that came in.
TScrollBand PlanScroll(const uint32_t* shown, const uint32_t* wanted, const uint32_t* comeIn,
                       int width, int height, const TScrollCosts& costs);
