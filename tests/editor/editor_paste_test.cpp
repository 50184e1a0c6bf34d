/*
 * Checks how text editors take pasted text and mouse-wheel turns. The tests send commands and
 * wheel events through the application, as input would arrive, then compare text, selection,
 * cursor and scroll position with expected values. Pastes are tried both where they fit and where
 * they must be refused with the out-of-memory prompt, leaving text and selection as they were.
 * Wheel turns may move only the view, and only that of the editor under the pointer.
 */
#include <string>
#include <vector>

#include "editor/text_memo.h"
#include "editor_view_fixture.h"
#include "platform/input/key_codes.h"

namespace {

class EditorPasteTest : public EditorViewTest {
 protected:
  void Paste(const std::string& text, bool tooLong = false) {
    // The command carries just the address of this local record, so the paste has to be finished
    // by the time Deliver returns.
    TPastedText paste{text, tooLong};
    Deliver(app, TEvent::Command(cmPastedText, &paste));
  }
  void Wheel(int x, int y, int notches) {
    TEvent event;
    event.what = evMouseWheel;
    event.mouse.where = Screen(x, y);
    // The event holds the notches in a signed byte, so a step must stay within -128 to 127.
    event.mouse.wheel = static_cast<int8_t>(notches);
    Deliver(app, event);
  }
  // A text of `count` lines "0" to the last number.
  static std::string Lines(int count) {
    std::string text;
    // Every line gets a break, the last one too, so the text ends in an extra empty row: Lines(40)
    // has 41 rows.
    for (int i = 0; i < count; ++i) text += std::to_string(i) + "\r\n";
    return text;
  }
};

TEST_F(EditorPasteTest, PasteIsOneInsertionInTheEditorsFormAndOneUndoTakesItOut) {
  struct Case {
    const char* name;
    std::string text;
    uint16_t selFirst, selLast;  // the selection the paste replaces
    std::string pasted;
    std::string result;
    uint16_t cursor;
  };
  // Each cursor value is the byte offset just after the inserted text, counted after conversion.
  // In "a\n\rb\r\r\nc" only CR directly followed by LF is a single break, so there are four breaks
  // of two bytes plus three letters: 11.
  const Case cases[] = {
      {"at the cursor", "ab", 1, 1, "XY", "aXYb", 3},
      {"LF lines", "", 0, 0, "one\ntwo\n", "one\r\ntwo\r\n", 10},
      {"CR lines, as terminals send them", "", 0, 0, "one\rtwo", "one\r\ntwo", 8},
      {"CR LF lines", "", 0, 0, "one\r\ntwo", "one\r\ntwo", 8},
      {"every kind at once", "", 0, 0, "a\n\rb\r\r\nc", "a\r\n\r\nb\r\n\r\nc", 11},
      {"tabs and control bytes as they are", "", 0, 0, "\tx\x01\x1b\x7f", "\tx\x01\x1b\x7f", 5},
      {"UTF-8 into code-page text (a Latin-1 byte), the unshowable dropped", "\xff", 1, 1,
       "gr\xc3\xbc\xc3\x9f \xc3\xa9 \xe2\x98\xba \xe4\xb8\xad\xe2\x95\x90",
       "\xffgr\x81\xe1 \x82  \xcd", 10},
      {"UTF-8 into UTF-8 text as it is, bytes of no character dropped", "", 0, 0,
       "gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80\xff\xe6\x97", "gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80",
       11},
      {"in place of the selection", "keep this word", 5, 9, "that", "keep that word", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(40, 12);
    SetText(c.text);
    editor->SelectRange(c.selFirst, c.selLast, false);
    Paste(c.pasted);
    EXPECT_EQ(TextOf(*editor), c.result);
    EXPECT_EQ(editor->cursorOffset, c.cursor);
    EXPECT_FALSE(editor->HasSelectedText());
    EXPECT_TRUE(editor->modified);
    EXPECT_EDITOR_SOUND(*editor);
    Command(cmUndo);
    EXPECT_EQ(TextOf(*editor), c.text) << "one undo removes the whole paste";
    // Undo has to bring back the replaced selection as well as the text.
    EXPECT_EQ(SelectedTextOf(*editor), c.text.substr(c.selFirst, c.selLast - c.selFirst));
    // A second undo must neither put the paste back nor reach behind the starting text.
    Command(cmUndo);
    EXPECT_EQ(TextOf(*editor), c.text);
    EXPECT_EDITOR_SOUND(*editor);
    Desktop->Delete(window).reset();
  }
}

TEST_F(EditorPasteTest, PastedLinesAreNotIndentedAndTheViewFollowsTheCursor) {
  Open(40, 12);
  SetText("    x");
  editor->autoIndentMode = true;
  PlaceCursor(*editor, 5);
  Paste("a\nb\n");
  EXPECT_EQ(TextOf(*editor), "    xa\r\nb\r\n");
  // Typed, the same break is indented.
  Key(kbEnter);
  EXPECT_EQ(TextOf(*editor), "    xa\r\nb\r\n\r\n");

  SetText("");
  Paste(Lines(30));
  // The thirtieth break leaves the cursor at the start of the empty row 30, far below the rows
  // first shown, so the view has to scroll.
  EXPECT_EQ(editor->cursorCell, (TTextPoint{0, 30}));
  EXPECT_TRUE(editor->IsCursorLineVisible());
}

TEST_F(EditorPasteTest, PasteThatDoesNotFitIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    std::string pasted;
    bool tooLong;
  };
  // The 32761 LFs become 65522 bytes as CR LF, over the 65520 limit only after conversion. "start"
  // would fit, so the flag alone must refuse it. In the last case 13 + 8180 = 8193 is one over
  // 8192; the three selected bytes must not be counted as free room, though without them the
  // result would be 8190.
  const Case cases[] = {
      {"more than an editor holds", std::string(65520, 'b'), false},
      {"LF lines that grow past it", std::string(32761, '\n'), false},
      {"too long for the input layer", "start", true},
      {"more than the buffer holds", std::string(8180, 'm'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromptRecorder prompts;
    Open(40, 12, 8192);
    SetText("one two three");
    editor->SelectRange(4, 7, true);
    Paste(c.pasted, c.tooLong);
    EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
    EXPECT_EQ(TextOf(*editor), "one two three");
    EXPECT_EQ(SelectedTextOf(*editor), "two") << "the selection stays";
    // SelectRange with true put the cursor at the start of the selection, and the refusal must not
    // move it to the end.
    EXPECT_EQ(editor->cursorOffset, 4);
    EXPECT_EDITOR_SOUND(*editor);
    Desktop->Delete(window).reset();
  }
}

TEST_F(EditorPasteTest, AFullMemoRefusesAPasteAndKeepsItsSelection) {
  PromptRecorder prompts;
  auto ownedMemo = std::make_unique<TTextMemo>(TRect(1, 1, 30, 6), nullptr, nullptr, nullptr, 16);
  // The plain pointers are taken before the moves, which leave the owning ones null.
  auto* memo = ownedMemo.get();
  auto ownedWindow = std::make_unique<TWindow>(TRect(0, 0, 40, 10), "Memo", wnNoNumber);
  window = ownedWindow.get();
  window->Insert(std::move(ownedMemo));
  Desktop->Insert(std::move(ownedWindow));
  LoadText(*memo, "0123456789");
  memo->SelectRange(2, 4, false);
  // Ten bytes for two selected ones would make 18, more than the memo's 16.
  TPastedText paste{"abcdefghij", false};
  Deliver(app, TEvent::Command(cmPastedText, &paste));
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_EQ(TextOf(*memo), "0123456789");
  EXPECT_EQ(memo->selFirst, 2);
  EXPECT_EQ(memo->selLast, 4);
  // The break grows to CR LF, so six bytes go in and the text becomes 10 - 2 + 6 = 14, which fits.
  // The earlier refusal must not block this paste.
  paste.text = "ab\ncd";
  Deliver(app, TEvent::Command(cmPastedText, &paste));
  EXPECT_EQ(TextOf(*memo), "01ab\r\ncd456789");
}

TEST_F(EditorPasteTest, WheelScrollsTheViewThreeLinesANotchAndLeavesTheCursor) {
  Open(40, 12);  // ten rows of text
  SetText(Lines(40));
  PlaceCursor(*editor, 3);
  editor->SelectRange(3, 9, false);
  struct Step {
    int notches;
    int32_t originY;
  };
  // The steps build on each other. From 9, five notches up would reach -6 and stop at 0; twenty
  // down would reach 60 and stop at 31, where the last ten of 41 rows fill the view.
  const Step steps[] = {{1, 3}, {1, 6}, {2, 12}, {-1, 9}, {-5, 0}, {20, 31}, {1, 31}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.notches);
    Wheel(5, 4, s.notches);
    EXPECT_EQ(editor->scrollOrigin.y, s.originY);
    // Offset 9 is in row 3, which is out of view from origin 6 on; the view must not be pulled
    // back to it.
    EXPECT_EQ(editor->cursorOffset, 9);
    EXPECT_EQ(editor->selFirst, 3) << "the wheel never selects";
    EXPECT_EQ(editor->selLast, 9);
  }
  // The screen shows the lines scrolled to.
  EXPECT_EQ(Row(0).substr(0, 3), "31 ");
}

TEST_F(EditorPasteTest, WheelScrollsTheEditorUnderThePointerOnly) {
  Open(40, 12);
  SetText(Lines(40));
  // The fixture's pointers are about to be turned to the front window, so the first pair is kept
  // here.
  TTextEditor* back = editor;
  TWindow* backWindow = window;
  // A second window in front, beside the first.
  auto ownedWindow = std::make_unique<TWindow>(TRect(41, 0, 80, 12), "Front", wnNoNumber);
  window = ownedWindow.get();
  editor = window->Adopt(
      std::make_unique<TTextEditor>(TRect(1, 1, 38, 11), nullptr, nullptr, nullptr, 4096));
  Desktop->Insert(std::move(ownedWindow));
  LoadText(*editor, Lines(40));
  app.FlushScreen();
  // Over the window behind: it scrolls, and is not brought to the front.
  TEvent event;
  event.what = evMouseWheel;
  event.mouse.where = back->MakeGlobal({5, 5});
  event.mouse.wheel = 1;
  Deliver(app, event);
  EXPECT_EQ(back->scrollOrigin.y, 3);
  EXPECT_EQ(editor->scrollOrigin.y, 0);
  // Scrolling a window behind must leave the current window as it is.
  EXPECT_EQ(Desktop->current, window);
  EXPECT_NE(Desktop->current, backWindow);
}

}  // namespace
