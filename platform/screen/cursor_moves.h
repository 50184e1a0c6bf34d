#pragma once
#include <string>

#include "platform/screen/terminal_capabilities.h"

// The cheapest way to take the terminal's cursor from (fromX, fromY) to
// (toX, toY): absolute, by row and column, relative, or a carriage return.
// `fromX` or `fromY` below 0 is a place not known, from which only an
// absolute move leads. Gives the length of the move and appends its bytes to
// `out` when given; among equal lengths the first found is taken.
int PlanCursorMove(const TTerminalCapabilities& caps, int fromX, int fromY, int toX, int toY,
                   std::string* out);
