#pragma once
#include <cstdint>
#include <string_view>

#include "platform/windows/window.h"

// Dialog palettes, kept in the window's palette field.
enum : int16_t {
  dpGrayDialog = 0,
  dpBlueDialog = 1,
  dpCyanDialog = 2,
};

// The palettes of the three dialog colours: 32 entries each (layout in
// platform/views/palette.h), mapping to the application's entries 32-63,
// 64-95 and 96-127.
const TPalette& DialogPalette(int16_t which);

// The stream type of a dialog.
constexpr uint16_t otDialog = 10;

// A window holding controls, modal or modeless: movable and closable, no
// number, gray. Esc answers cmCancel, Enter presses the default button, and
// cmOK, cmCancel, cmYes and cmNo end a modal run with that answer. Tab and
// Shift+Tab move the focus between the selectable controls.
class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view aTitle);
  // The window's stored form: a dialog adds nothing to it.
  explicit TDialog(TStream& stream);

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // Cancelling is always allowed; anything else asks every control.
  bool Valid(uint16_t command) override;

 protected:
  // Ends a modal run with the event's command as the answer, and takes the
  // event; a modeless dialog leaves it alone.
  void EndModalWithCommand(TEvent& event);
};
