#include <cstring>

#include "editor_support.h"

namespace {

// Buffer memory whose blocks are followed by LF bytes, as a block may be by
// whatever the heap held there before: a scan that reads one byte past the
// text takes it for the LF of a CR LF pair and lands beyond the text's end.
class TLfFollowedMemory : public TBufferMemory {
 public:
  void* Allocate(size_t size) override {
    auto* block = new uint8_t[size + kFollowing];
    std::memset(block + size, '\n', kFollowing);
    return block;
  }
  bool Resize(void*&, size_t, size_t) override { return false; }
  void Free(void* block, size_t) override { delete[] static_cast<uint8_t*>(block); }

 private:
  static constexpr size_t kFollowing = 16;
};

struct NavigationFixture : ::testing::Test {
  void SetUp() override { SetBufferMemory(&memory); }
  void TearDown() override { SetBufferMemory(nullptr); }

  // Room for the longest text of these tables, with a gap to move around in.
  std::unique_ptr<TTextEditor> MakeEditor(const std::string& text, uint16_t cursor) {
    auto e = std::make_unique<TTextEditor>(TRect(0, 0, 20, 10), nullptr, nullptr, nullptr, 64);
    LoadText(*e, text);
    PlaceCursor(*e, cursor);
    return e;
  }

  TLfFollowedMemory memory;
};

enum Function {
  fnLineStart,
  fnLineEnd,
  fnNextChar,
  fnPrevChar,
  fnNextLine,
  fnPrevLine,
  fnNextWord,
  fnPrevWord
};

uint16_t Apply(const TTextEditor& e, Function f, uint16_t p) {
  // clang-format off
  switch (f) {
    case fnLineStart: return e.LineStartOf(p);
    case fnLineEnd: return e.LineEndOf(p);
    case fnNextChar: return e.NextCharOf(p);
    case fnPrevChar: return e.PrevCharOf(p);
    case fnNextLine: return e.NextLineOf(p);
    case fnPrevLine: return e.PrevLineOf(p);
    case fnNextWord: return e.NextWordOf(p);
    case fnPrevWord: return e.PrevWordOf(p);
  }
  // clang-format on
  return 0;
}

struct NavigationCase {
  const char* text;
  uint16_t cursor;
  Function function;
  uint16_t argument;
  uint16_t expected;
};

TEST_F(NavigationFixture, FindsLinesCharactersAndWords) {
  const std::string crlf = "a\r\nb";
  // clang-format off
  const NavigationCase cases[] = {
      // The empty text: everything is 0.
      {"", 0, fnLineStart, 0, 0},
      {"", 0, fnLineEnd, 0, 0},
      {"", 0, fnNextChar, 0, 0},
      {"", 0, fnPrevChar, 0, 0},
      // A CR LF pair is one character and one line break.
      {"a\r\nb", 0, fnNextChar, 1, 3},
      {"a\r\nb", 0, fnPrevChar, 3, 1},
      {"a\r\nb", 0, fnLineEnd, 0, 1},
      {"a\r\nb", 0, fnNextLine, 0, 3},
      {"a\r\nb", 0, fnLineStart, 4, 3},
      {"a\r\nb", 0, fnLineStart, 2, 3},
      {"a\r\nb", 4, fnLineStart, 2, 3},
      {"a\r\nb", 4, fnNextChar, 1, 3},
      {"a\r\nb", 4, fnPrevChar, 3, 1},
      {"a\r\nb", 0, fnPrevLine, 3, 0},
      {"a\r\nb", 0, fnPrevLine, 4, 3},
      // With the cursor between CR and LF the pair is split in two.
      {"a\r\nb", 2, fnLineStart, 2, 2},
      {"a\r\nb", 2, fnLineStart, 4, 2},
      {"a\r\nb", 2, fnNextChar, 1, 2},
      {"a\r\nb", 2, fnPrevChar, 3, 2},
      {"a\r\nb", 2, fnNextLine, 0, 2},
      // A lone CR ends a line; a lone LF does not.
      {"a\rb", 0, fnLineStart, 3, 2},
      {"a\rb", 0, fnNextLine, 0, 2},
      {"a\nb", 0, fnLineEnd, 0, 3},
      {"a\nb", 0, fnLineStart, 3, 0},
      {"a\nb", 0, fnNextChar, 1, 2},
      // A CR LF at the very end, and an LF as the last byte after a CR.
      {"ab\r\n", 4, fnLineStart, 4, 4},
      {"ab\r\n", 4, fnNextChar, 2, 4},
      {"ab\r", 0, fnNextChar, 2, 3},
      {"ab\r", 0, fnLineStart, 3, 3},
      // A lone CR that ends the text after the gap, text before the gap too.
      {"ab\r", 1, fnLineStart, 3, 3},
      {"ab\r", 1, fnNextChar, 2, 3},
      {"ab\r", 1, fnNextLine, 0, 3},
      {"ab\r", 1, fnPrevLine, 3, 0},
      // The last line's next line is the end of the text.
      {"ab\r\ncd", 0, fnNextLine, 4, 6},
      {"ab\r\ncd", 6, fnPrevLine, 0, 0},
      // Words.
      {"foo_bar1 +baz", 0, fnNextWord, 0, 10},
      {"foo_bar1 +baz", 13, fnPrevWord, 13, 10},
      {"foo_bar1 +baz", 5, fnPrevWord, 10, 0},
      {"foo_bar1 +baz", 0, fnNextWord, 10, 13},
      {"foo_bar1 +baz", 0, fnPrevWord, 3, 0},
      {"ab\xE9\xE9" "cd", 0, fnNextWord, 0, 4},
      {"ab\xE9\xE9" "cd", 0, fnPrevWord, 6, 4},
      {"ab\r\ncd", 0, fnNextWord, 0, 4},
      {"ab\r\ncd", 0, fnPrevWord, 4, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    auto e = MakeEditor(c.text, c.cursor);
    EXPECT_EQ(Apply(*e, c.function, c.argument), c.expected)
        << "text \"" << c.text << "\" cursor " << c.cursor << " function " << c.function << " at "
        << c.argument;
    EXPECT_EQ(TextOf(*e), c.text);
  }
}

TEST_F(NavigationFixture, LineScansSeeBothHalvesOfTheBuffer) {
  // The CR lies after the gap for every cursor left of it and before it otherwise.
  const std::string text = "abc\rdef\rghi";
  for (uint16_t cursor = 0; cursor <= text.size(); ++cursor) {
    auto e = MakeEditor(text, cursor);
    SCOPED_TRACE(cursor);
    EXPECT_EQ(e->LineEndOf(0), 3);
    EXPECT_EQ(e->LineEndOf(4), 7);
    EXPECT_EQ(e->LineEndOf(3), 3);
    EXPECT_EQ(e->LineEndOf(8), 11);
    EXPECT_EQ(e->LineStartOf(11), 8);
    EXPECT_EQ(e->LineStartOf(7), 4);
    EXPECT_EQ(e->LineStartOf(8), 8);
    EXPECT_EQ(e->LineStartOf(3), 0);
    EXPECT_EQ(e->cursorCell.y, (cursor > 3) + (cursor > 7));
    EXPECT_EQ(e->contentExtent.y, 3);
    EXPECT_EDITOR_SOUND(*e);
  }
}

struct ColumnCase {
  const char* text;
  uint16_t offset;
  int16_t column;
};

TEST_F(NavigationFixture, ColumnsExpandTabsToMultiplesOfEight) {
  // clang-format off
  const ColumnCase cases[] = {
      {"abcde\tx", 6, 8},    {"abcdefgh\tx", 9, 16}, {"\t", 1, 8},   {"\t\t", 2, 16},
      {"a\nb", 3, 3},        {"\x01\x1b", 2, 2},     {"ab\tc\t", 5, 16},
  };
  // clang-format on
  for (const auto& c : cases) {
    auto e = MakeEditor(c.text, 0);
    EXPECT_EQ(e->ColumnOf(0, c.offset), c.column) << c.text;
  }
}

TEST_F(NavigationFixture, OffsetAtColumnLandsOnTabsAndLineEnds) {
  auto e = MakeEditor("x\ty\rshort", 0);
  const std::pair<int16_t, uint16_t> cases[] = {
      {0, 0}, {1, 1}, {2, 1}, {7, 1}, {8, 2}, {9, 3}, {10, 3}, {200, 3}, {-5, 0},
  };
  for (auto [column, offset] : cases) EXPECT_EQ(e->OffsetAtColumn(0, column), offset) << column;
  EXPECT_EQ(e->OffsetAtColumn(4, 3), 7);
  EXPECT_EQ(e->OffsetAtColumn(4, 99), 9);
}

struct MoveCase {
  const char* text;
  uint16_t from;
  int16_t count;
  uint16_t expected;
};

TEST_F(NavigationFixture, MoveLinesKeepsTheColumnAndStopsAtTheEnds) {
  // clang-format off
  const MoveCase cases[] = {
      {"abcdef\r\nxy\r\nlonger line", 3, -1, 0},     // up from the first line
      {"abcdef\r\nxy\r\nlonger line", 15, 1, 23},    // down from the last line
      {"abcdef\r\nxy\r\nlonger line", 5, 1, 10},     // onto a shorter line: its CR
      {"abcdef\r\nxy\r\nlonger line", 5, 2, 17},     // column 5 of the third line
      {"abcdef\r\nxy\r\nlonger line", 17, -2, 5},
      {"abcdef\r\nxy\r\nlonger line", 17, -9, 0},    // past the first line: offset 0
      {"abcdef\r\nxy\r\nlonger line", 3, 9, 23},
      {"abcdef\r\nxy\r\nlonger line", 9, 0, 9},      // a move by 0
      {"\tab\r\n12345678x", 1, 1, 13},               // after the TAB is column 8
      {"12345678x\r\n\tab", 4, 1, 11},               // inside the TAB's span: the TAB
  };
  // clang-format on
  for (const auto& c : cases) {
    auto e = MakeEditor(c.text, 0);
    EXPECT_EQ(e->MoveLines(c.from, c.count), c.expected)
        << c.text << " from " << c.from << " by " << c.count;
  }
}

TEST_F(NavigationFixture, CountLineBreaksMatchesAPlainCount) {
  std::vector<uint8_t> bytes(5000);
  uint32_t seed = 7;
  for (auto& b : bytes) {
    seed = seed * 1103515245 + 12345;
    b = static_cast<uint8_t>((seed >> 16) % 4 == 0 ? 13 : (seed >> 8));
  }
  for (size_t start : {0, 1, 3, 15, 16, 17}) {
    for (size_t length : {0, 1, 15, 16, 17, 31, 255 * 16 + 5, 4000}) {
      size_t expected = 0;
      for (size_t i = start; i < start + length; ++i) expected += bytes[i] == 13;
      EXPECT_EQ(CountLineBreaks(bytes.data() + start, length), expected) << start << "+" << length;
    }
  }
  std::vector<uint8_t> allBreaks(65520, 13);
  EXPECT_EQ(CountLineBreaks(allBreaks.data(), allBreaks.size()), 65520);
}

TEST(TextEditorConstruction, StartsEmptyWithOneLine) {
  TTextEditor e(TRect(0, 0, 20, 10), nullptr, nullptr, nullptr, 100);
  EXPECT_TRUE(e.valid);
  EXPECT_TRUE(e.undoEnabled);
  EXPECT_EQ(e.capacity, 100);
  EXPECT_EQ(e.gapLength, 100);
  EXPECT_EQ(e.contentExtent, (TTextPoint{256, 1}));
  EXPECT_EQ(e.growMode, gfGrowHiX | gfGrowHiY);
  EXPECT_TRUE(e.options & ofSelectable);
  EXPECT_EQ(e.eventMask, 0x0311);
  EXPECT_TRUE(e.GetState(sfCursorVis));
  EXPECT_EQ(e.lockDepth, 0);
  EXPECT_EQ(e.pendingUpdates, 0);
  EXPECT_TRUE(e.Valid(cmClose));
  EXPECT_EDITOR_SOUND(e);
}

TEST(TextEditorConstruction, WithoutMemoryReportsAndStaysInvalid) {
  PromptRecorder prompts;
  ScopedBufferMemory memory(50);
  TTextEditor e(TRect(0, 0, 20, 10), nullptr, nullptr, nullptr, 100);
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_FALSE(e.valid);
  EXPECT_FALSE(e.Valid(cmValid));
  EXPECT_EQ(e.bufferPtr, nullptr);
  EXPECT_EQ(e.capacity, 0);
  EXPECT_EQ(e.textLength, 0);
  EXPECT_EQ(e.contentExtent.y, 1);
  EXPECT_EDITOR_SOUND(e);
  // Every edit that adds text fails with the same report; deletions do nothing.
  prompts.Clear();
  EXPECT_FALSE(Insert(e, "x"));
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  e.DeleteSpan(0, 0, true);
  e.BreakLine();
  EXPECT_EQ(e.textLength, 0);
  EXPECT_EDITOR_SOUND(e);
}

TEST(TextEditorConstruction, ReleasesItsBufferToTheMemoryService) {
  ScopedBufferMemory memory(1000);
  {
    TTextEditor e(TRect(0, 0, 20, 10), nullptr, nullptr, nullptr, 300);
    EXPECT_EQ(memory.Memory().InUse(), 300u);
  }
  EXPECT_EQ(memory.Memory().InUse(), 0u);
}

}  // namespace
