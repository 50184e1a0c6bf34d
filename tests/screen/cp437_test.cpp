/*
 * Checks the mapping between code page 437 bytes and Unicode in three layers: single characters,
 * UTF-8 encoding, and whole texts going in and out. The single-character tests run over the table
 * in both directions and pin the codes where the two directions differ. The text tests build on
 * that mapping but treat control codes differently on the way in and on the way out. The functions
 * are called with values alone, so the tests can run in any order.
 */
#include "platform/screen/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Distinct glyphs are what makes the reverse map possible. Code 0 is left out of the loop because
// it shows as a blank, as 0x20 does, and would count as a repeat.
TEST(Cp437, EveryCodeHasItsOwnPrintableGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(glyphs.insert(glyph).second) << "code " << code << " repeats a glyph";
    // No glyph is a C0 or C1 control or DEL.
    EXPECT_GE(glyph, U' ') << code;
    // The upper bound is exclusive, so U+00A0, the glyph of code 0xFF, passes.
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << code;
  }
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x0F, U'☼'},
      {0x1B, U'←'}, {0x1E, U'▲'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'},
      {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'},
      {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF1, U'±'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

// Stops before 0x7F, which is no character of its own here but the house glyph.
TEST(Cp437, PrintableAsciiIsItself) {
  for (int code = 0x20; code < 0x7F; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(code)), static_cast<char32_t>(code));
    EXPECT_EQ(UnicodeToCp437(static_cast<char32_t>(code)), code);
  }
}

// Starts at 1: code 0 becomes a space, and a space maps back to 0x20.
TEST(Cp437, ReverseMapUndoesTheTable) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code) << code;
}

// The result is -1 and not a byte, so it has to be tested before it is narrowed. U+00C0 shows that
// Latin-1 letters are not passed through by their number.
TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
  for (char32_t ch : {U'€', U'漢', U'\U0001F600', U'\u00C0', U'\uFFFD', U'\u0100'})
    EXPECT_EQ(UnicodeToCp437(ch), -1) << static_cast<uint32_t>(ch);
}

// The reverse map takes more characters than the table gives out. Code 0xE1 is always shown as the
// sharp s, so a beta that goes in as 0xE1 does not come back as a beta.
TEST(Cp437, LookAlikeLettersMapToTheGlyphTheyResemble) {
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'μ'), 0xE6);
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 0xEA);  // the ohm sign for omega
}

// Covers the lengths from one to four bytes and the step between two and three, at U+07FF and
// U+0800. A value that is no valid character is written as U+FFFD, in three bytes.
TEST(Cp437, Utf8Encoding) {
  struct Case {
    char32_t ch;
    std::string utf8;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00A0', "\xC2\xA0"},
      {U'☺', "\xE2\x98\xBA"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {static_cast<char32_t>(0xD800), "\xEF\xBF\xBD"},    // a lone surrogate
      {static_cast<char32_t>(0x110000), "\xEF\xBF\xBD"},  // past Unicode
  };
  for (const Case& c : cases) {
    // Starts with some text, to show that AppendUtf8 adds to the string and does not replace it.
    std::string out = "x";
    AppendUtf8(out, c.ch);
    EXPECT_EQ(out, "x" + c.utf8) << static_cast<uint32_t>(c.ch);
  }
}

}  // namespace

// Real control bytes pass, but a glyph whose code is below 0x20 is dropped: the smiling face would
// otherwise turn into the control byte 0x01. Characters without a code and malformed bytes are
// dropped too, while the valid text after them is kept.
TEST(Cp437, TextFromOutsideTakesTheCodePageAsTypedTextDoes) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xc3b"
  // would be read as one escape and not as a byte and the letter b.
  const Case cases[] = {
      {"ASCII, control bytes included", "a\tb\r\n\x01\x1b\x7f", "a\tb\r\n\x01\x1b\x7f"},
      {"letters and signs of the code page", "\xc3\xa4\xc3\xa9\xc2\xa3\xc2\xb1",
       "\x84\x82\x9c\xf1"},
      {"box drawing", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xc9\xcd\xbb"},
      {"characters the code page lacks",
       "a\xe4\xb8\xad"
       "b\xf0\x9f\x98\x80"
       "c",
       "abc"},
      {"glyphs of control codes, as when typed", "\xe2\x98\xba\xe2\x86\x90\xe2\x99\xaa", ""},
      {"the house glyph is no control", "\xe2\x8c\x82", "\x7f"},
      {"broken and overlong sequences",
       "a\xc3"
       "b\xe2\x94"
       "c\x80\xc0\xaf\xed\xa0\x80"
       "d",
       "abcd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.name;
  }
}

// CR LF, a lone CR and a lone LF each become one LF, so the "\r\r\n" after d gives two. Tabs stay,
// the remaining control codes go out as their glyphs, and code 0 goes out as a space.
TEST(Cp437, TextForOtherProgramsHasLfBreaksAndNoOtherControl) {
  struct Case {
    const char* name;
    std::string cp437;
    std::string utf8;
  };
  // The row with a zero byte states its length, 5, since the string would otherwise end at that
  // byte.
  const Case cases[] = {
      {"line breaks of every kind", "a\r\nb\rc\nd\r\r\n", "a\nb\nc\nd\n\n"},
      {"tabs stay", "\tx\t", "\tx\t"},
      {"control codes become their glyphs", std::string("\x01\x1b\x07\x00\x7f", 5),
       "\xe2\x98\xba\xe2\x86\x90\xe2\x80\xa2 \xe2\x8c\x82"},
      {"high codes", "\x84\xcd\xf1", "\xc3\xa4\xe2\x95\x90\xc2\xb1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437TextToUtf8(c.cp437), c.utf8) << c.name;
  }
  // What goes out comes back unchanged, line breaks as CR LF aside.
  for (int code = 0x20; code < 0x100; ++code) {
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(Utf8ToCp437(Cp437TextToUtf8(byte)), byte) << code;
  }
}
