/*
 * Tests the six-byte real number format by converting doubles to bytes and back. Known values pin
 * the layout, random values check precision and stability, and the remaining tests cover rounding,
 * zero and values beyond the range.
 */
#include "calculator/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using Bytes = std::array<uint8_t, 6>;

struct KnownValue {
  double value;
  Bytes bytes;
};

// Byte 0 is the exponent plus 129, bytes 1 to 5 hold the fraction with its lowest byte first, and
// the top bit of byte 5 is the sign. So 100 = 1.5625 * 2^6 has exponent byte 129 + 6 = 0x87 and
// top fraction byte 0.5625 * 128 = 0x48.
TEST(Real48, KnownValuesConvertBothWaysExactly) {
  const KnownValue cases[] = {
      {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {100.0, {0x87, 0x00, 0x00, 0x00, 0x00, 0x48}},
      {-2.0, {0x82, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {12.0, {0x84, 0x00, 0x00, 0x00, 0x00, 0x40}},
      // The lowest fraction bit and the top fraction byte both set.
      {1.0 + std::ldexp(1.0, -39), {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {-(2.0 - std::ldexp(1.0, -39)), {0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TReal48::FromDouble(c.value).bytes, c.bytes);
    EXPECT_EQ(TReal48(c.bytes).ToDouble(), c.value);
  }
}

TEST(Real48, ZeroExponentIsZeroWhateverTheOtherBytes) {
  EXPECT_EQ(TReal48(Bytes{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}).ToDouble(), 0.0);
  // The format has no negative zero, so the sign is lost.
  EXPECT_TRUE(TReal48::FromDouble(-0.0).IsZero());
  EXPECT_FALSE(std::signbit(TReal48::FromDouble(-0.0).ToDouble()));
}

TEST(Real48, RandomValuesInRangeSurviveARoundTripWithinTheFormatsPrecision) {
  std::mt19937_64 random(20240901);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  // Exponent bytes 1 to 255 stand for powers -128 to 126, as byte 0 is taken by zero.
  std::uniform_int_distribution<int> exponent(-128, 126);
  for (int i = 0; i < 20000; ++i) {
    const double sign = (i % 2) ? -1.0 : 1.0;
    const double value = sign * std::ldexp(mantissa(random), exponent(random));
    const TReal48 stored = TReal48::FromDouble(value);
    const double back = stored.ToDouble();
    // Fractions are 2^-39 apart, so rounding to the nearest is off by at most half of that,
    // relative to a mantissa of at least 1.
    ASSERT_LE(std::fabs(back - value), std::fabs(value) * std::ldexp(1.0, -40)) << value;
    // A value of the format converts to the same bytes again.
    ASSERT_EQ(TReal48::FromDouble(back).bytes, stored.bytes) << value;
  }
}

TEST(Real48, RoundsToTheNearestFractionAndCarriesIntoTheExponent) {
  const double ulp = std::ldexp(1.0, -39);
  EXPECT_EQ(RoundToReal48(1.0 + ulp * 0.75), 1.0 + ulp);
  EXPECT_EQ(RoundToReal48(1.0 + ulp * 0.25), 1.0);
  EXPECT_EQ(RoundToReal48(1.0 + ulp * 0.5), 1.0);            // a tie goes to even
  EXPECT_EQ(RoundToReal48(1.0 + ulp * 1.5), 1.0 + 2 * ulp);  // a tie goes to even
  // Rounding up overflows the fraction, so the result must be 2.0 with the next exponent, not 1.0.
  EXPECT_EQ(TReal48::FromDouble(2.0 - ulp / 4).bytes, TReal48::FromDouble(2.0).bytes);
  EXPECT_NEAR(RoundToReal48(1.0 / 3), 1.0 / 3, ulp / 2);
}

// Magnitudes that are too large, infinity included, become the largest value with their sign kept;
// those that are too small, and NaN, become zero.
TEST(Real48, OutOfRangeValuesSaturateOrBecomeZero) {
  const double largest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
  const double smallest = std::ldexp(1.0, -128);
  EXPECT_EQ(TReal48::FromDouble(largest).ToDouble(), largest);
  EXPECT_EQ(TReal48::FromDouble(smallest).ToDouble(), smallest);
  EXPECT_EQ(TReal48::FromDouble(1e39).ToDouble(), largest);
  EXPECT_EQ(TReal48::FromDouble(-1e300).ToDouble(), -largest);
  EXPECT_EQ(TReal48::FromDouble(std::numeric_limits<double>::infinity()).ToDouble(), largest);
  EXPECT_EQ(TReal48::FromDouble(smallest / 4).ToDouble(), 0.0);
  EXPECT_EQ(TReal48::FromDouble(-1e-300).ToDouble(), 0.0);
  EXPECT_EQ(TReal48::FromDouble(std::numeric_limits<double>::quiet_NaN()).ToDouble(), 0.0);
}

}  // namespace
