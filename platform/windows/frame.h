#pragma once
#include "platform/views/view.h"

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
};

// Frame glyphs of code page 437.
namespace frame_glyphs {
constexpr uint8_t kCloseIcon = 254;   // ■
constexpr uint8_t kZoomIcon = 24;     // ↑
constexpr uint8_t kRestoreIcon = 18;  // ↕
}  // namespace frame_glyphs
