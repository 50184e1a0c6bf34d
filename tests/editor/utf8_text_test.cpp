// UTF-8 text in the editor: whole characters under the cursor's moves and
// deletions, cells on the screen and in the indicator, typed characters as
// UTF-8, and code-page text as it always was.

#include <string>

#include "editor/editor_globals.h"
#include "editor_view_fixture.h"
#include "platform/screen/cp437.h"

namespace {

const std::string kCafe = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC";  // café 日本

class Utf8TextTest : public EditorViewTest {
 protected:
  // Row `y` of the editor as the terminal shows it.
  std::string Shown(int y) const {
    const TPoint p = Screen(0, y);
    return platform.display.Text(p.x, p.y, editor->size.x);
  }
  std::string Indicator() const {
    const TPoint p = indicator->MakeGlobal({0, 0});
    return platform.display.Text(p.x, p.y, indicator->size.x);
  }
  void Place(uint16_t offset) {
    PlaceCursor(*editor, offset);
    app.FlushScreen();
  }
};

// Each move or deletion from a cursor place, over every kind of character.
TEST_F(Utf8TextTest, MovesAndDeletionsTakeWholeCharacters) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t cursor;
    uint16_t command;
    uint16_t cursorAfter;
    std::string textAfter;
  };
  const std::string mark = "\xCC\x81";
  // clang-format off
  const Case cases[] = {
      {"ASCII right", "ab", 0, cmEdCharRight, 1, "ab"},
      {"two bytes right", "\xC3\xA9x", 0, cmEdCharRight, 2, "\xC3\xA9x"},
      {"three bytes left", "x\xE6\x97\xA5", 4, cmEdCharLeft, 1, "x\xE6\x97\xA5"},
      {"four bytes left", "\xF0\x9F\x98\x80", 4, cmEdCharLeft, 0, "\xF0\x9F\x98\x80"},
      {"a mark joins the letter, right", "e" + mark + "x", 0, cmEdCharRight, 3, "e" + mark + "x"},
      {"a mark joins the letter, left", "e" + mark + mark, 5, cmEdCharLeft, 0, "e" + mark + mark},
      {"an invalid byte is one character", "\xE9\xE9", 0, cmEdCharRight, 1, "\xE9\xE9"},
      {"a cut sequence is bytes", "\xE6\x97" "a", 2, cmEdCharLeft, 1, "\xE6\x97" "a"},
      {"delete a wide character", "\xE6\x97\xA5z", 0, cmEdDelChar, 0, "z"},
      {"delete four bytes", "a\xF0\x9F\x98\x80", 1, cmEdDelChar, 1, "a"},
      {"backspace two bytes", "caf\xC3\xA9", 5, cmEdBackSpace, 3, "caf"},
      {"backspace a letter and its mark", "ae" + mark, 4, cmEdBackSpace, 1, "a"},
      {"backspace an invalid byte", "a\xC3\xA9\xA9", 4, cmEdBackSpace, 3, "a\xC3\xA9"},
      {"a word of letters past ASCII", "\xC3\xA9t\xC3\xA9 x", 0, cmEdWordRight, 6, "\xC3\xA9t\xC3\xA9 x"},
      {"a word of CJK, left", "a \xE6\x97\xA5\xE6\x9C\xAC", 8, cmEdWordLeft, 2, "a \xE6\x97\xA5\xE6\x9C\xAC"},
      {"an emoji is no word", "\xF0\x9F\x98\x80" "ab", 0, cmEdWordRight, 4, "\xF0\x9F\x98\x80" "ab"},
      {"delete a word past ASCII", "\xC3\xA9t\xC3\xA9 x", 0, cmEdDelWord, 0, "x"},
  };
  // clang-format on
  Open(40, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(c.text);
    ASSERT_TRUE(editor->IsUtf8Text() || !IsValidUtf8(c.text));
    editor->characterSet = TCharacterSet::utf8;
    Place(c.cursor);
    Command(c.command);
    EXPECT_EQ(editor->cursorOffset, c.cursorAfter);
    EXPECT_EQ(TextOf(*editor), c.textAfter);
    EXPECT_EDITOR_SOUND(*editor);
  }
}

TEST_F(Utf8TextTest, CafeShowsAsItselfAndEndCountsCells) {
  Open(40, 12);
  SetText(kCafe);
  EXPECT_TRUE(editor->IsUtf8Text());
  EXPECT_EQ(Shown(0).substr(0, kCafe.size() + 2), kCafe + "  ");
  Command(cmEdLineEnd);
  app.FlushScreen();
  EXPECT_EQ(editor->cursorCell.x, 9);
  EXPECT_NE(Indicator().find(" 1:10 "), std::string::npos) << Indicator();
  // Delete after "caf" removes the whole é.
  Command(cmEdLineStart);
  for (int i = 0; i < 3; ++i) Command(cmEdCharRight);
  Command(cmEdDelChar);
  EXPECT_EQ(TextOf(*editor), "caf \xE6\x97\xA5\xE6\x9C\xAC");
}

// A wide character takes two cells; a click on its right half puts the
// cursor before it, and one cut by the view's edge leaves a blank.
TEST_F(Utf8TextTest, WideCharactersTakeTwoCellsEverywhere) {
  Open(12, 6);  // 10 text cells
  SetText(
      "a\xE6\x97\xA5"
      "b\tc\r\n123456789\xE6\x97\xA5");
  EXPECT_EQ(Shown(0),
            "a\xE6\x97\xA5"
            "b    c ");
  EXPECT_EQ(Shown(1), "123456789 ") << "the last cell cannot hold the wide character";
  const TPoint rightHalf = Screen(2, 0);
  platform.Click(rightHalf.x, rightHalf.y);
  Run();
  EXPECT_EQ(editor->cursorOffset, 1);
  const TPoint after = Screen(3, 0);
  platform.Click(after.x, after.y);
  Run();
  EXPECT_EQ(editor->cursorOffset, 4);
  EXPECT_EQ(editor->cursorCell.x, 3);
  Command(cmEdLineDown);
  EXPECT_EQ(editor->cursorOffset, 12) << "the column is kept in cells";
}

// Bytes of no character in UTF-8 text, and every byte of code-page text,
// show their code-page glyphs and stay as they are.
TEST_F(Utf8TextTest, InvalidBytesAndCodePageTextShowTheirGlyphs) {
  Open(40, 12);
  SetText("caf\xE9 \xC3\xA9");  // a Latin-1 é makes the whole text code-page text
  EXPECT_FALSE(editor->IsUtf8Text());
  EXPECT_EQ(Shown(0).substr(0, 12), "caf\xCE\x98 \xE2\x94\x9C\xE2\x8C\x90");  // cafΘ ├⌐
  Command(cmEdLineEnd);
  EXPECT_EQ(editor->cursorCell.x, 7);

  SetText("\xC3\xA9");
  editor->SelectRange(2, 2, false);
  const uint8_t stray[] = {0xE9, 0x01};
  editor->InsertChars(stray, 2, false);  // an edit can put a byte of no character there
  app.FlushScreen();
  EXPECT_TRUE(editor->IsUtf8Text()) << "the kind is kept";
  EXPECT_EQ(Shown(0).substr(0, 7), "\xC3\xA9\xCE\x98\xE2\x98\xBA");  // éΘ☺
  EXPECT_EQ(TextOf(*editor), "\xC3\xA9\xE9\x01");
}

// A typed character past ASCII is stored as UTF-8 in UTF-8 text, and as its
// code-page byte, or not at all, in code-page text.
TEST_F(Utf8TextTest, TypedCharactersAreStoredInTheTextsOwnForm) {
  struct Case {
    const char* what;
    std::string text;
    std::string typed;  // UTF-8, as the terminal sends it
    std::string result;
  };
  // clang-format off
  const Case cases[] = {
      {"UTF-8 text", "", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xE2\x98\xBA", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xE2\x98\xBA"},
      {"code-page text", "\xFF", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xE2\x98\xBA", "\xFF\x82"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(40, 12);
    SetText(c.text);
    editor->SelectRange(static_cast<uint16_t>(c.text.size()), static_cast<uint16_t>(c.text.size()),
                        false);
    platform.Type(c.typed);
    Run();
    EXPECT_EQ(TextOf(*editor), c.result);
    Desktop->Delete(window).reset();
  }
}

// Ignoring case folds letters past ASCII whose lower case is as long; whole
// words end at letters of every script.
TEST_F(Utf8TextTest, SearchFoldsLettersAndKnowsWordsOfEveryScript) {
  struct Case {
    std::string text;
    std::string pattern;
    uint16_t options;
    int found;  // the start of the selection, -1 for none
  };
  // clang-format off
  const Case cases[] = {
      {"x CAF\xC3\x89 y", "caf\xC3\xA9", 0, 2},
      {"x CAF\xC3\x89 y", "caf\xC3\xA9", srCaseSensitive, -1},
      {"\xD0\x96\xD0\xB0\xD0\xBB", "\xD0\xB6\xD0\x90", 0, 0},  // Жал for жА: the lead bytes differ
      {"caf\xC3\xA9s cafe", "caf", srWholeWords, -1},
      {"\xC3\xA9t\xC3\xA9 t", "t", srWholeWords, 6},
      {"a\xC3\xA9z", "\xC3\xA9", 0, 1},
      {"\xFFx\x82", "\xC3\xA9", 0, 2},  // code-page text is searched for the code-page é
  };
  // clang-format on
  Open(40, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.pattern);
    SetText(c.text);
    const bool found = editor->SearchForward(c.pattern, c.options);
    EXPECT_EQ(found, c.found >= 0);
    if (found) {
      EXPECT_EQ(editor->selFirst, c.found);
      EXPECT_EQ(editor->selLast, c.found + (editor->IsUtf8Text() ? c.pattern.size() : 1));
    }
  }
}

// The system clipboard gets UTF-8 text as it is, with nothing that is not
// a printable character.
TEST(Utf8Clipboard, OtherProgramsGetPrintableUtf8) {
  EXPECT_EQ(Utf8TextForOthers("caf\xC3\xA9\r\n\xE6\x97\xA5\t\x01\xE9\xC2\x85"),
            "caf\xC3\xA9\n\xE6\x97\xA5\t\xE2\x98\xBA\xCE\x98\xEF\xBF\xBD");
}

}  // namespace
