#include "platform/views/view_writer.h"

#include <algorithm>

#include "platform/views/group.h"

namespace ViewWriter {
namespace {

// A run of cells [x1, x2) on row y, in the coordinates of one view; the cell
// for column x is cells[x - cellsX].
struct Span {
  int y;
  int x1;
  int x2;
  const TScreenCell* cells;
  int cellsX;
  bool shadowed;
};

void WriteAtLevel(const TView* level, Span span);

// Splits the span around the sub-views of `group` in front of index `stop`,
// starting at sub-view `i`, then passes what stays visible up a level.
void SplitByFront(const TGroup* group, size_t i, size_t stop, Span span) {
  for (; i < stop; ++i) {
    const TView* front = group->At(static_cast<int>(i));
    if (!(front->state & sfVisible)) continue;
    TRect r = front->GetBounds();
    if (span.y >= r.a.y && span.y < r.b.y && span.x1 < r.b.x && span.x2 > r.a.x) {
      // The parts beside the view may still lie in its shadow: check them
      // against the same view again.
      if (span.x1 < r.a.x)
        SplitByFront(group, i, stop,
                     {span.y, span.x1, r.a.x, span.cells, span.cellsX, span.shadowed});
      if (span.x2 > r.b.x)
        SplitByFront(group, i, stop,
                     {span.y, r.b.x, span.x2, span.cells, span.cellsX, span.shadowed});
      return;
    }
    if (front->state & sfShadow) {
      int sx1 = 0;
      int sx2 = 0;
      if (span.y > r.a.y && span.y < r.b.y + kShadowSize.y) {
        if (span.y < r.b.y) {
          sx1 = r.b.x;
        } else {
          sx1 = r.a.x + kShadowSize.x;
        }
        sx2 = r.b.x + kShadowSize.x;
      }
      if (sx1 < sx2 && span.x1 < sx2 && span.x2 > sx1) {
        int m1 = std::max(span.x1, sx1);
        int m2 = std::min(span.x2, sx2);
        if (span.x1 < m1)
          SplitByFront(group, i + 1, stop,
                       {span.y, span.x1, m1, span.cells, span.cellsX, span.shadowed});
        SplitByFront(group, i + 1, stop, {span.y, m1, m2, span.cells, span.cellsX, true});
        if (span.x2 > m2)
          SplitByFront(group, i + 1, stop,
                       {span.y, m2, span.x2, span.cells, span.cellsX, span.shadowed});
        return;
      }
    }
  }
  WriteAtLevel(group, span);
}

// Writes a span given in the coordinates of `view` into its owner, or into
// the screen when `view` is the root.
void WriteAtLevel(const TView* view, Span span) {
  if (!(view->state & sfVisible)) return;
  const TGroup* group = view->owner;
  if (!group) {
    const auto* root = dynamic_cast<const TGroup*>(view);
    if (!root || !root->screen) return;
    TScreenBuffer& screen = *root->screen;
    int y = span.y + view->origin.y;
    if (y < 0 || y >= screen.Height()) return;
    int x1 = std::max(span.x1 + view->origin.x, 0);
    int x2 = std::min(span.x2 + view->origin.x, screen.Width());
    TScreenCell* row = screen.Row(y);
    for (int x = x1; x < x2; ++x) {
      TScreenCell cell = span.cells[x - view->origin.x - span.cellsX];
      if (span.shadowed) cell.attr = kShadowAttr;
      row[x] = cell;
    }
    return;
  }
  Span up{span.y + view->origin.y,      span.x1 + view->origin.x,
          span.x2 + view->origin.x,     span.cells,
          span.cellsX + view->origin.x, span.shadowed};
  const TRect& clip = group->clip;
  if (up.y < clip.a.y || up.y >= clip.b.y) return;
  up.x1 = std::max<int>(up.x1, clip.a.x);
  up.x2 = std::min<int>(up.x2, clip.b.x);
  if (up.x1 >= up.x2) return;
  int index = group->IndexOf(view);
  if (index < 0) return;
  SplitByFront(group, 0, static_cast<size_t>(index), up);
}

}  // namespace

void WriteCells(const TView* view, int x, int y, int count, const TScreenCell* cells) {
  if (y < 0 || y >= view->size.y || count <= 0) return;
  int x1 = std::max(x, 0);
  int x2 = std::min<int>(x + count, view->size.x);
  if (x1 >= x2) return;
  WriteAtLevel(view, {y, x1, x2, cells, x, false});
}

bool CellVisible(const TView* view, TPoint p) {
  if (!view->GetExtent().Contains(p)) return false;
  for (const TView* v = view; v->owner; v = v->owner) {
    const TGroup* group = v->owner;
    if (!(v->state & sfVisible)) return false;
    p += v->origin;
    if (!group->GetExtent().Contains(p)) return false;
    int index = group->IndexOf(v);
    for (int i = 0; i < index; ++i) {
      const TView* front = group->At(i);
      if ((front->state & sfVisible) && front->GetBounds().Contains(p)) return false;
    }
  }
  return true;
}

}  // namespace ViewWriter
