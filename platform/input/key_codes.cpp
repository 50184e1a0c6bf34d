#include "platform/input/key_codes.h"

namespace {

// PC scan codes of the letters A to Z, as the keyboard reports them.
constexpr uint8_t kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace

uint16_t AltKeyOf(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter >= 'A' && letter <= 'Z') {
    return static_cast<uint16_t>(kLetterScanCodes[letter - 'A'] << 8);
  }
  // Alt+1 .. Alt+9 are 0x7800 .. 0x8000 and Alt+0 follows them at 0x8100.
  if (letter >= '1' && letter <= '9') return static_cast<uint16_t>(kbAlt1 + ((letter - '1') << 8));
  if (letter == '0') return kbAlt0;
  return 0;
}

char LetterOfAltKey(uint16_t keyCode) {
  if ((keyCode & 0xFF) != 0) return 0;
  const uint8_t scan = static_cast<uint8_t>(keyCode >> 8);
  for (int i = 0; i < 26; ++i) {
    if (kLetterScanCodes[i] == scan) return static_cast<char>('A' + i);
  }
  if (keyCode >= kbAlt1 && keyCode <= kbAlt9)
    return static_cast<char>('1' + ((keyCode - kbAlt1) >> 8));
  if (keyCode == kbAlt0) return '0';
  return 0;
}
