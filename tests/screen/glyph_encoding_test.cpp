#include "platform/screen/glyph_encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/screen/cp437.h"

namespace {

// xterm's line-drawing pairs: no arrows and no solid block.
constexpr const char* kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// The Linux console's, whose arrows and diamond are control bytes.
constexpr const char* kConsoleAcsc =
    "+\020,\021-\030.\0310\333`\004a\261f\370g\361h\260i\316j\331k\277l\332m\300n\305o~p\304q\304"
    "r\304s_t\303u\264v\301w\302x\263y\363z\362{\343|\330}\234~\376";

TEncodedGlyph Byte(uint8_t byte) { return {byte, false}; }
TEncodedGlyph Line(char letter) { return {static_cast<uint8_t>(letter), true}; }

TEST(GlyphEncoding, TheCharsetFirstThenLineDrawingThenAnAsciiStandIn) {
  struct Case {
    const char* charset;
    const char* acsc;
    char32_t ch;
    TEncodedGlyph expected;
  };
  // clang-format off
  const Case cases[] = {
      {"ISO-8859-1", kXtermAcsc, U'A', Byte('A')},
      {"ISO-8859-1", kXtermAcsc, U'é', Byte(0xE9)},
      {"ISO-8859-1", kXtermAcsc, U'½', Byte(0xBD)},
      {"ISO-8859-1", kXtermAcsc, U'±', Byte(0xB1)},       // the set has it: no line drawing
      {"ISO-8859-1", kXtermAcsc, 0x00A0, Byte(0xA0)},
      {"ISO-8859-1", kXtermAcsc, U'─', Line('q')},
      {"ISO-8859-1", kXtermAcsc, U'═', Line('q')},        // double lines drawn single
      {"ISO-8859-1", kXtermAcsc, U'╔', Line('l')},
      {"ISO-8859-1", kXtermAcsc, U'╢', Line('u')},
      {"ISO-8859-1", kXtermAcsc, U'░', Line('a')},
      {"ISO-8859-1", kXtermAcsc, U'≤', Line('y')},
      {"ISO-8859-1", kXtermAcsc, U'π', Line('{')},
      {"ISO-8859-1", kXtermAcsc, U'█', Byte('#')},        // no solid block in xterm's set
      {"ISO-8859-1", kXtermAcsc, U'↑', Byte('^')},
      {"ISO-8859-1", kXtermAcsc, U'■', Byte('#')},
      {"ISO-8859-1", kXtermAcsc, U'☺', Byte('o')},
      {"ISO-8859-1", kXtermAcsc, U'ƒ', Byte('f')},
      {"ISO-8859-1", kXtermAcsc, U'…', Byte('.')},
      {"ISO-8859-1", kXtermAcsc, 0x0085, Byte('?')},      // a C1 control is never sent
      {"ISO-8859-1", kXtermAcsc, 0x001B, Byte('?')},
      {"ISO-8859-1", kXtermAcsc, U'中', Byte('?')},
      {"ISO-8859-1", "", U'─', Byte('-')},
      {"ISO-8859-1", "", U'╔', Byte('+')},
      {"ISO-8859-1", "", U'▒', Byte(':')},
      {"ISO-8859-1", kConsoleAcsc, U'█', Line(static_cast<char>(0xDB))},
      {"ISO-8859-1", kConsoleAcsc, U'→', Byte('>')},      // its byte would be a control
      {"ISO-8859-1", kConsoleAcsc, U'♦', Byte('*')},
      {"ISO-8859-15", kXtermAcsc, U'€', Byte(0xA4)},
      {"ISO-8859-15", kXtermAcsc, U'¤', Byte('?')},
      {"ISO-8859-5", kXtermAcsc, U'Ж', Byte(0xB6)},
      {"ISO-8859-5", kXtermAcsc, U'é', Byte('e')},
      {"KOI8-R", kXtermAcsc, U'─', Line('q')},            // its own byte, 0x80, reads as C1
      {"KOI8-R", kXtermAcsc, U'ж', Byte(0xD6)},
      {"no-such-charset", kXtermAcsc, U'z', Byte('z')},
      {"no-such-charset", kXtermAcsc, U'é', Byte('e')},
  };
  // clang-format on
  for (const Case& c : cases) {
    const TGlyphEncoding encoding(c.charset, c.acsc);
    const TEncodedGlyph got = encoding.Encode(c.ch);
    EXPECT_EQ(got, c.expected) << c.charset << " U+" << std::hex << static_cast<uint32_t>(c.ch)
                               << " gave " << static_cast<int>(got.byte) << " " << got.lineDrawing;
  }
  EXPECT_TRUE(TGlyphEncoding("ISO-8859-1", "").KnowsCharset());
  EXPECT_FALSE(TGlyphEncoding("no-such-charset", "").KnowsCharset());
}

// An ASCII terminal with no line drawing still shows every code-page-437
// glyph as some ASCII character, never as a control byte.
TEST(GlyphEncoding, EveryCodePageGlyphHasAnAsciiStandIn) {
  const TGlyphEncoding ascii("ANSI_X3.4-1968", "");
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = Cp437ToUnicode(static_cast<uint8_t>(code));
    const TEncodedGlyph got = ascii.Encode(ch);
    EXPECT_FALSE(got.lineDrawing) << code;
    EXPECT_GE(got.byte, 0x20) << code;
    EXPECT_LT(got.byte, 0x7F) << code;
    if (ch != U'?' && ch != U'¿') {  // both read as a question mark
      EXPECT_NE(got.byte, '?') << "code " << code;
    }
  }
}

TEST(GlyphEncoding, TheCAndUtf8LocalesAreNotEightBit) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
    if (!std::setlocale(LC_CTYPE, name)) continue;
    EXPECT_EQ(EightBitLocaleCharset(), "") << name;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
