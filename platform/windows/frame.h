#pragma once
#include "platform/views/view.h"

class TWindow;

// The stream type of a frame.
constexpr uint16_t otFrame = 2;

// The border of a window: its title, number, close and zoom icons, and the
// mouse handles that move, resize, close and zoom it.
class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  explicit TFrame(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  // Frame palette entries (mapped onto the window's palette).
  enum : uint8_t { cPassiveFrame = 1, cActiveFrame = 2, cIconsAndDragging = 3 };

 private:
  // The icons, the window number and the title on the top row.
  void DrawTopRowContents(TDrawBuffer& b, TWindow& window, bool active, uint8_t color,
                          uint8_t iconColor);
  // Follows the mouse until the button is released; true when that happens
  // over the icon starting at `iconFirst`.
  bool ReleasedOver(TEvent& event, int iconFirst);
  // Asks the window, through the event queue, to close or zoom.
  void PutWindowCommand(uint16_t command);
};

// Frame glyphs of code page 437.
namespace frame_glyphs {
constexpr uint8_t kCloseIcon = 254;   // ■
constexpr uint8_t kZoomIcon = 24;     // ↑
constexpr uint8_t kRestoreIcon = 18;  // ↕
}  // namespace frame_glyphs
