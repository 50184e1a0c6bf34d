// Texts with more lines, or lines with more columns, than 16 bits count: the
// cursor cell, the view, the scroll bars and the indicator follow the cursor
// to the end of everything a text of up to 65520 bytes can hold.

#include "editor_view_fixture.h"
#include "platform/input/key_codes.h"

namespace {

std::string Framed(const std::string& pattern) {
  std::string s;
  for (char c : pattern) s.push_back(c == '=' ? '\xCD' : c == '*' ? '\x0F' : c);
  return s;
}

class LongTextTest : public EditorViewTest {
 protected:
  // A full edit window's 78 by 21 text area with room for the largest text.
  void OpenWith(const std::string& text) {
    Open(80, 23, MaxEditBytes);
    SetText(text);
  }
  std::string IndicatorCells() const {
    std::string cells;
    for (int x = 0; x < indicator->size.x; ++x) {
      TPoint p = indicator->MakeGlobal({static_cast<int16_t>(x), 0});
      cells.push_back(static_cast<char>(platform.display.CharAt(p.x, p.y)));
    }
    return cells;
  }
  bool TextCursorShownAt(int x, int y) const {
    const TCursorState& shown = platform.display.Cursor();
    return shown.visible && shown.where == Screen(x, y);
  }
  bool TextCursorShown() const { return platform.display.Cursor().visible; }
};

TEST_F(LongTextTest, TheEndOfATextOfLoneCrsIsShownAndCounted) {
  struct Case {
    int breaks;
    const char* atEnd;
    const char* afterTyping;  // none when the text leaves no room
  };
  const Case cases[] = {
      {32767, "= 32768:1 ====", "* 32768:2 ===="},
      {40000, "= 40001:1 ====", "* 40001:2 ===="},
      {MaxEditBytes - 1, "= 65520:1 ====", "* 65520:2 ===="},
      {MaxEditBytes, "= 65521:1 ====", nullptr},  // 65520 bytes, 65521 lines
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.breaks);
    OpenWith(std::string(c.breaks, '\r'));
    EXPECT_EQ(editor->contentExtent.y, c.breaks + 1);
    Key(kbCtrlPgDn);
    EXPECT_EQ(editor->cursorCell, (TTextPoint{0, c.breaks}));
    EXPECT_EQ(editor->scrollOrigin.y, c.breaks + 1 - 21);  // the last line in the last row
    EXPECT_TRUE(TextCursorShownAt(0, 20));
    EXPECT_EQ(IndicatorCells(), Framed(c.atEnd));
    // The vertical bar stands at its end, over a range of one value per line.
    EXPECT_EQ(vbar->value, vbar->maxVal);
    EXPECT_EQ(vbar->maxVal - vbar->minVal, c.breaks + 1 - 21);
    EXPECT_EQ(PositionOnScrollBar(*vbar), editor->scrollOrigin.y);

    Key(kbPgUp);
    EXPECT_EQ(editor->cursorCell.y, c.breaks - 20);
    EXPECT_TRUE(TextCursorShownAt(0, 0));
    Key(kbCtrlPgDn);
    if (c.afterTyping) {
      Type("x");
      EXPECT_EQ(TextOf(*editor).back(), 'x');
      EXPECT_EQ(editor->cursorCell, (TTextPoint{1, c.breaks}));
      EXPECT_EQ(Row(20).substr(0, 2), "x ");
      EXPECT_TRUE(TextCursorShownAt(1, 20));
      EXPECT_EQ(IndicatorCells(), Framed(c.afterTyping));
    }

    Key(kbCtrlPgUp);
    EXPECT_EQ(editor->cursorCell, (TTextPoint{0, 0}));
    EXPECT_EQ(editor->scrollOrigin.y, 0);
    EXPECT_EQ(vbar->value, vbar->minVal);
    EXPECT_TRUE(TextCursorShownAt(0, 0));
    EXPECT_EDITOR_SOUND(*editor);
    window->Close();
  }
}

// Past line 32767 the vertical bar still moves the view one line per step,
// and rows and clicks find their lines from there.
TEST_F(LongTextTest, TheVerticalBarReachesEveryLine) {
  std::string text(40000, '\r');
  text.insert(35000, "mark");  // line 35000
  OpenWith(text);
  vbar->SetValue(static_cast<int16_t>(vbar->minVal + 35000));
  EXPECT_EQ(editor->scrollOrigin.y, 35000);
  app.FlushScreen();
  EXPECT_EQ(Row(0).substr(0, 5), "mark ");
  EXPECT_EQ(editor->MouseToOffset(Screen(2, 0)), 35002);
  EXPECT_EQ(editor->MouseToOffset(Screen(0, 3)), 35000 + 4 + 3);
  vbar->SetValue(static_cast<int16_t>(vbar->value + 1));
  EXPECT_EQ(editor->scrollOrigin.y, 35001);
  app.FlushScreen();
  EXPECT_EQ(Row(20), std::string(78, ' '));
  vbar->SetValue(static_cast<int16_t>(vbar->value - 2));
  app.FlushScreen();
  EXPECT_EQ(Row(1).substr(0, 5), "mark ");
  EXPECT_EDITOR_SOUND(*editor);
}

// Beyond the 256 columns of the line image nothing is shown and the view
// stays at the image's right end, but the cursor column is the true one and
// the text cursor never reappears inside the view.
TEST_F(LongTextTest, TheEndOfALongLineIsCountedAndKeepsTheCursorOutOfView) {
  struct Case {
    const char* name;
    std::string line;
    int endColumn;
    const char* atEnd;
    const char* afterTyping;
  };
  const Case cases[] = {
      {"40,000 characters", std::string(40000, 'a'), 40000, "===== 1:40001 ", "*==== 1:40002 "},
      {"40,000 TABs", std::string(40000, '\t'), 320000, "===== 1:320001", "*==== 1:320002"},
      // 65719 columns: less the view's origin of 178 and cut to 16 bits, 5,
      // which lies inside the view.
      {"8,192 TABs and 183 characters", std::string(8192, '\t') + std::string(183, 'a'), 65719,
       "===== 1:65720 ", "*==== 1:65721 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith(c.line);
    Key(kbCtrlPgDn);
    EXPECT_EQ(editor->cursorCell, (TTextPoint{c.endColumn, 0}));
    EXPECT_EQ(editor->scrollOrigin.x, 256 - 78);
    EXPECT_EQ(hbar->value, hbar->maxVal);
    EXPECT_FALSE(TextCursorShown());
    EXPECT_EQ(IndicatorCells(), Framed(c.atEnd));
    Type("y");
    EXPECT_EQ(TextOf(*editor), c.line + "y");
    EXPECT_EQ(editor->cursorCell, (TTextPoint{c.endColumn + 1, 0}));
    EXPECT_FALSE(TextCursorShown());
    EXPECT_EQ(IndicatorCells(), Framed(c.afterTyping));
    Key(kbHome);
    EXPECT_EQ(editor->scrollOrigin.x, 0);
    EXPECT_TRUE(TextCursorShownAt(0, 0));
    Key(kbEnd);
    EXPECT_EQ(editor->cursorCell, (TTextPoint{c.endColumn + 1, 0}));
    EXPECT_FALSE(TextCursorShown());
    EXPECT_EDITOR_SOUND(*editor);
    window->Close();
  }
}

TEST_F(LongTextTest, MovingUpAndDownKeepsAColumnBeyond32767) {
  const std::string tabs(20000, '\t');  // line 0: columns to 160000
  const std::string chars(40000, 'x');  // line 1 from offset 20001: columns to 40000
  OpenWith(tabs + "\r" + chars);
  PlaceCursor(*editor, 20001 + 35000);
  Key(kbUp);
  EXPECT_EQ(editor->cursorOffset, 35000 / 8);  // the TAB that starts at column 35000
  EXPECT_EQ(editor->cursorCell, (TTextPoint{35000, 0}));
  Key(kbDown);
  EXPECT_EQ(editor->cursorOffset, 20001 + 35000);
  EXPECT_EQ(editor->cursorCell, (TTextPoint{35000, 1}));
  // From the end of the TABs, far right of the other line's end: its end.
  PlaceCursor(*editor, 20000);
  Key(kbDown);
  EXPECT_EQ(editor->cursorOffset, 20001 + 40000);
  EXPECT_EQ(editor->cursorCell, (TTextPoint{40000, 1}));
  EXPECT_EDITOR_SOUND(*editor);
}

}  // namespace
