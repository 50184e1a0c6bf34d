#include "platform/screen/unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Utf8Decoding, SequencesAndBytesOfNone) {
  struct Case {
    std::string_view bytes;
    char32_t code;
    uint8_t length;
    bool valid;
  };
  // clang-format off
  const Case cases[] = {
      {"A", 'A', 1, true},
      {"\xC3\xA9", 0xE9, 2, true},
      {"\xE6\x97\xA5", 0x65E5, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xC3", 0xC3, 1, false},              // cut short
      {"\xA9", 0xA9, 1, false},              // a stray continuation byte
      {"\xC0\x80", 0xC0, 1, false},          // overlong
      {"\xE0\x80\x80", 0xE0, 1, false},      // overlong
      {"\xED\xA0\x80", 0xED, 1, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0xF4, 1, false},  // past Unicode
      {"\xE6\x97" "A", 0xE6, 1, false},      // a continuation missing
      {"\xFF", 0xFF, 1, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    const TUtf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.code, c.code) << c.bytes;
    EXPECT_EQ(got.length, c.length) << c.bytes;
    EXPECT_EQ(got.valid, c.valid) << c.bytes;
  }
  EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"));
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_FALSE(IsValidUtf8("caf\xE9"));  // Latin-1
  EXPECT_FALSE(IsValidUtf8("ok\xC3"));
}

TEST(UnicodeClasses, WidthsMarksWordsAndCase) {
  EXPECT_EQ(CellWidth('a'), 1);
  EXPECT_EQ(CellWidth(0xE9), 1);
  EXPECT_EQ(CellWidth(0x65E5), 2);   // 日
  EXPECT_EQ(CellWidth(0x1F600), 2);  // 😀
  EXPECT_EQ(CellWidth(0xFF21), 2);   // full-width A
  EXPECT_EQ(CellWidth(0x301), 0);    // combining acute
  EXPECT_TRUE(IsCombiningMark(0x301));
  EXPECT_FALSE(IsCombiningMark('e'));
  for (char32_t c : {char32_t{0x00}, char32_t{0x1B}, char32_t{0x7F}, char32_t{0x85}, char32_t{0x9B},
                     char32_t{0x200B}, char32_t{0x202E}, char32_t{0xFEFF}, char32_t{0x2028}})
    EXPECT_FALSE(IsPrintable(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : {char32_t{'a'}, char32_t{0xE9}, char32_t{0x65E5}, char32_t{0x1F600}})
    EXPECT_TRUE(IsPrintable(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : {char32_t{'a'}, char32_t{'_'}, char32_t{'7'}, char32_t{0xE9}, char32_t{0x65E5},
                     char32_t{0x416}, char32_t{0x661}})  // Ж, Arabic 1
    EXPECT_TRUE(IsWordCharacter(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : {char32_t{' '}, char32_t{'-'}, char32_t{0xA0}, char32_t{0x2014},
                     char32_t{0x1F600}, char32_t{0x3002}})
    EXPECT_FALSE(IsWordCharacter(c)) << std::hex << static_cast<uint32_t>(c);
  EXPECT_EQ(LowerCaseOf('Q'), U'q');
  EXPECT_EQ(LowerCaseOf(0xC9), 0xE9);      // É
  EXPECT_EQ(LowerCaseOf(0x416), 0x436);    // Ж
  EXPECT_EQ(LowerCaseOf(0x130), 0x130);    // İ lowers to a one-byte i: kept
  EXPECT_EQ(LowerCaseOf(0x212A), 0x212A);  // the Kelvin sign lowers to k: kept
  EXPECT_EQ(LowerCaseOf('1'), U'1');
}

// Each character of a text as the cursor steps over it, and its cells.
TEST(Utf8Characters, StepOverWholeCharactersAndJoinedMarks) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> characters;
    int cells;
  };
  // clang-format off
  const Case cases[] = {
      {"ab", {"a", "b"}, 2},
      {"caf\xC3\xA9", {"c", "a", "f", "\xC3\xA9"}, 4},
      {"\xE6\x97\xA5" "x", {"\xE6\x97\xA5", "x"}, 3},
      {"\xF0\x9F\x98\x80", {"\xF0\x9F\x98\x80"}, 2},
      {"e\xCC\x81\xCC\xA3" "x", {"e\xCC\x81\xCC\xA3", "x"}, 2},  // two marks join the e
      {"\xCC\x81" "a", {"\xCC\x81", "a"}, 2},                    // a mark with nothing to join
      {"\t\xCC\x81", {"\t", "\xCC\x81"}, 2},                     // a TAB takes no mark
      {"a\xE9" "b", {"a", "\xE9", "b"}, 3},                      // an invalid byte is one cell
      {"\xE6\x97", {"\xE6", "\x97"}, 2},                         // a cut sequence: two bytes
      {"\xC2\x85\xCC\x81", {"\xC2\x85", "\xCC\x81"}, 2},         // a C1 control takes no mark
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<std::string_view> forward;
    for (size_t p = 0; p < c.text.size();) {
      const size_t next = NextUtf8Char(c.text, p);
      forward.push_back(c.text.substr(p, next - p));
      p = next;
    }
    EXPECT_EQ(forward, c.characters) << c.text;
    std::vector<std::string_view> backward;
    for (size_t p = c.text.size(); p > 0;) {
      const size_t previous = PrevUtf8Char(c.text, p);
      backward.insert(backward.begin(), c.text.substr(previous, p - previous));
      p = previous;
    }
    EXPECT_EQ(backward, c.characters) << c.text;
    EXPECT_EQ(Utf8Cells(c.text), c.cells) << c.text;
  }
}

}  // namespace
