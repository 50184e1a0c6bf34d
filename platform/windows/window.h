#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/views/group.h"

class TFrame;
class TScrollBar;

// Window flags.
enum : uint8_t {
  wfMove = 0x01,
  wfGrow = 0x02,
  wfClose = 0x04,
  wfZoom = 0x08,
};

// Window numbers and palettes.
enum : int16_t {
  wnNoNumber = 0,
};
enum : int16_t {
  wpBlueWindow = 0,
  wpCyanWindow = 1,
  wpGrayWindow = 2,
};

// The palettes of the three window colours: 8 entries each, mapping to the
// application's blue, cyan and gray window ranges.
const TPalette& WindowPalette(int16_t which);

// The stream type of a window.
constexpr uint16_t otWindow = 7;

// A framed, movable group on the desktop with a title and a number.
class TWindow : public TGroup {
 public:
  // Makes the frame a window gets.
  using FrameFactory = TFrame* (*)(TRect bounds);

  TWindow(const TRect& bounds, std::string_view aTitle, int16_t aNumber);
  // As above with a frame of the caller's kind (none when `factory` returns
  // none).
  TWindow(const TRect& bounds, std::string_view aTitle, int16_t aNumber, FrameFactory factory);
  // Reads the group record, then flags, zoomRect, number, palette, the frame
  // as the index of a sub-view (0 for none) and the title.
  explicit TWindow(TStream& stream);
  ~TWindow() override;

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  void Store(TStream& stream) const override;

  // Asks Valid(cmClose) and, if it agrees, takes the window out of its owner
  // and destroys it: nothing may touch the window after Close returns.
  virtual void Close();
  // The text the frame shows; the frame cuts it to the `maxSize` cells it has.
  virtual std::string GetTitle(int maxSize);
  // Switches between the owner's full size and the size before zooming.
  virtual void Zoom();

  // The platform's frame over the whole extent.
  static TFrame* InitFrame(TRect bounds);

  // Inserts a scroll bar in the right frame column (sbVertical) or the bottom
  // frame row; with sbHandleKeyboard it also takes keys the focused view
  // leaves.
  TScrollBar* StandardScrollBar(uint16_t aOptions);

  uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect zoomRect;
  int16_t number = wnNoNumber;
  int16_t palette = wpBlueWindow;
  TFrame* frame = nullptr;
  std::string title;

  // The smallest window size.
  static constexpr TPoint kMinWindowSize{16, 6};

  // Set while the desktop keeps the window moved (or shrunk) so that its
  // title bar stays on a screen too small for it: the bounds it would have
  // had and those it was given. It goes back when the room comes back,
  // unless it has been moved since. Never stored.
  struct TDisplacement {
    TRect wanted;
    TRect given;
  };
  std::optional<TDisplacement> displacement;

  // Moves (dmDragMove) or resizes (dmDragGrow) the window within its owner
  // and its size limits, by the mouse or, from a key event, by the keys.
  void Drag(TEvent& event, uint8_t mode);

 private:
  void SetWindowCommands(bool enable);
  bool IsAddressedTo(const TEvent& event) const;
};
