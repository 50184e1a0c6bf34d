#pragma once
#include <climits>
#include <string>

#include "platform/screen/terminal_capabilities.h"

// Where the terminal's cursor is: x or y below 0 where that is not known.
// After a glyph in the last column the cursor waits there to wrap, and
// terminals differ in what a relative move does then (GNU screen keeps the
// wait through a move up or down, and a move left counts from past the
// last column); a carriage return or an absolute column ends it everywhere.
// The cursor moves among the rows of the terminal's scrolling region,
// regionTop to regionBottom: a relative move down stops at its bottom edge
// (a line feed there scrolls it) and one up at its top edge, so only a move
// that crosses neither edge goes by relative steps.
struct TCursorPlace {
  int x = -1;
  int y = -1;
  bool waiting = false;
  int regionTop = 0;
  int regionBottom = INT_MAX;
};

// The cheapest way to take the terminal's cursor from `from` to (toX, toY):
// absolute, by row and column, relative, or a carriage return. From a place
// not known only an absolute move leads. Gives the length of the move and
// appends its bytes to `out` when given; among equal lengths the first found
// is taken.
int PlanCursorMove(const TTerminalCapabilities& caps, TCursorPlace from, int toX, int toY,
                   std::string* out);
