#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/views/view.h"

// Button flags.
enum : uint8_t {
  bfNormal = 0x00,
  bfDefault = 0x01,    // the dialog's default button, pressed by Enter
  bfLeftJust = 0x02,   // title at the left instead of centred
  bfBroadcast = 0x04,  // pressing broadcasts the command to the owner
};

// Broadcasts with which a focused button takes the default role from the
// dialog's default button and gives it back.
enum : uint16_t {
  cmGrabDefault = 61,
  cmReleaseDefault = 62,
};

// The stream type of a button.
constexpr uint16_t otButton = 12;

// A push button: a face with a title and a shadow. Pressing it (mouse released
// over it, Space or Enter while focused, its hot letter, Enter anywhere in the
// dialog while it is the default) sends its command, or broadcasts it to the
// owner with the button as infoPtr under bfBroadcast. While its command is
// disabled it is drawn dimmed and cannot be pressed.
class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string_view aTitle, uint16_t aCommand, uint8_t aFlags);
  // Reads the view record, then title, command, flags and the default mark.
  explicit TButton(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  void Store(TStream& stream) const override;

  // Draws the face raised, or pushed in (shifted right, no shadow) when `down`.
  void DrawState(bool down);
  // Takes (or gives back) the default role while this button has the focus.
  void MakeDefault(bool enable);
  // What pressing the button does: records history, then sends the command.
  virtual void Press();

  std::string title;
  uint16_t command = 0;
  uint8_t flags = bfNormal;
  bool amDefault = false;

  // Button palette entries (mapped onto the dialog's).
  // clang-format off
  enum : uint8_t {
    cNormal = 1, cDefault = 2, cSelected = 3, cDisabled = 4,
    cNormalShortcut = 5, cDefaultShortcut = 6, cSelectedShortcut = 7, cShadow = 8,
  };
  // clang-format on

 private:
  void TrackMouse(TEvent& event);
  bool IsPressKey(const TEvent& event) const;
  void FollowCommandState();
};

// Button shadow glyphs of code page 437.
namespace button_glyphs {
constexpr uint8_t kShadowTop = 220;     // ▄ beside the first row of the face
constexpr uint8_t kShadowSide = 219;    // █ beside the other rows
constexpr uint8_t kShadowBottom = 223;  // ▀ under the face
}  // namespace button_glyphs
