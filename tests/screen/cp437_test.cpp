#include "platform/screen/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437, EveryCodeHasItsOwnPrintableGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(glyphs.insert(glyph).second) << "code " << code << " repeats a glyph";
    // No glyph is a C0 or C1 control or DEL.
    EXPECT_GE(glyph, U' ') << code;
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

TEST(Cp437, PrintableAsciiIsItself) {
  for (int code = 0x20; code < 0x7F; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(code)), static_cast<char32_t>(code));
    EXPECT_EQ(UnicodeToCp437(static_cast<char32_t>(code)), code);
  }
}

TEST(Cp437, ReverseMapUndoesTheTable) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code) << code;
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
  for (char32_t ch : {U'€', U'漢', U'\U0001F600', U'\u00C0', U'\uFFFD', U'\u0100'})
    EXPECT_EQ(UnicodeToCp437(ch), -1) << static_cast<uint32_t>(ch);
}

TEST(Cp437, LookAlikeLettersMapToTheGlyphTheyResemble) {
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'μ'), 0xE6);
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 0xEA);  // the ohm sign for omega
}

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
    std::string out = "x";
    AppendUtf8(out, c.ch);
    EXPECT_EQ(out, "x" + c.utf8) << static_cast<uint32_t>(c.ch);
  }
}

}  // namespace
