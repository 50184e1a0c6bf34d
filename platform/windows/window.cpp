/*
 * Gives a framed group its window behaviour: construction, streaming, zooming, dragging and the
 * commands it answers. Events go to the sub-views first, and the window acts on what they leave.
 * Frame icons come back here as queued commands, while the frame's mouse handles call Drag
 * directly. The flags decide both which commands are obeyed and which are enabled while the window
 * is selected.
 */
#include "platform/windows/window.h"

#include <cstdint>

#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/windows/frame.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/sub_view_ref.h"

// Any value other than cyan or gray gets the blue palette, so the result is valid for every
// `which`.
const TPalette& WindowPalette(int16_t which) {
  static const TPalette blue{8, 9, 10, 11, 12, 13, 14, 15};
  static const TPalette cyan{16, 17, 18, 19, 20, 21, 22, 23};
  static const TPalette gray{24, 25, 26, 27, 28, 29, 30, 31};
  // clang-format off
  switch (which) {
    case wpCyanWindow: return cyan;
    case wpGrayWindow: return gray;
    default: return blue;
  }
  // clang-format on
}

TWindow::TWindow(const TRect& bounds, std::string_view aTitle, int16_t aNumber)
    : TWindow(bounds, aTitle, aNumber, &TWindow::InitFrame) {}

// zoomRect starts as the window's own bounds, so a Zoom on a window already at full size has a
// rectangle to go back to.
TWindow::TWindow(const TRect& bounds, std::string_view aTitle, int16_t aNumber,
                 FrameFactory factory)
    : TGroup(bounds), zoomRect(GetBounds()), number(aNumber), title(aTitle) {
  state |= sfShadow;
  options |= ofSelectable | ofTopSelect;
  growMode = gfGrowAll | gfGrowRel;
  if (factory) frame = Adopt(std::unique_ptr<TFrame>(factory(GetExtent())));
}

// The reads follow the order of the writes in Store; a change to one needs the same change in the
// other. The group record comes first because the frame's index is looked up among the loaded
// sub-views.
TWindow::TWindow(TStream& stream) : TGroup(stream) {
  flags = stream.ReadU8();
  zoomRect.a.x = stream.ReadI16();
  zoomRect.a.y = stream.ReadI16();
  zoomRect.b.x = stream.ReadI16();
  zoomRect.b.y = stream.ReadI16();
  number = stream.ReadI16();
  palette = stream.ReadI16();
  frame = GetSubViewPtr<TFrame>(stream, *this);
  title = stream.ReadString();
  if (palette < wpBlueWindow || palette > wpGrayWindow) {
    palette = wpBlueWindow;
    stream.Reject();
  }
}

// A selected window that is destroyed without being taken out first (with
// its whole group, or a rejected stored desktop) takes its commands with it.
TWindow::~TWindow() {
  if (state & sfSelected) SetWindowCommands(false);
}

TFrame* TWindow::InitFrame(TRect bounds) { return new TFrame(bounds); }

void TWindow::Store(TStream& stream) const {
  TGroup::Store(stream);
  stream.WriteU8(flags);
  stream.WriteI16(zoomRect.a.x);
  stream.WriteI16(zoomRect.a.y);
  stream.WriteI16(zoomRect.b.x);
  stream.WriteI16(zoomRect.b.y);
  stream.WriteI16(number);
  stream.WriteI16(palette);
  PutSubViewPtr(stream, *this, frame);
  stream.WriteString(title);
}

const TPalette* TWindow::GetPalette() const { return &WindowPalette(palette); }

std::string TWindow::GetTitle(int /*maxSize*/) { return title; }

void TWindow::Close() {
  if (!Valid(cmClose)) return;
  // A window outside a group belongs to whoever made it; only a group's
  // window is ours to destroy.
  if (!owner) return;
  std::unique_ptr<TView> self = owner->Delete(this);
  // `self` destroys the window on leaving this scope.
}

// Size alone decides the direction. With a limit of 80x23, a window at (5,3)-(45,15) is saved in
// zoomRect and becomes (0,0)-(80,23); the next call finds the sizes equal and restores it.
// Resizing in between makes the next call save the new bounds and enlarge again.
void TWindow::Zoom() {
  TPoint minSize, maxSize;
  SizeLimits(minSize, maxSize);
  if (!(size == maxSize)) {
    zoomRect = GetBounds();
    Locate(TRect(0, 0, maxSize.x, maxSize.y));
  } else {
    Locate(zoomRect);
  }
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  TGroup::SizeLimits(min, max);
  min = kMinWindowSize;
}

// A command without a pointer is meant for whichever window receives it; the frame's icons name
// their own window.
bool TWindow::IsAddressedTo(const TEvent& event) const {
  return event.message.infoPtr == nullptr || event.message.infoPtr == this;
}

void TWindow::HandleEvent(TEvent& event) {
  TViewWatch self(this);
  TGroup::HandleEvent(event);
  // A sub-view may have closed the window.
  if (!self.Alive()) return;
  switch (event.what) {
    case evCommand:
      switch (event.message.command) {
        case cmResize:
          // The flags limit the mode: 0x0D & 0x03 leaves 0x01, move only. With neither flag the
          // event stays uncleared.
          if (flags & (wfMove | wfGrow)) {
            // wfMove and wfGrow have the values of dmDragMove and dmDragGrow.
            Drag(event, static_cast<uint8_t>(flags & (wfMove | wfGrow)));
            ClearEvent(event);
          }
          break;
        case cmClose:
          if ((flags & wfClose) && IsAddressedTo(event)) {
            // Cleared before Close, since no member may be called once the window is destroyed.
            ClearEvent(event);
            if (GetState(sfModal)) {
              // A modal window closes by ending its modal loop.
              PutEvent(TEvent::Command(cmCancel));
            } else {
              Close();  // may destroy this window: nothing follows
            }
          }
          break;
        case cmZoom:
          if ((flags & wfZoom) && IsAddressedTo(event)) {
            Zoom();
            ClearEvent(event);
          }
          break;
        default:
          break;
      }
      break;
    case evKeyDown:
      if (event.keyDown.keyCode == kbTab) {
        FocusNext(false);
        ClearEvent(event);
      } else if (event.keyDown.keyCode == kbShiftTab) {
        FocusNext(true);
        ClearEvent(event);
      }
      break;
    case evBroadcast:
      // infoPtr carries the number itself, not an address. Without the wnNoNumber test, a null
      // infoPtr would match every unnumbered window.
      if (event.message.command == cmSelectWindowNum && number != wnNoNumber &&
          reinterpret_cast<intptr_t>(event.message.infoPtr) == number && (options & ofSelectable)) {
        Select();
        ClearEvent(event);
      }
      break;
    default:
      break;
  }
}

void TWindow::Drag(TEvent& event, uint8_t mode) {
  // Without an owner, the window's current bounds serve as the limits.
  TRect limits = owner ? owner->GetExtent() : GetBounds();
  TPoint minSize, maxSize;
  SizeLimits(minSize, maxSize);
  DragView(event, static_cast<uint8_t>(dragMode | mode), limits, minSize, maxSize);
}

void TWindow::SetState(uint16_t aState, bool enable) {
  TGroup::SetState(aState, enable);
  if (aState & sfSelected) {
    SetState(sfActive, enable);  // the group hands it on to the frame too
    SetWindowCommands(enable);
  }
}

// The set is worked out from the flags on each call, so flags changed while the window is selected
// make the disabled set differ from the enabled one.
void TWindow::SetWindowCommands(bool enable) {
  TCommandSet commands{cmNext, cmPrev};
  if (flags & (wfGrow | wfMove)) commands.Enable(cmResize);
  if (flags & wfClose) commands.Enable(cmClose);
  if (flags & wfZoom) commands.Enable(cmZoom);
  if (enable) {
    EnableCommands(commands);
  } else {
    DisableCommands(commands);
  }
}

// In a 40x12 window the vertical bar takes (39,1)-(40,11) and the horizontal one (2,11)-(38,12),
// leaving the corners and the two-cell resize handle to the frame. The window owns the bar; the
// caller gets a plain pointer.
TScrollBar* TWindow::StandardScrollBar(uint16_t aOptions) {
  TRect r = GetExtent();
  if (aOptions & sbVertical) {
    r = TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
  } else {
    r = TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  }
  TScrollBar* bar = Adopt(std::make_unique<TScrollBar>(r));
  if (bar && (aOptions & sbHandleKeyboard)) bar->options |= ofPostProcess;
  return bar;
}
