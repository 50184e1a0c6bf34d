/*
 * Checks how an input picture judges text: as complete, unfinished, empty, wrong, or not judged at
 * all because the picture itself is malformed. Picture edits the string it is given, so the tests
 * check the rewritten text as well as the result. IsValidInput and IsValid are tested as the
 * lenient check while typing and the strict check of a finished entry.
 */
#include "platform/dialogs/picture_validator.h"

#include <gtest/gtest.h>

namespace {

// Gives failed checks a readable result; a value outside the enumerators falls through to "?".
const char* Name(TPicResult r) {
  // clang-format off
  switch (r) {
    case TPicResult::complete: return "complete";
    case TPicResult::incomplete: return "incomplete";
    case TPicResult::empty: return "empty";
    case TPicResult::error: return "error";
    case TPicResult::syntax: return "syntax";
    case TPicResult::ambiguous: return "ambiguous";
  }
  // clang-format on
  return "?";
}

TEST(PictureValidator, MatchesInputAgainstThePicture) {
  struct Case {
    const char* pic;
    const char* input;
    bool autoFill;
    TPicResult result;
    // The input after the call: letters may change case and literals may be added, but a refused
    // input stays as typed.
    const char* rewritten;
  };
  using R = TPicResult;
  // In "[###-]###" the input "123" lacks the dash, so the optional part is dropped and the last
  // three digits match. With "123-4" the optional part is used and two digits are still missing.
  // "*#" accepts no digits at all, so empty input is complete there but only empty for "###".
  const Case cases[] = {
      {"###", "123", false, R::complete, "123"},
      {"###", "12", false, R::incomplete, "12"},
      {"###", "12a", false, R::error, "12a"},
      {"###", "1234", false, R::error, "1234"},
      {"###", "", false, R::empty, ""},
      {"??", "ab", false, R::complete, "ab"},
      {"&&", "ab", false, R::complete, "AB"},
      {"!@", "x%", false, R::complete, "X%"},
      {"##-##", "12", true, R::incomplete, "12-"},
      {"##-##", "12", false, R::incomplete, "12"},
      {"##-##", "12-3", false, R::incomplete, "12-3"},
      {"##-##", "1234", false, R::error, "1234"},
      {"AB#", "ab1", false, R::complete, "AB1"},
      {"*#", "", false, R::complete, ""},
      {"*#", "98765", false, R::complete, "98765"},
      {"*3#", "12", false, R::incomplete, "12"},
      {"*3#", "123", false, R::complete, "123"},
      {"#[#]", "1", false, R::complete, "1"},
      {"#[#]", "12", false, R::complete, "12"},
      {"#[#]", "123", false, R::error, "123"},
      {"{Yes,No}", "n", false, R::incomplete, "N"},
      {"{Yes,No}", "no", false, R::complete, "No"},
      {"{Yes,No}", "nx", false, R::error, "nx"},
      {"Mr{s,},Dr", "mrs", false, R::complete, "Mrs"},
      {";#;*#", "#*1", false, R::complete, "#*1"},
      {"[###-]###", "123", false, R::complete, "123"},
      {"[###-]###", "123-4", false, R::incomplete, "123-4"},
      {"{##", "1", false, R::syntax, "1"},
      {"##]", "1", false, R::syntax, "1"},
      {"#;", "1", false, R::syntax, "1"},
      {"*", "1", false, R::syntax, "1"},
  };
  for (const Case& c : cases) {
    TPXPictureValidator v(c.pic, c.autoFill);
    std::string input = c.input;
    TPicResult r = v.Picture(input, c.autoFill);
    EXPECT_STREQ(Name(r), Name(c.result)) << c.pic << " / " << c.input;
    EXPECT_EQ(input, c.rewritten) << c.pic << " / " << c.input;
    // The status tells only whether the picture is well formed; input that does not match leaves
    // it at vsOk.
    EXPECT_EQ(v.status, r == R::syntax ? vsSyntax : vsOk) << c.pic;
  }
}

TEST(PictureValidator, TypingIsRefusedOnlyWhenItCanNoLongerFit) {
  TPXPictureValidator v("(###) ###-####", true);
  std::string s = "(555";
  EXPECT_TRUE(v.IsValidInput(s, false));
  // The only possible next characters are ") ", so both are filled in at once.
  EXPECT_EQ(s, "(555) ");
  std::string bad = "(55x";
  EXPECT_FALSE(v.IsValidInput(bad, false));
  // A good beginning is enough while typing, but not for the finished entry.
  EXPECT_FALSE(v.IsValid("(555) 123"));
  EXPECT_TRUE(v.IsValid("(555) 123-4567"));
}

TEST(PictureValidator, PathologicalPicturesStayBounded) {
  // The brackets balance, so only their depth can be the reason for refusal.
  TPXPictureValidator v(std::string(120, '[') + "#" + std::string(120, ']'), false);
  EXPECT_EQ(v.status, vsSyntax) << "nesting beyond any real picture is refused";
  TPXPictureValidator stars("*{*{*#}}", false);
  std::string digits(60, '7');
  EXPECT_EQ(stars.Picture(digits, false), TPicResult::complete);
  // Deeply nested repetitions over a long input end with a refusal instead of
  // keeping the program busy.
  TPXPictureValidator nested("*{*{*{*{*{*{*#}}}}}}", false);
  std::string many(250, '7');
  TPicResult r = nested.Picture(many, false);
  // Either answer will do, as the matcher may give up; what counts is that the call returns.
  EXPECT_TRUE(r == TPicResult::complete || r == TPicResult::error) << Name(r);
}

}  // namespace
