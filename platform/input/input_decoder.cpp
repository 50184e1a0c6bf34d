#include "platform/input/input_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/input/key_codes.h"
#include "platform/screen/cp437.h"
#include "platform/screen/unicode_text.h"

namespace {

constexpr uint8_t kEscByte = 0x1B;
// No key report a terminal sends is longer; a longer run is garbage.
constexpr size_t kMaxSequenceBytes = 48;
// Numbers in a report are capped here, which keeps the arithmetic in range.
constexpr int kMaxParameter = 99999;
// The markers a terminal puts around pasted text in bracketed paste mode.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// PC scan codes of printable ASCII on a US keyboard, from the space on.
constexpr std::array<uint8_t, 95> kTextScanCodes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0-9 :;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @A-O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P-Z [\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `a-o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,  // p-z {|}~
};

uint16_t TextKeyCode(uint8_t ch) {
  return static_cast<uint16_t>((kTextScanCodes[ch - 0x20] << 8) | ch);
}

bool IsCsiParameterByte(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsCsiIntermediateByte(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinalByte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The numbers of a parameter string such as "1;5" or "0;10;4", at most four;
// a missing number is 0, anything but digits and separators is skipped.
std::array<int, 4> ParseParameters(std::string_view params, int& count) {
  std::array<int, 4> values{};
  count = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (count < static_cast<int>(values.size())) {
        values[count] = std::min(kMaxParameter, values[count] * 10 + (c - '0'));
      }
      any = true;
    } else if (c == ';' || c == ':') {
      ++count;
      any = true;
    }
  }
  if (any) ++count;
  // Numbers past the last one kept are counted no further either.
  count = std::min(count, static_cast<int>(values.size()));
  return values;
}

}  // namespace

uint8_t ShiftOfModifier(int modifier) {
  if (modifier < 2) return 0;
  const int bits = modifier - 1;
  uint8_t shift = 0;
  if (bits & 1) shift |= kbLeftShift;
  if (bits & (2 | 8)) shift |= kbAltShift;  // Alt and Meta are both the PC's Alt
  if (bits & 4) shift |= kbCtrlShift;
  return shift;
}

namespace {

bool HasShift(uint8_t shift) { return (shift & kbShift) != 0; }
bool HasCtrl(uint8_t shift) { return (shift & kbCtrlShift) != 0; }
bool HasAlt(uint8_t shift) { return (shift & kbAltShift) != 0; }

// Of the codes the PC gives a key plain, with Shift, with Ctrl and with Alt,
// the one that `shift` selects: Alt wins over Ctrl, and Ctrl over Shift.
uint16_t CodeByModifier(uint8_t shift, uint16_t plain, uint16_t shifted, uint16_t ctrl,
                        uint16_t alt) {
  if (HasAlt(shift)) return alt;
  if (HasCtrl(shift)) return ctrl;
  if (HasShift(shift)) return shifted;
  return plain;
}

// The key code of function key `number` (1 to 12) under the PC's rule.
uint16_t FunctionKeyCode(int number, uint8_t shift) {
  if (number <= 10) {
    const uint16_t base = CodeByModifier(shift, kbF1, kbShiftF1, kbCtrlF1, kbAltF1);
    return static_cast<uint16_t>(base + ((number - 1) << 8));
  }
  // F11 and F12 came later to the PC and got their combinations apart.
  constexpr uint16_t kShiftF11 = 0x8700, kCtrlF11 = 0x8900, kAltF11 = 0x8B00;
  const uint16_t base = CodeByModifier(shift, kbF11, kShiftF11, kCtrlF11, kAltF11);
  return static_cast<uint16_t>(base + ((number - 11) << 8));
}

}  // namespace

uint16_t KeyCodeOf(TNamedKey key, uint8_t shiftState) {
  const bool ctrl = HasCtrl(shiftState);
  const bool shift = HasShift(shiftState);
  switch (key) {
    case TNamedKey::up:
      return kbUp;
    case TNamedKey::down:
      return kbDown;
    case TNamedKey::left:
      return ctrl ? kbCtrlLeft : kbLeft;
    case TNamedKey::right:
      return ctrl ? kbCtrlRight : kbRight;
    case TNamedKey::home:
      return ctrl ? kbCtrlHome : kbHome;
    case TNamedKey::end:
      return ctrl ? kbCtrlEnd : kbEnd;
    case TNamedKey::pgUp:
      return ctrl ? kbCtrlPgUp : kbPgUp;
    case TNamedKey::pgDn:
      return ctrl ? kbCtrlPgDn : kbPgDn;
    case TNamedKey::ins:
      return ctrl ? kbCtrlIns : shift ? kbShiftIns : kbIns;
    case TNamedKey::del:
      return ctrl ? kbCtrlDel : shift ? kbShiftDel : kbDel;
    default:
      return FunctionKeyCode(static_cast<int>(key) - static_cast<int>(TNamedKey::f1) + 1,
                             shiftState);
  }
}

TInputDecoder::TInputDecoder(TKeyTable keys) : keyTable(std::move(keys)) {
  // Only escape sequences are looked up; single bytes have fixed meanings.
  std::erase_if(keyTable, [](const TKeySequence& entry) {
    return entry.bytes.size() < 2 || static_cast<uint8_t>(entry.bytes[0]) != kEscByte ||
           entry.bytes.size() > kMaxSequenceBytes;
  });
}

void TInputDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  Expire(nowMs);
  pending.append(bytes);
  DecodePending(nowMs);
}

bool TInputDecoder::Pop(TEvent& event) {
  if (events.empty()) return false;
  event = events.front();
  events.pop_front();
  if (event.what == evCommand && event.message.command == cmPastedText) {
    // A paste is neither key nor mouse: the Shift state stays as it was.
    poppedPaste = std::move(pastes.front());
    pastes.pop_front();
    event.message.infoPtr = &poppedPaste;
    return true;
  }
  shiftState =
      (event.what & (evMouse | evMouseWheel)) ? event.mouse.shiftState : event.keyDown.shiftState;
  return true;
}

int64_t TInputDecoder::NextDeadline() const {
  int64_t deadline = -1;
  // While pasting, the bytes held back are a marker's start, which only the
  // paste's own quiet time ends.
  if (pasting) {
    deadline = pasteLastByte + kPasteQuietMs;
  } else if (!pending.empty()) {
    deadline = pendingSince + kEscTimeoutMs;
  }
  if (nextAuto >= 0 && (deadline < 0 || nextAuto < deadline)) deadline = nextAuto;
  return deadline;
}

void TInputDecoder::Expire(int64_t nowMs) {
  if (pasting) {
    if (pasteLastByte + kPasteQuietMs <= nowMs) {
      // A marker's start still held back is taken for a broken end marker.
      pending.clear();
      pendingSince = -1;
      EndPaste();
    }
  } else if (!pending.empty() && pendingSince + kEscTimeoutMs <= nowMs) {
    ResolveUnfinished();
  }
  if (nextAuto >= 0 && nextAuto <= nowMs) {
    EmitMouse(evMouseAuto, heldButtons, false);
    // One repeat per call: a program that was busy gets one, not a burst.
    nextAuto = std::max(nextAuto, nowMs) + kAutoRepeatMs;
  }
}

void TInputDecoder::DecodePending(int64_t nowMs) {
  size_t pos = 0;
  while (pos < pending.size()) {
    size_t used = 0;
    const std::string_view rest(pending.data() + pos, pending.size() - pos);
    if (pasting) {
      pos += TakePasteBytes(rest, nowMs);
      if (pasting) break;  // all taken, or a marker's start waits for more
      continue;
    }
    if (DecodeOne(rest, nowMs, used) == TParse::needMore) break;
    pos += std::max<size_t>(used, 1);
  }
  pending.erase(0, pos);
  pendingSince = pending.empty() ? -1 : nowMs;
}

TInputDecoder::TParse TInputDecoder::DecodeOne(std::string_view rest, int64_t nowMs, size_t& used) {
  const auto lead = static_cast<uint8_t>(rest[0]);
  if (lead == kEscByte) return DecodeEscape(rest, nowMs, used);
  if (lead >= 0x80) return DecodeUtf8(rest, used);
  DecodeControlOrText(lead);
  used = 1;
  return TParse::done;
}

TInputDecoder::TParse TInputDecoder::DecodeEscape(std::string_view rest, int64_t nowMs,
                                                  size_t& used) {
  if (rest.size() < 2) return TParse::needMore;
  const auto next = static_cast<uint8_t>(rest[1]);
  if (next == '[') return DecodeCsi(rest, nowMs, used);
  if (next == 'O') return DecodeSs3(rest, used);
  // Esc Esc is two presses of Esc; Esc before a non-ASCII byte is Esc and then
  // a typed character.
  if (next == kEscByte || next >= 0x80) {
    EmitKey(kbEsc, 0);
    used = 1;
    return TParse::done;
  }
  if (DecodeOtherTableSequence(rest, used) == TParse::needMore) return TParse::needMore;
  if (used > 0) return TParse::done;
  DecodeAltByte(next);
  used = 2;
  return TParse::done;
}

// Sequences of the terminal's description that are neither CSI nor SS3 forms:
// the longest one that the bytes begin with, or more bytes if they may still
// become one. `used` stays 0 when none applies.
TInputDecoder::TParse TInputDecoder::DecodeOtherTableSequence(std::string_view rest, size_t& used) {
  const TKeySequence* best = nullptr;
  bool mayGrow = false;
  for (const TKeySequence& entry : keyTable) {
    const std::string_view bytes(entry.bytes);
    if (rest.size() >= bytes.size()) {
      if (rest.substr(0, bytes.size()) == bytes && (!best || bytes.size() > best->bytes.size()))
        best = &entry;
    } else if (bytes.substr(0, rest.size()) == rest) {
      mayGrow = true;
    }
  }
  if (mayGrow && !best) return TParse::needMore;
  used = 0;
  if (best) {
    EmitKey(best->keyCode, best->shiftState);
    used = best->bytes.size();
  }
  return TParse::done;
}

TInputDecoder::TParse TInputDecoder::DecodeCsi(std::string_view rest, int64_t nowMs, size_t& used) {
  if (rest.size() < 3) return TParse::needMore;
  const auto first = static_cast<uint8_t>(rest[2]);
  if (first == '[') {
    // The Linux console sends F1 to F5 as CSI [ A to CSI [ E.
    if (rest.size() < 4) return TParse::needMore;
    used = 4;
    if (!DecodeTableSequence(rest.substr(0, 4)) && rest[3] >= 'A' && rest[3] <= 'E') {
      EmitFunctionKey(rest[3] - 'A' + 1, 0);
    }
    return TParse::done;
  }
  if (first == 'M') {
    // A legacy mouse report: three raw bytes follow.
    if (rest.size() < 6) return TParse::needMore;
    DecodeX10Mouse(static_cast<uint8_t>(rest[3]), static_cast<uint8_t>(rest[4]),
                   static_cast<uint8_t>(rest[5]), nowMs);
    used = 6;
    return TParse::done;
  }
  size_t i = 2;
  while (i < rest.size() && IsCsiParameterByte(static_cast<uint8_t>(rest[i]))) ++i;
  // rxvt ends its Shift forms with "$", which is not a final byte.
  while (i < rest.size() && rest[i] != '$' && IsCsiIntermediateByte(static_cast<uint8_t>(rest[i])))
    ++i;
  if (i >= rest.size()) {
    if (rest.size() < kMaxSequenceBytes) return TParse::needMore;
    used = rest.size();  // far too long for any report: dropped
    return TParse::done;
  }
  const auto final = static_cast<uint8_t>(rest[i]);
  if (!IsFinalByte(final) && final != '$') {
    used = i;  // broken off: dropped, and the byte that broke it is decoded anew
    return TParse::done;
  }
  used = i + 1;
  const std::string_view sequence = rest.substr(0, used);
  if (sequence == kPasteStart) {
    pasting = true;
    pasteLastByte = nowMs;
    pasteText = TPastedText{};
    return TParse::done;
  }
  if (DecodeTableSequence(sequence)) return TParse::done;
  const std::string_view params = rest.substr(2, i - 2);
  if (!params.empty() && params[0] == '<') {
    if (final == 'M' || final == 'm')
      DecodeSgrMouse(params.substr(1), static_cast<char>(final), nowMs);
    return TParse::done;
  }
  DecodeCsiKey(params, static_cast<char>(final));
  return TParse::done;
}

TInputDecoder::TParse TInputDecoder::DecodeSs3(std::string_view rest, size_t& used) {
  size_t i = 2;
  while (i < rest.size() && IsCsiParameterByte(static_cast<uint8_t>(rest[i]))) ++i;
  if (i >= rest.size()) {
    if (rest.size() < kMaxSequenceBytes) return TParse::needMore;
    used = rest.size();
    return TParse::done;
  }
  const auto final = static_cast<uint8_t>(rest[i]);
  if (!IsFinalByte(final)) {
    if (i == 2) {
      DecodeAltByte('O');  // Esc and a capital O typed with Alt
      used = 2;
    } else {
      used = i;
    }
    return TParse::done;
  }
  used = i + 1;
  if (DecodeTableSequence(rest.substr(0, used))) return TParse::done;
  DecodeSs3Key(rest.substr(2, i - 2), static_cast<char>(final));
  return TParse::done;
}

TInputDecoder::TParse TInputDecoder::DecodeUtf8(std::string_view rest, size_t& used) {
  const size_t length = Utf8SequenceLength(static_cast<uint8_t>(rest[0]));
  if (length == 0) {
    used = 1;  // a stray continuation byte or a lead no encoder writes
    return TParse::done;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= rest.size()) return TParse::needMore;
    if (!IsUtf8Continuation(static_cast<uint8_t>(rest[i]))) {
      used = i;
      return TParse::done;
    }
  }
  used = length;
  const TUtf8Char c = ::DecodeUtf8(rest.substr(0, length));
  if (!c.valid) return TParse::done;  // overlong, a surrogate or past Unicode
  const char32_t code = c.code;
  // The code-page byte goes with the character for views that take bytes;
  // a glyph of the control range would act as Ctrl+letter, so such a
  // character has none, as one outside the code page.
  const int cp437 = UnicodeToCp437(code);
  Push(TEvent::TypedCharacter(code, cp437 >= 0x20 ? static_cast<uint16_t>(cp437) : uint16_t{0}));
  return TParse::done;
}

bool TInputDecoder::DecodeTableSequence(std::string_view sequence) {
  for (const TKeySequence& entry : keyTable) {
    if (entry.bytes == sequence) {
      EmitKey(entry.keyCode, entry.shiftState);
      return true;
    }
  }
  return false;
}

// The cursor keys, Home, End and F1 to F4 end CSI and SS3 sequences alike
// (ESC [ 1;5A and ESC O A); true when `final` was one of them.
bool TInputDecoder::EmitCursorOrFunctionKey(char final, uint8_t modifier) {
  static constexpr char kFinals[] = "ABCDHF";
  static constexpr TNamedKey kKeys[] = {TNamedKey::up,   TNamedKey::down, TNamedKey::right,
                                        TNamedKey::left, TNamedKey::home, TNamedKey::end};
  if (const char* at = std::strchr(kFinals, final); at && final != '\0') {
    EmitNamedKey(kKeys[at - kFinals], modifier);
    return true;
  }
  if (final >= 'P' && final <= 'S') {
    EmitFunctionKey(final - 'P' + 1, modifier);
    return true;
  }
  return false;
}

// rxvt's arrows with a modifier end in a lower-case letter: a b c d for Up,
// Down, Right, Left.
void TInputDecoder::EmitRxvtArrow(char final, uint8_t shift) {
  static constexpr TNamedKey kKeys[] = {TNamedKey::up, TNamedKey::down, TNamedKey::right,
                                        TNamedKey::left};
  EmitNamedKey(kKeys[final - 'a'], shift);
}

void TInputDecoder::DecodeCsiKey(std::string_view params, char final) {
  // Private reports (CSI ? ..., CSI > ...) answer queries this program never makes.
  if (!params.empty() && !(params[0] >= '0' && params[0] <= '9') && params[0] != ';') return;
  int count = 0;
  const std::array<int, 4> p = ParseParameters(params, count);
  const uint8_t modifier = ShiftOfModifier(count >= 2 ? p[1] : 0);
  if (EmitCursorOrFunctionKey(final, modifier)) return;
  switch (final) {
    case 'Z':
      return EmitKey(kbShiftTab, static_cast<uint8_t>(modifier | kbLeftShift));
    // rxvt's Shift+arrows.
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return EmitRxvtArrow(final, kbLeftShift);
    case '~':
    case '$':
    case '^':
    case '@':
      break;
    default:
      return;
  }
  // VT220 numbered keys; rxvt says Shift with "$", Ctrl with "^" and both with "@".
  uint8_t shift = modifier;
  if (final == '$') shift = kbLeftShift;
  if (final == '^') shift = kbCtrlShift;
  if (final == '@') shift = kbLeftShift | kbCtrlShift;
  switch (p[0]) {
    case 1:
    case 7:
      return EmitNamedKey(TNamedKey::home, shift);
    case 2:
      return EmitNamedKey(TNamedKey::ins, shift);
    case 3:
      return EmitNamedKey(TNamedKey::del, shift);
    case 4:
    case 8:
      return EmitNamedKey(TNamedKey::end, shift);
    case 5:
      return EmitNamedKey(TNamedKey::pgUp, shift);
    case 6:
      return EmitNamedKey(TNamedKey::pgDn, shift);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return EmitFunctionKey(p[0] - 10, shift);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return EmitFunctionKey(p[0] - 11, shift);
    case 23:
    case 24:
      return EmitFunctionKey(p[0] - 12, shift);
    // rxvt and the Linux console send Shift+F3 to Shift+F10 as the keys
    // numbered 25 to 34 (Shift+F1 and Shift+F2 collide with F11 and F12).
    case 25:
    case 26:
      return EmitFunctionKey(p[0] - 22, static_cast<uint8_t>(shift | kbLeftShift));
    case 28:
    case 29:
      return EmitFunctionKey(p[0] - 23, static_cast<uint8_t>(shift | kbLeftShift));
    case 31:
    case 32:
    case 33:
    case 34:
      return EmitFunctionKey(p[0] - 24, static_cast<uint8_t>(shift | kbLeftShift));
    default:
      return;  // includes a paste's end marker without its start
  }
}

void TInputDecoder::DecodeSs3Key(std::string_view params, char final) {
  // Old xterms put the modifier alone before the final byte (ESC O 2 P).
  int count = 0;
  const std::array<int, 4> p = ParseParameters(params, count);
  const uint8_t modifier = ShiftOfModifier(count >= 1 ? p[count - 1] : 0);
  if (EmitCursorOrFunctionKey(final, modifier)) return;
  switch (final) {
    // rxvt's Ctrl+arrows.
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return EmitRxvtArrow(final, kbCtrlShift);
    // The numeric keypad in application mode.
    case 'M':
      return EmitKey(kbEnter, modifier);
    case 'j':
      return EmitKey(0x372A, modifier);
    case 'k':
      return EmitKey(kbGrayPlus, modifier);
    case 'l':
      return EmitKey(0x332C, modifier);
    case 'm':
      return EmitKey(kbGrayMinus, modifier);
    case 'n':
      return EmitKey(0x532E, modifier);
    case 'o':
      return EmitKey(0x352F, modifier);
    case 'X':
      return EmitKey(0x0D3D, modifier);
    default:
      break;
  }
  if (final >= 'p' && final <= 'y') {
    // Keypad digits carry the scan code of the cursor key on the same key.
    static constexpr uint8_t kKeypadScanCodes[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                     0x4C, 0x4D, 0x47, 0x48, 0x49};
    const int digit = final - 'p';
    EmitKey(static_cast<uint16_t>((kKeypadScanCodes[digit] << 8) | ('0' + digit)), modifier);
  }
}

void TInputDecoder::DecodeAltByte(uint8_t byte) {
  const bool upper = byte >= 'A' && byte <= 'Z';
  const uint8_t shift =
      upper ? static_cast<uint8_t>(kbAltShift | kbLeftShift) : uint8_t{kbAltShift};
  uint16_t keyCode = AltKeyOf(static_cast<char>(byte));
  if (byte == 0x7F || byte == 0x08) keyCode = kbAltBack;
  if (byte == ' ') keyCode = kbAltSpace;
  if (byte == '-') keyCode = kbAltMinus;
  if (byte == '=') keyCode = kbAltEqual;
  if (keyCode != 0) EmitKey(keyCode, shift);
}

void TInputDecoder::DecodeControlOrText(uint8_t byte) {
  switch (byte) {
    case 0x00:
      return;  // Ctrl+Space has no PC key code
    case 0x08:
    case 0x7F:
      return EmitKey(kbBack, 0);
    case 0x09:
      return EmitKey(kbTab, 0);
    case 0x0D:
      return EmitKey(kbEnter, 0);
    case 0x1C:
      return EmitKey(0x2B1C, kbCtrlShift);  // Ctrl+Backslash
    case 0x1D:
      return EmitKey(0x1B1D, kbCtrlShift);  // Ctrl+]
    case 0x1E:
      return EmitKey(0x071E, kbCtrlShift);  // Ctrl+^
    case 0x1F:
      return EmitKey(0x0C1F, kbCtrlShift);  // Ctrl+_
    default:
      break;
  }
  if (byte >= 1 && byte <= 26) {
    // Ctrl+letter: the letter's scan code with the control character.
    const uint16_t letterScan = TextKeyCode(static_cast<uint8_t>('A' + byte - 1)) & 0xFF00;
    return EmitKey(static_cast<uint16_t>(letterScan | byte), kbCtrlShift);
  }
  if (byte >= 0x20 && byte <= 0x7E) EmitKey(TextKeyCode(byte), 0);
}

void TInputDecoder::DecodeSgrMouse(std::string_view params, char final, int64_t nowMs) {
  int count = 0;
  const std::array<int, 4> p = ParseParameters(params, count);
  if (count != 3) return;
  MouseReport(p[0], final == 'm', p[1], p[2], nowMs);
}

void TInputDecoder::DecodeX10Mouse(uint8_t cb, uint8_t cx, uint8_t cy, int64_t nowMs) {
  if (cb < 32 || cx < 33 || cy < 33) return;
  const int code = cb - 32;
  // Old-style reports say "released" without saying which button.
  const bool release = (code & 0x03) == 3 && (code & 0x20) == 0 && (code & 0x40) == 0;
  MouseReport(code, release, cx - 32, cy - 32, nowMs);
}

// One mouse report: `code` holds the button in its low bits, the modifiers
// (4 Shift, 8 Alt, 16 Ctrl), motion (32) and wheel (64); x and y count from 1.
void TInputDecoder::MouseReport(int code, bool release, int x, int y, int64_t nowMs) {
  if (x < 1 || y < 1) return;
  if (code & 128) return;  // buttons 8 to 11: the PC mouse had none
  uint8_t shift = 0;
  if (code & 4) shift |= kbLeftShift;
  if (code & 8) shift |= kbAltShift;
  if (code & 16) shift |= kbCtrlShift;
  const TPoint where{static_cast<int16_t>(std::min(x - 1, 32767)),
                     static_cast<int16_t>(std::min(y - 1, 32767))};
  if (code & 64) {
    // The wheel: buttons 4 and 5 turn it up and down, 6 and 7 (tilting it
    // sideways) have no use here. Its notches are never released or dragged.
    const int wheelButton = code & 3;
    if (release || (code & 32) || wheelButton > 1) return;
    lastWhere = where;
    lastMouseShift = shift;
    EmitWheel(wheelButton == 0 ? -1 : 1);
    return;
  }
  static constexpr uint8_t kButtonOf[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
  const uint8_t button = kButtonOf[code & 3];
  const bool motion = (code & 32) != 0;
  const TPoint previousWhere = lastWhere;
  lastWhere = where;
  lastMouseShift = shift;

  if (release) {
    const uint8_t released = button != 0 ? button : heldButtons;
    if ((heldButtons & released) == 0) return;  // a release of nothing held
    heldButtons = static_cast<uint8_t>(heldButtons & ~released);
    if (heldButtons == 0) nextAuto = -1;
    EmitMouse(evMouseUp, released, false);
    return;
  }
  if (motion) {
    if (button == 0 && heldButtons != 0) {
      // Motion with no button held: the release was lost.
      const uint8_t released = heldButtons;
      heldButtons = 0;
      nextAuto = -1;
      EmitMouse(evMouseUp, released, false);
    }
    if (where != previousWhere) EmitMouse(evMouseMove, heldButtons, false);
    return;
  }
  if (button == 0) return;
  const bool doubleClick = !lastPressWasDouble && button == lastPressButton &&
                           where == lastPressWhere && nowMs - lastPressTime <= kDoubleClickMs;
  lastPressButton = button;
  lastPressWhere = where;
  lastPressTime = nowMs;
  lastPressWasDouble = doubleClick;
  heldButtons |= button;
  nextAuto = nowMs + kAutoFirstDelayMs;
  EmitMouse(evMouseDown, heldButtons, doubleClick);
}

// The time for more bytes ran out: a lone Esc is the Esc key, Esc O is Alt
// with a capital O, and any other unfinished sequence is dropped.
void TInputDecoder::ResolveUnfinished() {
  if (pending.size() == 1 && static_cast<uint8_t>(pending[0]) == kEscByte) {
    EmitKey(kbEsc, 0);
  } else if (pending == "\x1bO") {
    DecodeAltByte('O');
  }
  pending.clear();
  pendingSince = -1;
}

// Takes the bytes of a paste up to its end marker, dropping the start markers
// of pastes nested in it; returns how many bytes it took. The paste goes on
// when the bytes ran out, or when they end in what may become a marker.
size_t TInputDecoder::TakePasteBytes(std::string_view rest, int64_t nowMs) {
  pasteLastByte = nowMs;
  size_t pos = 0;
  while (pos < rest.size()) {
    const size_t escape = rest.find('\x1b', pos);
    if (escape == std::string_view::npos) {
      AppendPasteText(rest.substr(pos));
      return rest.size();
    }
    AppendPasteText(rest.substr(pos, escape - pos));
    const std::string_view tail = rest.substr(escape);
    if (tail.starts_with(kPasteEnd)) {
      EndPaste();
      return escape + kPasteEnd.size();
    }
    if (tail.starts_with(kPasteStart)) {
      pos = escape + kPasteStart.size();
      continue;
    }
    if (tail.size() < kPasteEnd.size() &&
        (kPasteEnd.starts_with(tail) || kPasteStart.starts_with(tail))) {
      return escape;
    }
    AppendPasteText(tail.substr(0, 1));  // an Esc byte of the pasted text
    pos = escape + 1;
  }
  return rest.size();
}

void TInputDecoder::AppendPasteText(std::string_view bytes) {
  if (pasteText.tooLong || bytes.empty()) return;
  const size_t room = kMaxPasteBytes - pasteText.text.size();
  if (bytes.size() > room) {
    pasteText.text.append(bytes.substr(0, room));
    pasteText.tooLong = true;
    return;
  }
  pasteText.text.append(bytes);
}

// Ends the paste being received and queues it as one event; an empty paste
// gives none.
void TInputDecoder::EndPaste() {
  pasting = false;
  pasteLastByte = -1;
  TPastedText paste = std::move(pasteText);
  pasteText = TPastedText{};
  if (paste.text.empty() && !paste.tooLong) return;
  if (events.size() >= kMaxQueuedEvents) return;
  events.push_back(TEvent::Command(cmPastedText));
  pastes.push_back(std::move(paste));
}

void TInputDecoder::EmitWheel(int notches) {
  TEvent event;
  event.what = evMouseWheel;
  event.mouse.where = lastWhere;
  event.mouse.shiftState = lastMouseShift;
  event.mouse.wheel = static_cast<int8_t>(notches);
  Push(event);
}

void TInputDecoder::EmitNamedKey(TNamedKey key, uint8_t shift) {
  EmitKey(KeyCodeOf(key, shift), shift);
}

void TInputDecoder::EmitFunctionKey(int number, uint8_t shift) {
  if (number >= 1 && number <= 12) {
    EmitNamedKey(static_cast<TNamedKey>(static_cast<int>(TNamedKey::f1) + number - 1), shift);
  }
}

void TInputDecoder::EmitKey(uint16_t keyCode, uint8_t shift) { Push(TEvent::Key(keyCode, shift)); }

void TInputDecoder::EmitMouse(uint16_t what, uint8_t buttons, bool doubleClick) {
  TEvent event;
  event.what = what;
  event.mouse.buttons = buttons;
  event.mouse.doubleClick = doubleClick;
  event.mouse.where = lastWhere;
  event.mouse.shiftState = lastMouseShift;
  Push(event);
}

void TInputDecoder::Push(const TEvent& event) {
  if (events.size() < kMaxQueuedEvents) events.push_back(event);
}
