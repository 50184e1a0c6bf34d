#include "calculator/calc_readout.h"

#include <cmath>

#include "calculator/calc_number.h"
#include "platform/dialogs/button.h"
#include "platform/streams/stream.h"

namespace {

constexpr uint8_t kBackspaceKey = 8;
constexpr uint8_t kEscapeKey = 27;
constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kPlusMinusKey = 241;  // ± in code page 437
constexpr char kErrorText[] = "Error";
// A fixed text longer than this has more than 15 integer digits.
constexpr size_t kMaxFixedText = 26;

bool IsOperatorKey(uint8_t key) {
  // clang-format off
  switch (key) {
    case '+': case '-': case '*': case '/': case '=': case '%': case kEnterKey:
      return true;
    default:
      return false;
  }
  // clang-format on
}

// Digits with at most one ".", as typing and results leave the display.
bool IsNumberText(const std::string& text) {
  int points = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return points <= 1 && text != ".";
}

}  // namespace

TCalcReadout::TCalcReadout(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable;
  eventMask = evKeyDown | evBroadcast;
  Reset();
}

TCalcReadout::TCalcReadout(TStream& s) : TView(s) {
  entryState = s.ReadU8();
  const uint8_t length = s.ReadU8();
  char text[kMaxDisplayText];
  s.ReadBytes(text, sizeof text);
  signChar = static_cast<char>(s.ReadU8());
  pendingOp = static_cast<char>(s.ReadU8());
  std::array<uint8_t, 6> real{};
  s.ReadBytes(real.data(), static_cast<uint32_t>(real.size()));
  accumulator = TReal48(real);

  const bool lengthOk = length >= 1 && length <= kMaxDisplayText;
  if (lengthOk) displayText.assign(text, length);
  const bool isError = displayText == kErrorText;
  const bool consistent = lengthOk && entryState <= esError &&
                          (signChar == ' ' || signChar == '-') &&
                          IsOperatorKey(static_cast<uint8_t>(pendingOp)) &&
                          (isError ? entryState == esError && signChar == ' '
                                   : entryState != esError && IsNumberText(displayText));
  if (!consistent) {
    s.Reject();
    Reset();
  }
}

void TCalcReadout::Store(TStream& s) const {
  TView::Store(s);
  s.WriteU8(entryState);
  s.WriteU8(static_cast<uint8_t>(displayText.size()));
  char text[kMaxDisplayText] = {};
  displayText.copy(text, kMaxDisplayText);
  s.WriteBytes(text, sizeof text);
  s.WriteU8(static_cast<uint8_t>(signChar));
  s.WriteU8(static_cast<uint8_t>(pendingOp));
  s.WriteBytes(accumulator.bytes.data(), static_cast<uint32_t>(accumulator.bytes.size()));
}

const TPalette* TCalcReadout::GetPalette() const {
  // The input line's normal text of the owning dialog.
  static const TPalette palette{19};
  return &palette;
}

void TCalcReadout::Draw() {
  const uint8_t color = static_cast<uint8_t>(GetColor(1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, size.x);
  const int length = static_cast<int>(displayText.size());
  const int textColumn = size.x - length - 1;
  if (textColumn - 1 >= 0) b.PutChar(textColumn - 1, static_cast<uint8_t>(signChar));
  if (textColumn >= 0) b.MoveStr(textColumn, displayText, color);
  WriteLine(0, 0, size.x, 1, b);
}

void TCalcReadout::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evKeyDown) {
    PressKey(event.keyDown.CharCode());
    ClearEvent(event);
  } else if (event.what == evBroadcast && event.message.command == cmCalcKey) {
    // Only the calculator's own buttons broadcast this command.
    const auto* button = static_cast<const TButton*>(event.message.infoPtr);
    if (button && !button->title.empty()) {
      PressKey(static_cast<uint8_t>(button->title.front()));
      ClearEvent(event);
    }
  }
}

void TCalcReadout::PressKey(uint8_t key) {
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
  if (entryState == esError && key != 'C') key = ' ';
  if (key >= '0' && key <= '9') {
    TypeDigit(static_cast<char>(key));
  } else if (key == '.') {
    TypePoint();
  } else if (key == kBackspaceKey || key == kEscapeKey) {
    DeleteLastCharacter();
  } else if (key == '_' || key == kPlusMinusKey) {
    ToggleSign();
  } else if (IsOperatorKey(key)) {
    ApplyOperator(static_cast<char>(key));
  } else if (key == 'C') {
    Reset();
  }
  DrawView();
}

void TCalcReadout::Reset() {
  entryState = esStart;
  displayText = "0";
  signChar = ' ';
  pendingOp = '=';
}

// The first digit, point or deletion after a reset or a result starts a
// fresh, positive number.
void TCalcReadout::StartEntry() {
  if (entryState != esStart) return;
  entryState = esTyping;
  displayText = "0";
  signChar = ' ';
}

void TCalcReadout::TypeDigit(char digit) {
  StartEntry();
  if (displayText == "0") displayText.clear();
  if (displayText.size() < kMaxDisplayText) displayText += digit;
}

void TCalcReadout::TypePoint() {
  StartEntry();
  if (displayText.find('.') == std::string::npos && displayText.size() < kMaxDisplayText) {
    displayText += '.';
  }
}

void TCalcReadout::DeleteLastCharacter() {
  StartEntry();
  if (displayText.size() <= 1) {
    displayText = "0";
  } else {
    displayText.pop_back();
  }
}

// The sign of whatever is shown changes, a result's too; no new entry starts.
void TCalcReadout::ToggleSign() { signChar = signChar == ' ' ? '-' : ' '; }

// Applies the pending operator to the accumulator and the shown number, then
// makes `key` the pending operator with the shown number as its left operand.
void TCalcReadout::ApplyOperator(char key) {
  if (entryState == esTyping) {
    entryState = esStart;
    double r = ReadNumber();
    const double acc = accumulator.ToDouble();
    if (key == '%') {
      if (pendingOp == '+' || pendingOp == '-') {
        r = RoundToReal48(RoundToReal48(acc * r) / 100);
      } else if (pendingOp == '*' || pendingOp == '/') {
        r = RoundToReal48(r / 100);
      }
    }
    // clang-format off
    switch (pendingOp) {
      case '+': ShowNumber(RoundToReal48(acc + r)); break;
      case '-': ShowNumber(RoundToReal48(acc - r)); break;
      case '*': ShowNumber(RoundToReal48(acc * r)); break;
      case '/':
        if (r == 0) {
          ShowError();
        } else {
          ShowNumber(RoundToReal48(acc / r));
        }
        break;
      default: break;  // "=", "%" and Enter leave the typed number shown
    }
    // clang-format on
  }
  pendingOp = key;
  accumulator = TReal48::FromDouble(ReadNumber());
}

// The shown number, sign included, to the precision of the 6-byte format;
// "Error" reads as 0.
double TCalcReadout::ReadNumber() const {
  return RoundToReal48(ReadDecimal(std::string(1, signChar) + displayText));
}

void TCalcReadout::ShowNumber(double value) {
  if (!std::isfinite(value)) {
    ShowError();
    return;
  }
  std::string text = FormatFixedTen(value);
  if (text.front() == '-') {
    text.erase(text.begin());
    signChar = '-';
  } else {
    signChar = ' ';
  }
  if (text.size() > kMaxFixedText) {
    ShowError();
    return;
  }
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  displayText = text;
}

void TCalcReadout::ShowError() {
  entryState = esError;
  displayText = kErrorText;
  signChar = ' ';
}
