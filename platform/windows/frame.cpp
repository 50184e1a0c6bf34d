#include "platform/windows/frame.h"

#include <string>
#include <string_view>

#include "platform/screen/draw_buffer.h"
#include "platform/views/group.h"
#include "platform/windows/window.h"

namespace {

// The line glyphs of one frame style, in code page 437.
struct FrameLines {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
constexpr FrameLines kDoubleLines{201, 187, 200, 188, 205, 186};
constexpr FrameLines kSingleLines{218, 191, 192, 217, 196, 179};

// Where the icons sit on the top row: the close icon from column 2, the zoom
// icon ending two cells before the right corner.
constexpr int kCloseIconFirst = 2;
constexpr int kIconWidth = 3;
// At width 20 the icon takes columns 15 to 17, leaving 18 for the line and 19 for the corner.
int ZoomIconFirst(int width) { return width - 5; }

// Compares size only, so a window resized by hand to its maximum counts as zoomed too.
bool IsZoomed(TWindow& window) {
  TPoint minSize, maxSize;
  window.SizeLimits(minSize, maxSize);
  return window.size == maxSize;
}

// What stands in front of the end of a title whose start is left out: the
// ellipsis, one cell. Titles are code-page text, which has no such glyph.
constexpr std::string_view kEllipsis = "\u2026";

// Draws ` title ` between `left` and `right` (exclusive), centred in `width`
// where it can be. A title longer than the room keeps its end, where a path
// has the file's name, behind the ellipsis; with room for one character
// only, that character alone.
void DrawTitle(TDrawBuffer& b, std::string_view title, int left, int right, int width,
               uint8_t color) {
  const auto room = static_cast<size_t>(right - left - 2);
  const bool cut = title.size() > room;
  const bool ellipsis = cut && room > 1;
  const std::string_view kept =
      cut ? title.substr(title.size() - room + (ellipsis ? 1 : 0)) : title;
  if (kept.empty()) return;
  const int length = static_cast<int>(kept.size()) + (ellipsis ? 1 : 0) + 2;
  int start = (width - length) / 2;
  if (start + length > right) start = right - length;
  if (start < left) start = left;
  b.MoveChar(start, ' ', color, 1);
  if (ellipsis) b.MoveUtf8(start + 1, kEllipsis, color, 0, 1);
  b.MoveStr(start + length - 1 - static_cast<int>(kept.size()), kept, color);
  b.MoveChar(start + length - 1, ' ', color, 1);
}

void PutIcon(TDrawBuffer& b, int x, uint8_t glyph, uint8_t color) {
  b.MoveChar(x, '[', color, 1);
  b.MoveChar(x + 1, glyph, color, 1);
  b.MoveChar(x + 2, ']', color, 1);
}

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  eventMask |= evBroadcast;
}

TFrame::TFrame(TStream& stream) : TView(stream) {}

const TPalette* TFrame::GetPalette() const {
  // These are indexes into the owner's palette, not colours. The palette is static because the
  // caller receives a pointer to it.
  static const TPalette palette{1, 2, 3};
  return &palette;
}

// The window's activity and dragging decide the look; the window's own state
// is asked as well, so the frame is right even before its state catches up.
static bool FrameState(const TView& frame, uint16_t flag) {
  return frame.GetState(flag) || (frame.owner && frame.owner->GetState(flag));
}

void TFrame::Draw() {
  auto* window = dynamic_cast<TWindow*>(owner);
  const bool dragging = FrameState(*this, sfDragging);
  // Dragging overrides activity: a window on the move gets single lines and shows neither icons
  // nor resize handle.
  const bool active = FrameState(*this, sfActive) && !dragging;
  const FrameLines& lines = active ? kDoubleLines : kSingleLines;
  const uint8_t color = static_cast<uint8_t>(GetColor(dragging ? cIconsAndDragging
                                                      : active ? cActiveFrame
                                                               : cPassiveFrame));
  const uint8_t iconColor = static_cast<uint8_t>(GetColor(cIconsAndDragging));
  const int w = size.x;
  const int h = size.y;
  if (w <= 0 || h <= 0) return;

  TDrawBuffer b;
  b.MoveChar(0, lines.horizontal, color, w);
  b.MoveChar(0, lines.topLeft, color, 1);
  b.MoveChar(w - 1, lines.topRight, color, 1);
  if (window) DrawTopRowContents(b, *window, active, color, iconColor);
  WriteLine(0, 0, w, 1, b);

  // One buffered row serves all h - 2 inner rows; a frame two rows high has none.
  if (h > 2) {
    b.MoveChar(0, ' ', color, w);
    b.MoveChar(0, lines.vertical, color, 1);
    b.MoveChar(w - 1, lines.vertical, color, 1);
    WriteLine(0, 1, w, h - 2, b);
  }
  if (h > 1) {
    b.MoveChar(0, lines.horizontal, color, w);
    b.MoveChar(0, lines.bottomLeft, color, 1);
    b.MoveChar(w - 1, lines.bottomRight, color, 1);
    if (active && window && (window->flags & wfGrow) && w >= 2) {
      // The resize handle in the bottom-right corner.
      b.MoveChar(w - 2, kSingleLines.horizontal, iconColor, 1);
      b.MoveChar(w - 1, kSingleLines.bottomRight, iconColor, 1);
    }
    WriteLine(0, h - 1, w, 1, b);
  }
}

void TFrame::DrawTopRowContents(TDrawBuffer& b, TWindow& window, bool active, uint8_t color,
                                uint8_t iconColor) {
  const int w = size.x;
  const bool hasClose = (window.flags & wfClose) != 0 && w >= kCloseIconFirst + kIconWidth + 2;
  const bool hasZoom =
      (window.flags & wfZoom) != 0 && ZoomIconFirst(w) > kCloseIconFirst + kIconWidth;
  if (active && hasClose) PutIcon(b, kCloseIconFirst, frame_glyphs::kCloseIcon, iconColor);
  if (active && hasZoom) {
    PutIcon(b, ZoomIconFirst(w),
            IsZoomed(window) ? frame_glyphs::kRestoreIcon : frame_glyphs::kZoomIcon, iconColor);
  }

  // The room left between the icons, keeping a line cell beside each icon.
  const int left = hasClose ? kCloseIconFirst + kIconWidth + 1 : 2;
  int right = hasZoom ? ZoomIconFirst(w) - 1 : w - 2;  // exclusive
  if (window.number != wnNoNumber && window.number > 0) {
    std::string digits = std::to_string(window.number);
    int first = right - static_cast<int>(digits.size());
    if (first >= left) {
      b.MoveStr(first, digits, color);
      right = first - 1;
    }
  }

  const int room = right - left;
  if (room < 3) return;
  const std::string title = window.GetTitle(room - 2);
  DrawTitle(b, title, left, right, w, color);
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what != evMouseDown) return;
  auto* window = dynamic_cast<TWindow*>(owner);
  if (!window) return;
  const TPoint p = MakeLocal(event.mouse.where);
  const bool active = FrameState(*this, sfActive);
  const int w = size.x;
  if (p.y == 0) {
    // Inactive windows show no icons, so a press on those cells falls through to the move branch.
    // The close icon is tested first, which keeps a double click on it from zooming.
    if (active && (window->flags & wfClose) && p.x >= kCloseIconFirst &&
        p.x < kCloseIconFirst + kIconWidth) {
      if (ReleasedOver(event, kCloseIconFirst)) PutWindowCommand(cmClose);
    } else if (active && (window->flags & wfZoom) &&
               (event.mouse.doubleClick ||
                (p.x >= ZoomIconFirst(w) && p.x < ZoomIconFirst(w) + kIconWidth))) {
      // A double click zooms at once, without waiting for the release.
      if (event.mouse.doubleClick || ReleasedOver(event, ZoomIconFirst(w)))
        PutWindowCommand(cmZoom);
    } else if (window->flags & wfMove) {
      window->Drag(event, dmDragMove);
    }
  } else if (active && (window->flags & wfGrow) && p.y >= size.y - 1 && p.x >= w - 2) {
    window->Drag(event, dmDragGrow);
  }
  ClearEvent(event);
}

// The loop needs no body because MouseEvent puts the next event into `event`. Afterwards it holds
// the release, so sliding off the icon before letting go cancels the command.
bool TFrame::ReleasedOver(TEvent& event, int iconFirst) {
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {
  }
  const TPoint p = MakeLocal(event.mouse.where);
  return p.y == 0 && p.x >= iconFirst && p.x < iconFirst + kIconWidth;
}

void TFrame::PutWindowCommand(uint16_t command) { PutEvent(TEvent::Command(command, owner)); }

void TFrame::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Only these two flags change what Draw shows.
  if (aState & (sfActive | sfDragging)) DrawView();
}
