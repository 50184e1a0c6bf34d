/*
 * Tests a key event against a hot letter, trying the Alt combination first and then, if allowed,
 * the plain character.
 */
#include "platform/dialogs/hot_key.h"

#include <cctype>

#include "platform/input/key_codes.h"

bool IsHotKeyEvent(const TEvent& event, char hot, bool letterAlone) {
  if (event.what != evKeyDown || hot == 0) return false;
  uint16_t alt = AltKeyOf(hot);
  if (alt != 0 && event.keyDown.keyCode == alt) return true;
  if (!letterAlone) return false;
  if (event.keyDown.shiftState & (kbAltShift | kbCtrlShift)) return false;
  unsigned char c = event.keyDown.CharCode();
  // Only the typed side is upper-cased: 'o' and 'O' both match a hot 'O'.
  return c != 0 && std::toupper(c) == static_cast<unsigned char>(hot);
}
