/*
 * Checks what text each dialog validator accepts, typed so far or complete, and how the range
 * validator moves a number between its text and an int32_t.
 */
#include "platform/dialogs/validator.h"

#include <gtest/gtest.h>

namespace {

TEST(FilterAndRangeValidators, AcceptOnlyTheirCharactersAndNumbers) {
  TFilterValidator hex("0123456789ABCDEF");
  std::string typed = "1F";
  EXPECT_TRUE(hex.IsValidInput(typed, false));
  typed = "1G";
  EXPECT_FALSE(hex.IsValidInput(typed, false));

  // The bounds themselves pass, and 99999999999999, too large for 32 bits, must be refused rather
  // than wrapped into the range.
  TRangeValidator range(-10, 10);
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"0", true},    {"10", true}, {"-10", true}, {"+7", true},  {"11", false},
      {"-11", false}, {"", false},  {"-", false},  {"1-", false}, {"99999999999999", false}};
  for (const Case& c : cases) EXPECT_EQ(range.IsValid(c.text), c.valid) << c.text;
  TRangeValidator positive(0, 5);
  typed = "-1";
  EXPECT_FALSE(positive.IsValidInput(typed, false)) << "no minus sign where no number is negative";
}

TEST(RangeValidator, TransfersANumberWhenAsked) {
  TRangeValidator range(0, 1000);
  std::string s = "42";
  int32_t n = 0;
  EXPECT_EQ(range.Transfer(s, &n, TVTransfer::getData), 0) << "only with voTransfer";
  range.options |= voTransfer;
  EXPECT_EQ(range.Transfer(s, nullptr, TVTransfer::dataSize), 4);
  EXPECT_EQ(range.Transfer(s, &n, TVTransfer::getData), 4);
  EXPECT_EQ(n, 42);
  // -3 lies outside 0 to 1000 and is written all the same: setData turns the number into text
  // without checking its range.
  n = -3;
  EXPECT_EQ(range.Transfer(s, &n, TVTransfer::setData), 4);
  EXPECT_EQ(s, "-3");
}

TEST(StringLookupValidator, AcceptsOnlyListedStrings) {
  TStringLookupValidator v({"red", "green"});
  EXPECT_TRUE(v.IsValid("red"));
  // Case counts in the comparison.
  EXPECT_FALSE(v.IsValid("Red"));
  EXPECT_FALSE(v.IsValid(""));
}

}  // namespace
