/*
 * Builds and checks strings for a terminal's title, clipboard and mouse support, keeping no state
 * and sending nothing itself. ClipboardSequence inserts its second argument unchanged, so
 * clipboard bytes must be encoded before the call, as Base64 does. The other functions work
 * independently of each other, except that ReportsMouse falls back on XtermFamilyName.
 */
#include "platform/screen/terminal_sequences.h"

#include <cstdint>

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits for each group of three bytes, a partial one included: 4 bytes reserve (4 + 2) / 3
  // * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = (uint32_t{static_cast<uint8_t>(bytes[i])} << 16) |
                           (uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8) |
                           static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[group >> 18];
    out += kDigits[(group >> 12) & 63];
    out += kDigits[(group >> 6) & 63];
    out += kDigits[group & 63];
  }
  // One byte left gives two digits and "==", two give three and "=": "M" becomes "TQ==".
  const size_t left = bytes.size() - i;
  if (left > 0) {
    uint32_t group = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
    if (left == 2) group |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
    out += kDigits[group >> 18];
    out += kDigits[(group >> 12) & 63];
    out += left == 2 ? kDigits[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string TitleSafeText(std::string_view text, size_t maxBytes) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // Stays 0 for a byte that cannot lead a UTF-8 character: 80 to C1, or F5 and above.
    size_t length = 0;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    }
    bool whole = length > 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!whole) {
      ++i;  // a byte that begins no whole character
      continue;
    }
    const std::string_view character = text.substr(i, length);
    i += length;
    // C1 controls are U+0080 to U+009F, written C2 80 to C2 9F.
    const bool control =
        lead < 0x20 || lead == 0x7F || (lead == 0xC2 && static_cast<uint8_t>(character[1]) < 0xA0);
    if (control) continue;
    // Stops before a character that would not fit whole: "abcé" with maxBytes 4 gives "abc".
    if (out.size() + character.size() > maxBytes) break;
    out += character;
  }
  return out;
}

std::string ClipboardSequence(std::string_view form, std::string_view base64) {
  std::string out;
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i] != '%') {
      out += form[i];
      continue;
    }
    const std::string_view rest = form.substr(i + 1);
    if (rest.starts_with("%")) {
      out += '%';
      // The loop's own ++i takes the last character of each form, so `i` advances one less than
      // its length.
      i += 1;
    } else if (rest.starts_with("p1%s")) {
      out += 'c';
      i += 4;
    } else if (rest.starts_with("p2%s")) {
      out += base64;
      i += 4;
    } else {
      // Any other use of '%', even a lone one at the end, yields an empty string, not a
      // half-filled sequence.
      return {};
    }
  }
  return out;
}

bool XtermFamilyName(std::string_view name) {
  return name.starts_with("xterm") || name.starts_with("tmux") || name.starts_with("screen");
}

// Either sign is enough: "xterm-256color" passes even with an empty `kmous`.
bool ReportsMouse(std::string_view termName, std::string_view kmous) {
  return !kmous.empty() || XtermFamilyName(termName);
}
