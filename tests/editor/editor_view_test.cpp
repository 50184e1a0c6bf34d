#include "editor_view_fixture.h"
#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"

namespace {

std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

TEST_F(EditorViewTest, RowsExpandTabsAndShowControlBytesAsGlyphs) {
  Open(30, 8);  // a 28 by 6 text area
  SetText("a\tb\r\n\x01\x1b\n|\r\n1234567\tx\r\nlast");
  EXPECT_EQ(Row(0), Padded("a       b", 28));
  EXPECT_EQ(Row(1), Padded("\x01\x1b\n|", 28));
  EXPECT_EQ(Row(2), Padded("1234567 x", 28));
  EXPECT_EQ(Row(3), Padded("last", 28));
  EXPECT_EQ(Row(4), std::string(28, ' '));
  EXPECT_EQ(Colours(4), std::string(28, 'n'));
}

struct SelectionCase {
  const char* name;
  uint16_t first, last;
  bool cursorAtStart;
  const char* row0;
  const char* row1;
};

TEST_F(EditorViewTest, SelectionsAreColouredFromEitherEnd) {
  Open(14, 5);  // 12 by 3
  SetText("abcdef\r\nxyz");
  const SelectionCase cases[] = {
      {"inside a line, cursor at the end", 1, 3, false, "nssnnnnnnnnn", "nnnnnnnnnnnn"},
      {"inside a line, cursor at the start", 1, 3, true, "nssnnnnnnnnn", "nnnnnnnnnnnn"},
      {"ending at the CR", 4, 6, false, "nnnnssnnnnnn", "nnnnnnnnnnnn"},
      {"including the CR", 4, 7, false, "nnnnssssssss", "nnnnnnnnnnnn"},
      {"across the break", 4, 9, true, "nnnnssssssss", "snnnnnnnnnnn"},
      {"to the end of the text", 9, 11, false, "nnnnnnnnnnnn", "nssnnnnnnnnn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor->SelectRange(c.first, c.last, c.cursorAtStart);
    app.FlushScreen();
    EXPECT_EQ(Row(0), Padded("abcdef", 12));
    EXPECT_EQ(Colours(0), c.row0);
    EXPECT_EQ(Colours(1), c.row1);
    EXPECT_EQ(Colours(2), "nnnnnnnnnnnn");  // below the text: blank and normal
  }
}

TEST_F(EditorViewTest, AFailedReplacementStillShowsTheStretchBeforeTheCursorSelected) {
  Open(14, 5, 6);
  SetText("abcdef");
  editor->SelectRange(1, 4, false);
  EXPECT_FALSE(Insert(*editor, "x"));
  app.FlushScreen();
  EXPECT_EQ(Row(0), Padded("abcdef", 12));
  EXPECT_EQ(Colours(0), "nsssnnnnnnnn");
  // Nothing is selected any more, and the commands say so.
  EXPECT_FALSE(TView::CommandEnabled(cmCut));
  EXPECT_FALSE(TView::CommandEnabled(cmCopy));
  EXPECT_FALSE(TView::CommandEnabled(cmClear));
}

// Whatever takes the selected colour away redraws every row it covered: the
// stretch a failed replacement leaves over several lines, a selection that
// vanishes with a failed replacement, and a selection that an undo replaces.
TEST_F(EditorViewTest, SelectedColourLeavesEveryRowItCovered) {
  const std::string normal(12, 'n');
  struct Case {
    const char* name;
    bool cursorAtStart;
    void (*then)(TTextEditor&);
  };
  const Case cases[] = {
      {"the cursor moves to the stretch's start", false,
       [](TTextEditor& e) { e.MoveCursorTo(1, 0); }},
      {"a click on the cursor's place", false,
       [](TTextEditor& e) { e.MoveCursorTo(e.cursorOffset, 0); }},
      {"a deletion after the cursor", false, [](TTextEditor& e) { e.DeleteSpan(7, 8, true); }},
      {"a character typed where there is room", false,
       [](TTextEditor& e) { e.TypeCharacter('z'); }},
      {"nothing: the cursor stood at the selection's start", true, [](TTextEditor&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(14, 5, 9);  // 12 by 3; nine bytes: room for one more
    SetText("ab\rcd\ref");
    editor->SelectRange(1, 7, c.cursorAtStart);
    EXPECT_FALSE(Insert(*editor, "xy"));  // the kept selection leaves no room for two
    app.FlushScreen();
    if (!c.cursorAtStart) {
      EXPECT_EQ(Colours(0), "nsssssssssss");
      EXPECT_EQ(Colours(1), "ssssssssssss");
      EXPECT_EQ(Colours(2), "snnnnnnnnnnn");
    }
    c.then(*editor);
    app.FlushScreen();
    for (int y = 0; y < 3; ++y) EXPECT_EQ(Colours(y), normal) << "row " << y;
    window->Close();
  }

  // An undo while the whole text is selected and the cursor ends the run.
  Open(14, 5);
  SetText("one\rtwo");
  editor->SelectRange(7, 7, false);
  Type("XY");
  editor->SelectRange(0, 9, false);  // the cursor stays: the run goes on
  app.FlushScreen();
  EXPECT_EQ(Colours(0), "ssssssssssss");
  Key(kbCtrlU);
  app.FlushScreen();
  EXPECT_EQ(TextOf(*editor), "one\rtwo");
  for (int y = 0; y < 3; ++y) EXPECT_EQ(Colours(y), normal) << "row " << y;
}

TEST_F(EditorViewTest, HorizontalScrollingCutsTabsAndStopsAt256) {
  Open(22, 5);  // 20 by 3
  std::string longLine = "ab\tcd";
  longLine += std::string(300, 'x');
  longLine.replace(260, 3, "END");
  SetText(longLine);
  editor->ScrollOriginTo(5, 0);
  app.FlushScreen();
  EXPECT_EQ(Row(0), "   cd" + std::string(15, 'x'));  // the TAB's last three columns
  editor->ScrollOriginTo(1000, 0);
  EXPECT_EQ(editor->scrollOrigin.x, 256 - 20);
  editor->SelectRange(280, 280, false);  // the cursor beyond column 256
  editor->BringCursorIntoView(false);
  EXPECT_EQ(editor->scrollOrigin.x, 256 - 20);
  app.FlushScreen();
  EXPECT_EQ(Row(0), std::string(20, 'x'));  // "END" at column 266 is never shown
}

TEST_F(EditorViewTest, AViewWiderThanTheLineImageShowsBlanksBeyondIt) {
  platform.Resize(320, 25);  // room for an editor 300 columns wide
  Run();
  Open(302, 5);
  std::string line(300, 'x');
  line.replace(250, 6, "ABCDEF");
  SetText(line + "\r\n" + line);
  editor->SelectRange(0, static_cast<uint16_t>(editor->textLength), false);
  app.FlushScreen();
  EXPECT_EQ(editor->scrollOrigin.x, 0);
  const std::string shown = Row(1).substr(239, 61);
  EXPECT_EQ(shown, std::string(11, 'x') + "ABCDEF" + std::string(44, ' '));
  EXPECT_EQ(Colours(1).substr(239, 61), std::string(17, 's') + std::string(44, 'n'));
}

TEST_F(EditorViewTest, KeysBringTheCursorIntoViewCentredOrMinimally) {
  Open(80, 23, 20000);  // the 78 by 21 text area of a full edit window
  std::string text;
  for (int i = 0; i < 100; ++i) text += std::string(120, 'a' + i % 26) + "\r\n";
  SetText(text);
  // A key that leaves the cursor in column 100 of a line that was off screen.
  editor->SelectRange(60 * 122 + 99, 60 * 122 + 99, false);
  Key(kbRight);
  EXPECT_EQ(editor->cursorCell, (TTextPoint{100, 60}));
  EXPECT_EQ(editor->scrollOrigin, (TTextPoint{23, 60 - 10}));
  // From column 100 to column 10 on the visible line next to it: minimal.
  editor->SelectRange(61 * 122 + 9, 61 * 122 + 9, false);
  Key(kbRight);
  EXPECT_EQ(editor->scrollOrigin, (TTextPoint{10, 50}));
  // Off screen again, at column 10: centred, origin 0.
  editor->SelectRange(5 * 122 + 9, 5 * 122 + 9, false);
  Key(kbRight);
  EXPECT_EQ(editor->scrollOrigin, (TTextPoint{0, 0}));
  // Down at the bottom row scrolls by one line.
  editor->SelectRange(20 * 122, 20 * 122, false);
  Key(kbDown);
  EXPECT_EQ(editor->scrollOrigin.y, 1);
}

TEST_F(EditorViewTest, GrowingTheViewPullsTheOriginBack) {
  Open(30, 12);  // 28 by 10
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\r";
  SetText(text);  // 31 lines
  editor->ScrollOriginTo(0, 21);
  EXPECT_EQ(editor->scrollOrigin.y, 21);
  window->Locate(TRect(0, 0, 30, 20));  // 18 rows
  EXPECT_EQ(editor->size.y, 18);
  EXPECT_EQ(editor->scrollOrigin.y, 31 - 18);
  window->Locate(TRect(0, 0, 30, 23));
  EXPECT_EQ(editor->scrollOrigin.y, 31 - 21);
  editor->SelectRange(0, static_cast<uint16_t>(editor->textLength), false);
  editor->DeleteSelection();
  EXPECT_EQ(editor->scrollOrigin.y, 0);
}

TEST_F(EditorViewTest, TheRefreshSetsScrollBarsCursorAndIndicator) {
  Open(40, 12);  // 38 by 10
  std::string text;
  for (int i = 0; i < 40; ++i) text += "row " + std::to_string(i) + "\r\n";
  SetText(text);
  Command(cmEdTextEnd);
  EXPECT_EQ(editor->cursorCell, (TTextPoint{0, 40}));
  EXPECT_EQ(editor->scrollOrigin.y, 31);
  EXPECT_EQ(vbar->value, 31);
  EXPECT_EQ(vbar->maxVal, 41 - 10);
  EXPECT_EQ(vbar->pgStep, 9);
  EXPECT_EQ(hbar->value, 0);
  EXPECT_EQ(hbar->maxVal, 256 - 38);
  EXPECT_EQ(hbar->pgStep, 19);
  EXPECT_EQ(editor->cursor, (TPoint{0, 9}));
  EXPECT_EQ(indicator->position, (TTextPoint{0, 40}));
  EXPECT_FALSE(indicator->modifiedMark);
  Type("ab");
  EXPECT_EQ(editor->cursor, (TPoint{2, 9}));
  EXPECT_EQ(indicator->position, (TTextPoint{2, 40}));
  EXPECT_TRUE(indicator->modifiedMark);
  // A short text gives both bars a range of 0 to 0.
  SetText("short");
  EXPECT_EQ(vbar->maxVal, 0);
  EXPECT_EQ(vbar->value, 0);
}

TEST_F(EditorViewTest, MovingAScrollBarScrollsTheText) {
  Open(40, 12);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "row " + std::to_string(i) + "\r";
  SetText(text);
  vbar->SetValue(12);
  EXPECT_EQ(editor->scrollOrigin.y, 12);
  app.FlushScreen();
  EXPECT_EQ(Row(0).substr(0, 6), "row 12");
  hbar->SetValue(2);
  EXPECT_EQ(editor->scrollOrigin.x, 2);
  // A broadcast from some other bar is not the editor's business.
  TScrollBar other(TRect(0, 0, 1, 10));
  other.value = 30;
  TEvent event = TEvent::Broadcast(cmScrollBarChanged, &other);
  editor->HandleEvent(event);
  EXPECT_EQ(event.what, evBroadcast);
  EXPECT_EQ(editor->scrollOrigin.y, 12);
}

TEST_F(EditorViewTest, OnlyTheCursorLineIsRedrawnForAnEditWithoutLineBreaks) {
  Open(40, 12);
  SetText("one\rtwo\rthree");
  editor->SelectRange(5, 5, false);
  // Spoil another row behind the editor's back; a line repaint leaves it.
  editor->WriteStr(0, 2, "XXXXX", Normal());
  Type("Q");
  app.FlushScreen();
  EXPECT_EQ(Row(1).substr(0, 5), "tQwo ");
  EXPECT_EQ(Row(2).substr(0, 5), "XXXXX");
  Key(kbEnter);  // a line break redraws the whole view
  app.FlushScreen();
  EXPECT_EQ(Row(3).substr(0, 5), "three");
}

// Between the CR and the LF of a pair the cursor makes the LF the first
// character of the next line; the line changes as the cursor comes and goes.
TEST_F(EditorViewTest, ACursorBetweenCrAndLfRedrawsTheLineAfterTheBreak) {
  Open(14, 5);  // 12 by 3
  SetText("ab\r\ncd\r\nef");
  struct Step {
    const char* what;
    uint16_t cursor;
    const char* row1;
  };
  const Step steps[] = {
      {"arriving between CR and LF", 3, "\ncd"},
      {"moving on past the LF", 4, "cd"},
      {"arriving again", 3, "\ncd"},
      {"leaving for the line before", 0, "cd"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    editor->SelectRange(s.cursor, s.cursor, false);
    app.FlushScreen();
    EXPECT_EQ(Row(1), Padded(s.row1, 12));
    EXPECT_EQ(Row(2), Padded("ef", 12));
  }
}

TEST_F(EditorViewTest, ActivationShowsBarsAndEnablesCommands) {
  Open(40, 12);
  SetText("some text");
  EXPECT_TRUE(hbar->GetState(sfVisible));
  EXPECT_TRUE(vbar->GetState(sfVisible));
  EXPECT_TRUE(indicator->GetState(sfVisible));
  for (uint16_t c : std::initializer_list<uint16_t>{cmEdFind, cmEdReplace, cmEdSearchAgain})
    EXPECT_TRUE(TView::CommandEnabled(c)) << c;
  for (uint16_t c : std::initializer_list<uint16_t>{cmUndo, cmCut, cmCopy, cmPaste, cmClear})
    EXPECT_FALSE(TView::CommandEnabled(c)) << c;
  editor->SelectRange(0, 4, false);
  for (uint16_t c : std::initializer_list<uint16_t>{cmCut, cmCopy, cmClear})
    EXPECT_TRUE(TView::CommandEnabled(c)) << c;
  Type("x");
  EXPECT_TRUE(TView::CommandEnabled(cmUndo));

  // Another window in front deactivates the editor.
  Desktop->Insert(std::make_unique<TWindow>(TRect(40, 0, 60, 10), "Other", wnNoNumber));
  EXPECT_FALSE(editor->GetState(sfActive));
  EXPECT_FALSE(hbar->GetState(sfVisible));
  EXPECT_FALSE(vbar->GetState(sfVisible));
  EXPECT_FALSE(indicator->GetState(sfVisible));
  for (uint16_t c : std::initializer_list<uint16_t>{cmUndo, cmCut, cmCopy, cmPaste, cmClear,
                                                    cmEdFind, cmEdReplace, cmEdSearchAgain}) {
    EXPECT_FALSE(TView::CommandEnabled(c)) << c;
  }
  window->Select();
  EXPECT_TRUE(hbar->GetState(sfVisible));
  EXPECT_TRUE(TView::CommandEnabled(cmUndo));

  // A change in an editor that is not active leaves the commands to the active one.
  auto ownedSecond = std::make_unique<TWindow>(TRect(40, 0, 70, 10), "Second", wnNoNumber);
  auto* second = ownedSecond.get();
  auto* other = second->Adopt(
      std::make_unique<TTextEditor>(TRect(1, 1, 29, 9), nullptr, nullptr, nullptr, 100));
  Desktop->Insert(std::move(ownedSecond));
  Insert(*other, "abc");
  EXPECT_TRUE(TView::CommandEnabled(cmUndo));
  window->Select();
  EXPECT_FALSE(other->GetState(sfActive));
  editor->SelectRange(0, 4, false);
  Insert(*other, "d");
  for (uint16_t c : std::initializer_list<uint16_t>{cmCut, cmCopy, cmClear, cmEdFind}) {
    EXPECT_TRUE(TView::CommandEnabled(c)) << c;
  }
}

TEST_F(EditorViewTest, TheClipboardsEditorLeavesCutCopyAndPasteAlone) {
  Open(40, 12);
  SetText("text");
  ClipboardEditor = editor;
  TView::EnableCommand(cmCut);
  editor->SelectRange(0, 0, false);
  editor->RefreshCommandStates();
  EXPECT_TRUE(TView::CommandEnabled(cmCut));  // untouched
  EXPECT_FALSE(TView::CommandEnabled(cmClear));
}

TEST_F(EditorViewTest, ALoadedEditorDrawsNothingUntilExposed) {
  TTextEditor original(TRect(1, 1, 19, 6), nullptr, nullptr, nullptr, 300);
  TMemoryStream s;
  RegisterTypeOnce<TTextEditor>(otTextEditor);
  s.Put(&original);
  s.Seek(0);
  auto loaded = s.GetAs<TTextEditor>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->lockDepth, 1);
  LoadText(*loaded, "held");
  EXPECT_NE(loaded->pendingUpdates, 0);
  auto ownedW = std::make_unique<TWindow>(TRect(0, 0, 20, 7), "Loaded", wnNoNumber);
  auto* w = ownedW.get();
  TTextEditor* e = w->Adopt(std::move(loaded));
  Desktop->Insert(std::move(ownedW));  // the first exposure releases the lock
  EXPECT_EQ(e->lockDepth, 0);
  EXPECT_EQ(e->pendingUpdates, 0);
  Insert(*e, "x");
  EXPECT_EQ(e->pendingUpdates, 0);  // from now on at once
}

}  // namespace
