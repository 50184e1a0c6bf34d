/*
 * Checks the line and column indicator by what reaches the display, reading characters and
 * attributes back through the view's global coordinates. A test changes the indicator directly or
 * by typing in the editor, then flushes the screen before it compares cells. The last test leaves
 * the screen aside and sends an indicator through a memory stream.
 */
#include "editor_view_fixture.h"
#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"

namespace {

// The indicator's 14 cells as the screen shows them.
class CursorIndicatorTest : public EditorViewTest {
 protected:
  std::string Cells() const {
    std::string cells;
    for (int x = 0; x < indicator->size.x; ++x) {
      TPoint p = indicator->MakeGlobal({static_cast<int16_t>(x), 0});
      cells.push_back(static_cast<char>(platform.display.CharAt(p.x, p.y)));
    }
    return cells;
  }
  uint8_t CellAttr(int x) const {
    TPoint p = indicator->MakeGlobal({static_cast<int16_t>(x), 0});
    return platform.display.AttrAt(p.x, p.y);
  }
};

// Lets expected cells be written in ASCII: '=' becomes the double line, '~' the single line drawn
// while dragging, '*' the modified mark.
std::string Framed(const std::string& pattern) {
  std::string s;
  for (char c : pattern) s.push_back(c == '=' ? '\xCD' : c == '~' ? '\xC4' : c == '*' ? '\x0F' : c);
  return s;
}

TEST_F(CursorIndicatorTest, TheColonAlwaysLandsInCellSeven) {
  Open(40, 12);
  struct Case {
    TTextPoint position;
    bool modified;
    const char* cells;
  };
  // Positions are column first and count from 0, while the cells show line first and count from 1:
  // {2, 11} reads 12:3.
  const Case cases[] = {
      {{0, 0}, false, "===== 1:1 ===="},
      {{2, 11}, false, "==== 12:3 ===="},
      {{33, 119}, false, "=== 120:34 ==="},
      {{0, 0}, true, "*==== 1:1 ===="},
      {{4, 12344}, true, "* 12345:5 ===="},
      // Beyond what 16 bits hold, the true numbers: the last of the 65521
      // lines a text can hold, the end of a line of 65520 TABs.
      {{32767, 32767}, false, "= 32768:32768 "},
      {{524159, 65520}, true, "* 65521:524160"},
  };
  for (const auto& c : cases) {
    indicator->ShowPosition(c.position, c.modified);
    app.FlushScreen();
    EXPECT_EQ(Cells(), Framed(c.cells).substr(0, 14)) << c.cells;
  }
  const uint8_t frameColour = static_cast<uint8_t>(indicator->GetColor(1));
  // After the last case these cells hold the mark, a digit, the colon and a digit, so one colour
  // must serve them all.
  for (int x : {0, 5, 7, 13}) EXPECT_EQ(CellAttr(x), frameColour) << x;
}

TEST_F(CursorIndicatorTest, FollowsTheEditorAndRedrawsOnlyOnChange) {
  Open(40, 12);
  Type("ab\rcd");
  app.FlushScreen();
  EXPECT_EQ(Cells(), Framed("*==== 2:3 ===="));
  // Spoil the cells: the same report again draws nothing.
  indicator->WriteStr(0, 0, "XXXXXXXXXXXXXX", 0x07);
  indicator->ShowPosition(editor->cursorCell, editor->modified);
  app.FlushScreen();
  EXPECT_EQ(Cells(), "XXXXXXXXXXXXXX");
  // Only the mark differs now, and that alone must bring back all 14 cells.
  indicator->ShowPosition(editor->cursorCell, false);
  app.FlushScreen();
  EXPECT_EQ(Cells(), Framed("===== 2:3 ===="));
}

TEST_F(CursorIndicatorTest, DraggingSwitchesToTheSingleLineAndColour) {
  Open(40, 12);
  app.FlushScreen();
  const uint8_t normal = CellAttr(0);
  indicator->SetState(sfDragging, true);
  app.FlushScreen();
  EXPECT_EQ(Cells(), Framed("~~~~~ 1:1 ~~~~"));
  EXPECT_EQ(CellAttr(0), static_cast<uint8_t>(indicator->GetColor(2)));
  indicator->SetState(sfDragging, false);
  app.FlushScreen();
  EXPECT_EQ(Cells(), Framed("===== 1:1 ===="));
  EXPECT_EQ(CellAttr(0), normal);
  EXPECT_EQ(indicator->growMode, gfGrowLoY | gfGrowHiY);
}

TEST_F(CursorIndicatorTest, IsStoredAsAPlainView) {
  RegisterTypeOnce<TCursorIndicator>(otCursorIndicator);
  TCursorIndicator original(TRect(2, 9, 16, 10));
  // Sets values other than the defaults, so that {0, 0} and false after loading prove neither is
  // stored.
  original.ShowPosition({5, 7}, true);
  TMemoryStream s;
  s.Put(&original);
  EXPECT_EQ(s.Bytes().size(), 2u + 22u);
  s.Seek(0);
  auto loaded = s.GetAs<TCursorIndicator>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->position, (TTextPoint{0, 0}));
  EXPECT_FALSE(loaded->modifiedMark);
  EXPECT_EQ(loaded->growMode, gfGrowLoY | gfGrowHiY);
  EXPECT_EQ(loaded->size, (TPoint{14, 1}));
}

}  // namespace
