#pragma once
#include "platform/screen/screen_buffer.h"

class TView;

// How a view's writes reach the screen: clipped to each owner's clip
// rectangle, hidden where views in front of it cover it, and dimmed where their
// shadows fall. Private to the views layer.
namespace ViewWriter {

// Writes `count` cells at the view-local position (x, y).
void WriteCells(const TView* view, int x, int y, int count, const TScreenCell* cells);

// True when the view-local cell is inside the view and not covered by any view
// in front of it or its owners.
bool CellVisible(const TView* view, TPoint local);

}  // namespace ViewWriter
