#include "calculator/calc_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kFractionDigits = 10;
constexpr int kSignificantDigits = 11;
// Digits beyond the 12th significant one never take part in the rounding.
constexpr int kExpansionDigits = kSignificantDigits + 1;
// Enough digits to write any double of the calculator's range exactly, so
// that the first twelve are the true ones and not rounded.
constexpr int kExactPrecision = 400;

struct TDecimalExpansion {
  std::string digits;  // significant digits, the first nonzero
  int exponent = 0;    // power of ten of the first digit
};

// The exact decimal digits of `magnitude` (> 0), cut after the twelfth.
TDecimalExpansion ExpandCut(double magnitude) {
  char buffer[kExactPrecision + 16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                              std::chars_format::scientific, kExactPrecision);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  TDecimalExpansion expansion;
  const size_t e = text.find('e');
  for (size_t i = 0; i < e && expansion.digits.size() < kExpansionDigits; ++i) {
    if (text[i] != '.') expansion.digits += text[i];
  }
  expansion.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return expansion;
}

// Adds one unit in the last place of a string of decimal digits; returns true
// when the carry made it one digit longer.
bool IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// The digits a display value keeps: `digits` from the power of ten `lead`
// down to the power `last`; no digits at all for a value that rounds to zero.
struct TKeptDigits {
  std::string digits;
  int lead = 0;
  int last = -kFractionDigits;

  char At(int power) const {
    if (digits.empty() || power > lead || power < last) return '0';
    return digits[static_cast<size_t>(lead - power)];
  }
};

// Rounds `magnitude` (>= 0) to ten decimal places but to no more than 11
// significant digits, the digit after the last kept one deciding.
TKeptDigits RoundForDisplay(double magnitude) {
  TKeptDigits kept;
  if (magnitude <= 0) return kept;
  const TDecimalExpansion x = ExpandCut(magnitude);
  kept.last = std::max(-kFractionDigits, x.exponent - (kSignificantDigits - 1));
  kept.lead = x.exponent;
  // Below 10^-10 nothing is kept and the decider may lie before the first
  // significant digit, where it is 0.
  const int count = x.exponent - kept.last + 1;
  if (count > 0) kept.digits = x.digits.substr(0, static_cast<size_t>(count));
  const bool roundUp = count >= 0 && x.digits[static_cast<size_t>(count)] >= '5';
  if (!roundUp) return kept;
  if (kept.digits.empty()) {
    kept.digits.push_back('1');
    kept.lead = kept.last;
  } else if (IncrementDigits(kept.digits)) {
    ++kept.lead;
  }
  return kept;
}

}  // namespace

std::string FormatFixedTen(double value) {
  const TKeptDigits kept = RoundForDisplay(std::fabs(value));
  std::string text = value < 0 ? "-" : "";
  if (kept.digits.empty() || kept.lead < 0) {
    text += '0';
  } else {
    for (int power = kept.lead; power >= 0; --power) text += kept.At(power);
  }
  text += '.';
  for (int power = -1; power >= -kFractionDigits; --power) text += kept.At(power);
  return text;
}

double ReadDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string number;
  auto takeDigits = [&] {
    size_t count = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count) number += text[i];
    return count;
  };
  size_t digits = takeDigits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    number += '.';
    digits += takeDigits();
  }
  if (digits == 0 || i != text.size()) return 0.0;
  if (number.front() == '.') number.insert(number.begin(), '0');
  if (number.back() == '.') number += '0';
  double value = 0.0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                std::chars_format::fixed);
  if (result.ec != std::errc()) return 0.0;
  return negative ? -value : value;
}
