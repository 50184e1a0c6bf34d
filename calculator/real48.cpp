#include "calculator/real48.h"

#include <cmath>

namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kHiddenBit = uint64_t{1} << kFractionBits;
constexpr uint64_t kFractionMask = kHiddenBit - 1;
constexpr int kMaxExponent = 255;

TReal48 Pack(bool negative, int exponent, uint64_t fraction) {
  TReal48 r;
  r.bytes[0] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 4; ++i) r.bytes[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  r.bytes[5] = static_cast<uint8_t>(((fraction >> 32) & 0x7F) | (negative ? 0x80 : 0x00));
  return r;
}

}  // namespace

TReal48 TReal48::FromDouble(double value) {
  if (value == 0.0 || std::isnan(value)) return TReal48();
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return Pack(negative, kMaxExponent, kFractionMask);
  int binaryExponent = 0;
  // |value| = m * 2^binaryExponent with m in [0.5, 1); as 1.f * 2^(e - 129)
  // that is e = binaryExponent + 128.
  const double m = std::frexp(std::fabs(value), &binaryExponent);
  // Scaling by 2^40 gives an integer from 2^39 to 2^40. For 1.0, m is 0.5 and the mantissa 2^39,
  // so the exponent is 1 + 128 = 129 and the fraction 0.
  uint64_t mantissa = static_cast<uint64_t>(std::nearbyint(std::ldexp(m, kFractionBits + 1)));
  int exponent = binaryExponent + kBias - 1;
  if (mantissa == (kHiddenBit << 1)) {  // rounding carried into a new bit
    mantissa = kHiddenBit;
    ++exponent;
  }
  // Tested after the carry, which can lift a value just under 2^-128 to exponent 1; exponent 0
  // would read back as zero.
  if (exponent < 1) return TReal48();
  if (exponent > kMaxExponent) return Pack(negative, kMaxExponent, kFractionMask);
  return Pack(negative, exponent, mantissa & kFractionMask);
}

double TReal48::ToDouble() const {
  if (bytes[0] == 0) return 0.0;
  uint64_t fraction = uint64_t{bytes[5] & 0x7Fu} << 32;
  for (int i = 0; i < 4; ++i) fraction |= uint64_t{bytes[1 + i]} << (8 * i);
  const double magnitude =
      std::ldexp(static_cast<double>(kHiddenBit | fraction), bytes[0] - kBias - kFractionBits);
  return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

double RoundToReal48(double value) { return TReal48::FromDouble(value).ToDouble(); }
