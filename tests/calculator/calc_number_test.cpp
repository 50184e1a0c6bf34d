#include "calculator/calc_number.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
  double value;
  const char* text;
};

TEST(FormatFixedTen, RoundsToTenPlacesAndElevenSignificantDigits) {
  const FormatCase cases[] = {
      {0.0, "0.0000000000"},
      {2.5, "2.5000000000"},
      {-2.5, "-2.5000000000"},
      {1.0 / 3, "0.3333333333"},
      {2.0 / 3, "0.6666666667"},
      {123.456, "123.4560000000"},
      // Eleven significant digits leave fewer than ten places.
      {1234567.891234567, "1234567.8912000000"},
      {123456789012.0, "123456789010.0000000000"},
      {123456789016.0, "123456789020.0000000000"},
      {999999999990000.0, "999999999990000.0000000000"},
      // A carry adds an integer digit.
      {99999999999.5, "100000000000.0000000000"},
      {9.99999999996, "10.0000000000"},
      {0.99999999996, "1.0000000000"},
      // Below the tenth place only the eleventh decimal decides.
      {0.00000000006, "0.0000000001"},
      {0.00000000004, "0.0000000000"},
      {3e-20, "0.0000000000"},
      // A negative value that rounds to zero keeps its sign.
      {-1e-11, "-0.0000000000"},
      // Sixteen integer digits after rounding.
      {999999999999999.0, "1000000000000000.0000000000"},
      {1e20, "100000000000000000000.0000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixedTen(c.value), c.text) << c.value;
  }
}

TEST(FormatFixedTen, FiveOrMoreAfterTheLastKeptDigitRoundsUp) {
  EXPECT_EQ(FormatFixedTen(1.2345678901499999), "1.2345678901");
  EXPECT_EQ(FormatFixedTen(1.2345678901500001), "1.2345678902");
}

struct ReadCase {
  const char* text;
  double value;
};

TEST(ReadDecimal, ReadsTheDisplaysNumbersAndNothingElse) {
  const ReadCase cases[] = {
      {" 0", 0.0},     {" 15", 15.0},    {"-15", -15.0}, {"+2.5", 2.5},
      {" 12.", 12.0},  {"  0.25", 0.25}, {"-0.", 0.0},   {"123456789012345", 123456789012345.0},
      {" Error", 0.0}, {"", 0.0},        {" ", 0.0},     {"-", 0.0},
      {" .", 0.0},     {"1.2.3", 0.0},   {"12 ", 0.0},   {"1e5", 0.0},
      {"--1", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
