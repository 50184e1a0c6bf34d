/*
 * Checks three text-building functions against tables: each row pairs an input with the exact
 * bytes expected, and the row's input or name is printed on a mismatch. No terminal is opened and
 * no state passes between the tests, so a row can be added or moved freely.
 */
#include "platform/screen/terminal_sequences.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalSequences, Base64OfEveryLengthModuloThree) {
  struct Case {
    std::string bytes;
    const char* encoded;
  };
  // The lengths 0 to 6 reach both paddings. The row with a zero byte needs its explicit length, as
  // a plain literal would end there; 00 FF FE gives the last two digits of the alphabet, "/" and
  // "+".
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe", 3), "AP/+"},
      {"\xe2\x95\x90\n", "4pWQCg=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64(c.bytes), c.encoded) << c.bytes;
  }
}

TEST(TerminalSequences, TitleSafeTextDropsControlsAndBrokenBytesAndCutsWholeCharacters) {
  struct Case {
    const char* name;
    std::string text;
    size_t maxBytes;
    const char* safe;
  };
  // Literals are split where a hex escape would swallow the next letter: "\x07b" is one byte,
  // 0x7B. In the row cut before a character, "ab" plus three bytes makes 5, over the limit of 4,
  // so the whole glyph goes.
  const Case cases[] = {
      {"plain", "Quillmar - notes.txt", 200, "Quillmar - notes.txt"},
      {"C0 and DEL",
       "a\x07"
       "b\x1b"
       "c\r\n\t\x7f"
       "d",
       200, "abcd"},
      {"C1 as UTF-8",
       "a\xc2\x9b"
       "b\xc2\x9c"
       "c\xc2\xa0",
       200, "abc\xc2\xa0"},
      {"C1 as a raw byte",
       "a\x9b"
       "b",
       200, "ab"},
      {"broken sequences",
       "a\xe2\x94"
       "b\xc3"
       "\xf0\x9f\x98\x80",
       200, "ab\xf0\x9f\x98\x80"},
      {"cut before a whole character", "ab\xe2\x94\x80", 4, "ab"},
      {"cut at the limit", "abcdef", 4, "abcd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TitleSafeText(c.text, c.maxBytes), c.safe) << c.name;
  }
}

TEST(TerminalSequences, ClipboardSequenceFillsTheSelectionAndTheText) {
  struct Case {
    const char* form;
    const char* sequence;
  };
  // A doubled percent sign stands for one. A form that asks for the selection as a number, or ends
  // in a lone percent sign, gives an empty sequence.
  const Case cases[] = {
      {"\x1b]52;%p1%s;%p2%s\x07", "\x1b]52;c;Zm9v\x07"},
      {"\x1b]52;%p1%s;%p2%s\x1b\\", "\x1b]52;c;Zm9v\x1b\\"},
      {"\x1b]52;%p1%s;100%%;%p2%s\x07", "\x1b]52;c;100%;Zm9v\x07"},
      {"\x1b]52;%p1%d;%p2%s\x07", ""},
      {"\x1b]52;%p1%s;%p2%s%", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipboardSequence(c.form, "Zm9v"), c.sequence) << c.form;
  }
}

}  // namespace
