#pragma once
#include <array>
#include <cstdint>

// A real number in the calculator's 6-byte format, as it sits in memory and in
// a stored calculator:
//   byte 0     exponent e, biased by 129; e = 0 is zero whatever else is set
//   bytes 1-4  low 32 bits of the 39-bit fraction f, least significant first
//   byte 5     bits 0-6 the top 7 bits of f, bit 7 the sign (1 = negative)
//   value = (-1)^sign * (1 + f / 2^39) * 2^(e - 129)
class TReal48 {
 public:
  TReal48() = default;
  explicit TReal48(const std::array<uint8_t, 6>& stored) : bytes(stored) {}

  // The nearest value of the format (ties to even). Magnitudes below the
  // smallest one, 2^-128, become zero; magnitudes above the largest one, and
  // infinities, become the largest one with their sign; NaN becomes zero.
  static TReal48 FromDouble(double value);
  // The exact value; every value of the format is a double.
  double ToDouble() const;
  bool IsZero() const { return bytes[0] == 0; }

  friend bool operator==(const TReal48&, const TReal48&) = default;

  std::array<uint8_t, 6> bytes{};
};

// `value` taken to the precision of the 6-byte format.
double RoundToReal48(double value);
