#include "platform/screen/draw_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The characters of cells [from, from + count) as a string.
std::string Chars(const TDrawBuffer& b, int from, int count) {
  std::string s;
  for (int i = from; i < from + count; ++i) s += static_cast<char>(b[i].ch);
  return s;
}

// Gives the attributes as a string, one byte for each cell, so that a run of colours can be
// compared with one literal. An attribute of 0 could not be written in such a literal, as it would
// end it.
std::string Attrs(const TDrawBuffer& b, int from, int count) {
  std::string s;
  for (int i = from; i < from + count; ++i) s += static_cast<char>(b[i].attr);
  return s;
}

TEST(DrawBuffer, StartsAsBlankNormalCells) {
  TDrawBuffer b;
  EXPECT_EQ(b[0], (TScreenCell{' ', 0x07}));
  EXPECT_EQ(b[1023], (TScreenCell{' ', 0x07}));  // the last of a line's 1024 cells
}

// Six cells of 'a' in 0x1E are overwritten piece by piece. Cells 1 and 2 change colour alone,
// cells 3 and 4 change character alone, and cell 5 is left as it was. Cell 6 was outside the first
// call and still has the starting attribute 0x07.
TEST(DrawBuffer, MoveCharZeroKeepsThatHalf) {
  TDrawBuffer b;
  b.MoveChar(0, 'a', 0x1E, 6);
  b.MoveChar(1, 0, 0x70, 2);  // colours only
  b.MoveChar(3, 'z', 0, 2);   // characters only
  b.MoveChar(5, 0, 0, 1);     // nothing
  EXPECT_EQ(Chars(b, 0, 7), "aaazza ");
  EXPECT_EQ(Attrs(b, 0, 7), "\x1E\x70\x70\x1E\x1E\x1E\x07");
}

TEST(DrawBuffer, MoveStrAndMoveBuf) {
  TDrawBuffer b;
  b.MoveChar(0, '.', 0x17, 10);
  b.MoveStr(2, "abc", 0x4F);
  b.MoveStr(6, "de", 0);  // keeps the colours
  EXPECT_EQ(Chars(b, 0, 10), "..abc.de..");
  EXPECT_EQ(Attrs(b, 0, 10), "\x17\x17\x4F\x4F\x4F\x17\x17\x17\x17\x17");

  // In MoveChar a zero character means "keep"; in MoveBuf it is drawn like any other.
  const uint8_t bytes[] = {0x00, 0x1B, 0xFF};  // every byte is a character, zero included
  b.MoveBuf(0, bytes, 0x20, 3);
  EXPECT_EQ(b[0], (TScreenCell{0x00, 0x20}));
  EXPECT_EQ(b[1], (TScreenCell{0x1B, 0x20}));
  EXPECT_EQ(b[2], (TScreenCell{0xFF, 0x20}));
  // A zero attribute still means "keep" here: cell 7 holds the 0x17 it was filled with at the top.
  b.MoveBuf(7, bytes + 1, 0, 2);
  EXPECT_EQ(b[7], (TScreenCell{0x1B, 0x17}));
}

// Text starts in the low byte of the colour word and switches to the other byte at each tilde. The
// tildes take up no cell, so "~F~ile" fills four cells, with 0x1F on the first and 0x30 on the
// rest.
TEST(DrawBuffer, MoveCStrTogglesColoursAtTildes) {
  struct Case {
    const char* text;
    const char* chars;
    const char* attrs;  // 'n' normal, 'h' hot, '-' untouched
  };
  const Case cases[] = {
      {"~F~ile", "File", "hnnn"},
      {"E~x~it", "Exit", "nhnn"},
      {"ab~cd", "abcd", "nnhh"},  // an unclosed tilde runs to the end
      {"~~x", "x", "n"},          // two tildes toggle back
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TDrawBuffer b;
    // The dots show up any write outside the text: the cell before it and the one just after its
    // CStrLen cells must still be dots.
    b.MoveChar(0, '.', 0x07, 8);
    b.MoveCStr(1, c.text, 0x1F30);
    std::string chars = Chars(b, 1, static_cast<int>(std::string(c.chars).size()));
    EXPECT_EQ(chars, c.chars) << c.text;
    for (size_t i = 0; c.attrs[i]; ++i)
      EXPECT_EQ(b[1 + static_cast<int>(i)].attr, c.attrs[i] == 'h' ? 0x1F : 0x30)
          << c.text << " cell " << i;
    EXPECT_EQ(b[0], (TScreenCell{'.', 0x07})) << c.text;
    EXPECT_EQ(b[1 + CStrLen(c.text)], (TScreenCell{'.', 0x07})) << c.text;
  }
}

TEST(DrawBuffer, CStrLenLeavesTildesOut) {
  EXPECT_EQ(CStrLen("~F~ile"), 4);
  EXPECT_EQ(CStrLen("~~~"), 0);
  EXPECT_EQ(CStrLen("plain"), 5);
  EXPECT_EQ(CStrLen(""), 0);
}

// Drawing past either end is cut off and does not wrap or fail, so callers need not shorten their
// text first. The parts inside the line are still drawn in their right places.
TEST(DrawBuffer, EveryOperationClipsAtTheWidestLine) {
  const int last = 1023;  // a line holds 1024 cells
  TDrawBuffer b;
  b.MoveChar(last - 1, 'x', 0x1F, 100);
  EXPECT_EQ(b[last], (TScreenCell{'x', 0x1F}));
  b.MoveStr(last, "abcdef", 0x2F);
  EXPECT_EQ(b[last], (TScreenCell{'a', 0x2F}));
  // The text is cut after its first visible character; the tilde before it takes no cell but still
  // switches to the high byte, 0x3F.
  b.MoveCStr(last, "~q~rst", 0x3F4F);
  EXPECT_EQ(b[last], (TScreenCell{'q', 0x3F}));
  const uint8_t bytes[] = {'m', 'n', 'o'};
  b.MoveBuf(last, bytes, 0x5F, 3);
  EXPECT_EQ(b[last], (TScreenCell{'m', 0x5F}));
  b.PutChar(last + 1, 'Z');
  b.PutAttribute(last + 1, 0x66);
  b.PutChar(-1, 'Z');
  b.MoveChar(-2, 'w', 0x11, 3);  // starts before the line: only cell 0 is inside
  EXPECT_EQ(b[0], (TScreenCell{'w', 0x11}));
  EXPECT_EQ(b[1], (TScreenCell{' ', 0x07}));
  // Characters left of the line are skipped and not shifted in: 'k' falls on -1 and 'l' on cell 0.
  b.MoveStr(-1, "kl", 0x22);
  EXPECT_EQ(b[0], (TScreenCell{'l', 0x22}));
  b.MoveChar(5, 'n', 0x33, -4);  // a negative count draws nothing
  EXPECT_EQ(b[5], (TScreenCell{' ', 0x07}));
}

// Leaves gaps before, between and after the drawn cells and reads them through LeadingCells, the
// index operator and Cells. Each way must give a space in 0x07 for a cell that was not drawn.
TEST(DrawBuffer, CellsNotDrawnYetAreBlankWhereverTheyAreRead) {
  TDrawBuffer b;
  b.MoveStr(5, "abc", 0x1E);
  const TScreenCell* line = b.LeadingCells(12);
  EXPECT_EQ(line[0], (TScreenCell{' ', 0x07}));
  EXPECT_EQ(line[4], (TScreenCell{' ', 0x07}));
  EXPECT_EQ(line[5], (TScreenCell{'a', 0x1E}));
  EXPECT_EQ(line[11], (TScreenCell{' ', 0x07}));
  // Half a cell drawn further on keeps the blank other half.
  b.MoveChar(20, 0, 0x4F, 2);
  // Sets the character alone, so the cell takes its colour from the blank state.
  b.PutChar(30, 'z');
  EXPECT_EQ(b[15], (TScreenCell{' ', 0x07}));
  EXPECT_EQ(b[21], (TScreenCell{' ', 0x4F}));
  EXPECT_EQ(b[30], (TScreenCell{'z', 0x07}));
  EXPECT_EQ(b.Cells()[1023], (TScreenCell{' ', 0x07}));
  EXPECT_EQ(b.Cells()[6], (TScreenCell{'b', 0x1E})) << "what was drawn stays";
}

// Unlike MoveChar these name the half they set: cell 1 keeps its colour and cell 2 its character.
TEST(DrawBuffer, PutCharAndPutAttributeSetOneHalf) {
  TDrawBuffer b;
  b.MoveChar(0, 'a', 0x1E, 3);
  b.PutChar(1, 'b');
  b.PutAttribute(2, 0x4F);
  EXPECT_EQ(b[1], (TScreenCell{'b', 0x1E}));
  EXPECT_EQ(b[2], (TScreenCell{'a', 0x4F}));
}

// UTF-8 text in cells: ASCII stays bytes, other characters are Unicode
// cells, a wide one with its right half beside it.
TEST(DrawBuffer, MoveUtf8PutsEachCharacterInItsCells) {
  struct Case {
    std::string_view text;
    int skip;
    int width;
    std::vector<uint32_t> cells;  // from cell 1 on
    int drawn;
  };
  const uint32_t e = UnicodeCellChar(0xE9), day = UnicodeCellChar(0x65E5);
  const uint32_t tail = kWideTail;
  // clang-format off
  const Case cases[] = {
      {"caf\xC3\xA9", 0, 10, {'c', 'a', 'f', e, ' '}, 4},
      {"\xE6\x97\xA5!", 0, 10, {day, tail, '!', ' '}, 3},
      {"e\xCC\x81x", 0, 10, {UnicodeCellChar('e'), 'x', ' '}, 2},  // the mark joins the e
      {"a\xE9" "b", 0, 10, {'a', 0xE9, 'b'}, 3},                   // an invalid byte: its glyph
      {"\xE6\x97\xA5\xE6\x97\xA5", 1, 10, {' ', day, tail, ' '}, 3},  // cut on the left
      {"ab\xE6\x97\xA5", 0, 3, {'a', 'b', ' ', ' '}, 3},          // cut on the right
      {"abcdef", 2, 2, {'c', 'd', ' '}, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    TDrawBuffer b;
    EXPECT_EQ(b.MoveUtf8(1, c.text, 0x1E, c.skip, c.width), c.drawn) << c.text;
    for (size_t i = 0; i < c.cells.size(); ++i)
      EXPECT_EQ(b[static_cast<int>(i) + 1].ch, c.cells[i]) << c.text << " cell " << i;
    EXPECT_EQ(b[1].attr, 0x1E);
    EXPECT_EQ(b[0], (TScreenCell{' ', 0x07})) << "nothing before the indent";
  }
}

}  // namespace
