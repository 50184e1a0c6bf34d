/*
 * Drives a text editor through edits, undo, selection, overwriting, indentation and scrolling, and
 * compares text, offsets and counters after the steps. Most tests get their editor from the
 * fixture's Make; those about growth build a growing editor on a limited memory budget.
 * Consecutive edits form a run, counted in undoInserted and undoDeleted, which one undo reverts
 * and a cursor move ends. Deleted bytes kept for undo share the buffer with the text, so a
 * replacement can fail where a deletion fits. Because a refused insertion collapses the selection,
 * tests select again before the next attempt.
 */
#include "editor_globals_guard.h"
#include "editor_support.h"

namespace {

struct EditingFixture : ::testing::Test {
  std::unique_ptr<TTextEditor> editor;
  PromptRecorder prompts;
  // Last, so that the globals are put back before the editors they may
  // point to go.
  TEditorGlobalsGuard globals;

  // Replaces the fixture's editor and destroys the previous one, so a reference from an earlier
  // call dangles after the next. Text longer than the capacity would not fit, which is why tests
  // with long texts pass their own.
  TTextEditor& Make(const std::string& text, uint16_t cursor, uint16_t capacity = 200) {
    editor =
        std::make_unique<TTextEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, capacity);
    LoadText(*editor, text);
    PlaceCursor(*editor, cursor);
    return *editor;
  }
  void Type(const std::string& s) {
    for (char c : s) editor->TypeCharacter(static_cast<uint8_t>(c));
  }
  // Removes from the previous character boundary up to the cursor. PrevCharOf decides the width,
  // so a CR LF pair goes as one character: in "ab\r\ncd" at 4 the span is 2 to 4.
  void Backspace() {
    TTextEditor& e = *editor;
    e.DeleteSpan(e.PrevCharOf(e.cursorOffset), e.cursorOffset, true);
  }
  void Delete() {
    TTextEditor& e = *editor;
    e.DeleteSpan(e.cursorOffset, e.NextCharOf(e.cursorOffset), true);
  }
  std::string Selected() const { return SelectedTextOf(*editor); }
};

TEST_F(EditingFixture, UndoRemovesTypedTextOnceOnly) {
  TTextEditor& e = Make("hello", 5);
  Type("abc");
  EXPECT_EQ(TextOf(e), "helloabc");
  e.UndoLastEdit();
  EXPECT_EQ(TextOf(e), "hello");
  EXPECT_EQ(e.cursorOffset, 5);
  // Undo uses up the run and leaves both counts at zero, so the second undo finds nothing to
  // revert. The text being back to its start does not clear the modified flag.
  EXPECT_EQ(e.undoDeleted + e.undoInserted, 0);
  e.UndoLastEdit();
  EXPECT_EQ(TextOf(e), "hello");
  EXPECT_TRUE(e.modified);
  EXPECT_EDITOR_SOUND(e);
}

// Each case: text and cursor, then a sequence of edits, then undo.
struct UndoCase {
  const char* name;
  const char* text;
  uint16_t cursor;
  // Lambdas without captures convert to this plain function pointer, so an edit receives the
  // fixture as its argument.
  void (*edit)(EditingFixture&);
  const char* afterEdit;
  const char* afterUndo;
  const char* selectedAfterUndo;
  uint16_t cursorAfterUndo;
};

TEST_F(EditingFixture, UndoRestoresWhatTheRunDeleted) {
  const UndoCase cases[] = {
      {"delete three then backspace two", "0123456789", 5,
       [](EditingFixture& f) {
         // Deletes "567" forwards, then backspaces "4" and "3". The kept bytes grow at both ends
         // and must come back in text order as "34567", with the cursor behind them at 3 + 5 = 8.
         for (int i = 0; i < 3; ++i) f.Delete();
         for (int i = 0; i < 2; ++i) f.Backspace();
       },
       "01289", "0123456789", "34567", 8},
      {"type two then backspace three", "abc", 3,
       [](EditingFixture& f) {
         // The first two backspaces take back the run's own "xy", which needs no keeping. Only the
         // third reaches existing text, so undo restores just "c".
         f.Type("xy");
         for (int i = 0; i < 3; ++i) f.Backspace();
       },
       "ab", "abc", "c", 3},
      {"backspace over a CR LF pair", "ab\r\ncd", 4, [](EditingFixture& f) { f.Backspace(); },
       "abcd", "ab\r\ncd", "\r\n", 4},
      {"replace a selected word by typing", "one two three", 4,
       [](EditingFixture& f) {
         f.editor->SelectRange(4, 7, false);
         f.Type("X");
       },
       "one X three", "one two three", "two", 7},
      {"replace a selection with the cursor at its start", "one two three", 4,
       [](EditingFixture& f) {
         f.editor->SelectRange(4, 7, true);
         f.Type("X");
       },
       "one X three", "one two three", "two", 7},
      {"delete a word and a line end", "alpha beta\rgamma", 0,
       [](EditingFixture& f) {
         TTextEditor& e = *f.editor;
         // Two deletions in one direction join into one run: "alpha " goes first, then "beta" up
         // to the CR, and a single undo returns all ten bytes.
         e.DeleteSpan(e.cursorOffset, e.NextWordOf(e.cursorOffset), false);
         e.DeleteSpan(e.cursorOffset, e.LineEndOf(e.cursorOffset), false);
       },
       "\rgamma", "alpha beta\rgamma", "alpha beta", 10},
      {"delete a line", "one\r\ntwo\r\nthree", 7,
       [](EditingFixture& f) {
         TTextEditor& e = *f.editor;
         // The span reaches to both sides of the cursor: from 5, the start of "two", to 10, behind
         // its CR LF. Undo puts the cursor at the end of the restored bytes, not back at 7.
         e.DeleteSpan(e.LineStartOf(e.cursorOffset), e.NextLineOf(e.cursorOffset), false);
       },
       "one\r\nthree", "one\r\ntwo\r\nthree", "two\r\n", 10},
      {"delete to line start", "one\rtwo", 6,
       [](EditingFixture& f) {
         TTextEditor& e = *f.editor;
         e.DeleteSpan(e.LineStartOf(e.cursorOffset), e.cursorOffset, false);
       },
       "one\ro", "one\rtwo", "tw", 6},
      {"break a line and undo", "abcd", 2, [](EditingFixture& f) { f.editor->BreakLine(); },
       "ab\r\ncd", "abcd", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case keeps one case's run and selection out of the next.
    TTextEditor& e = Make(c.text, c.cursor);
    c.edit(*this);
    EXPECT_EQ(TextOf(e), c.afterEdit);
    EXPECT_EDITOR_SOUND(e);
    e.UndoLastEdit();
    EXPECT_EQ(TextOf(e), c.afterUndo);
    EXPECT_EQ(Selected(), c.selectedAfterUndo);
    EXPECT_EQ(e.cursorOffset, c.cursorAfterUndo);
    EXPECT_EQ(e.undoDeleted + e.undoInserted, 0);
    EXPECT_EDITOR_SOUND(e);
  }
}

TEST_F(EditingFixture, PlacingTheCursorEndsTheRun) {
  TTextEditor& e = Make("abc", 3);
  Type("de");
  PlaceCursor(e, e.cursorOffset);  // a click on the cursor's own place
  EXPECT_EQ(e.undoInserted, 2);
  // A real move ends the run. Both counts drop to zero, so the undo below has nothing to revert
  // and "de" stays.
  e.MoveCursorTo(e.PrevCharOf(e.cursorOffset), 0);
  EXPECT_EQ(e.undoInserted + e.undoDeleted, 0);
  e.UndoLastEdit();
  EXPECT_EQ(TextOf(e), "abcde");
}

TEST_F(EditingFixture, KeptAmountDependsOnWhichEndTheCursorIsAt) {
  // The run typed "xyz"; selecting back over "bxyz" with the cursor at the
  // end keeps only the "b" the run did not insert; at the start, all of it.
  TTextEditor& e = Make("ab", 2);
  Type("xyz");
  e.selFirst = 1;  // extend the selection without moving the cursor
  // The text is "abxyz" and the selection covers 1 to 5, four bytes. Three of them are the run's
  // own insertions, so 4 - 3 = 1 byte is kept, and the run now counts only "Q" as inserted.
  EXPECT_TRUE(Insert(e, "Q"));
  EXPECT_EQ(TextOf(e), "aQ");
  EXPECT_EQ(KeptTextOf(e), "b");
  EXPECT_EQ(e.undoInserted, 1);
  e.UndoLastEdit();
  EXPECT_EQ(TextOf(e), "ab");

  // This destroys the editor that e refers to, so e must not be used below. Nothing has been typed
  // into the new one, hence all three selected bytes are kept.
  TTextEditor& f = Make("abcdef", 1);
  f.SelectRange(1, 4, /*cursorAtStart=*/true);
  EXPECT_TRUE(Insert(f, "Q"));
  EXPECT_EQ(KeptTextOf(f), "bcd");
  EXPECT_EDITOR_SOUND(f);
}

struct OverwriteCase {
  const char* text;
  uint16_t cursor;
  char typed;
  const char* expected;
};

// At a line end or at the end of the text there is nothing to overwrite and the character is
// inserted, so lines do not merge. A tab counts as one character whatever its width on screen.
TEST_F(EditingFixture, OverwriteModeReplacesOneCharacterButNotALineEnd) {
  // clang-format off
  const OverwriteCase cases[] = {
      {"abc", 1, 'X', "aXc"},          {"abc", 3, 'X', "abcX"},
      {"ab\r\ncd", 2, 'X', "abX\r\ncd"}, {"a\tb", 1, 'X', "aXb"},
      {"a\r\nb", 2, 'X', "a\rXb"},  // the cursor splits the pair: the LF is a character
  };
  // clang-format on
  for (const auto& c : cases) {
    TTextEditor& e = Make(c.text, 0);
    e.ToggleOverwrite();
    EXPECT_TRUE(e.overwriteMode);
    EXPECT_TRUE(e.GetState(sfCursorIns));
    PlaceCursor(e, c.cursor);
    e.TypeCharacter(static_cast<uint8_t>(c.typed));
    EXPECT_EQ(TextOf(e), c.expected) << c.text << " at " << c.cursor;
    EXPECT_EDITOR_SOUND(e);
    // The replaced character and the typed one belong to the same run, so one undo reverts both.
    e.UndoLastEdit();
    EXPECT_EQ(TextOf(e), c.text);
  }
  TTextEditor& e = Make("ab", 0);
  e.ToggleOverwrite();
  e.ToggleOverwrite();
  EXPECT_FALSE(e.overwriteMode);
  EXPECT_FALSE(e.GetState(sfCursorIns));
}

TEST_F(EditingFixture, OverwriteReplacesASelectionWhole) {
  TTextEditor& e = Make("abcdef", 0);
  e.ToggleOverwrite();
  e.SelectRange(1, 4, false);
  // The selection "bcd" is what gets replaced. The "e" after it must survive, so overwriting does
  // not take a further character once a selection is gone.
  e.TypeCharacter('X');
  EXPECT_EQ(TextOf(e), "aXef");
}

struct IndentCase {
  const char* text;
  uint16_t cursor;
  bool autoIndent;
  const char* expected;
};

// Only blanks of the cursor's own line that lie before the cursor are copied. With "    x" at 2,
// two blanks are copied and the two behind the cursor move down, which makes four in front of the
// "x".
TEST_F(EditingFixture, BreakLineCopiesTheIndentationUpToTheCursor) {
  // clang-format off
  const IndentCase cases[] = {
      {"    x", 5, true, "    x\r\n    "},  {"    x", 2, true, "  \r\n    x"},
      {"    x", 5, false, "    x\r\n"},     {"\t \tx", 4, true, "\t \tx\r\n\t \t"},
      {"ab\r\n  cd", 8, true, "ab\r\n  cd\r\n  "}, {"", 0, true, "\r\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    TTextEditor& e = Make(c.text, c.cursor);
    e.autoIndentMode = c.autoIndent;
    e.BreakLine();
    EXPECT_EQ(TextOf(e), c.expected) << c.text << " at " << c.cursor;
    EXPECT_EDITOR_SOUND(e);
    e.UndoLastEdit();
    EXPECT_EQ(TextOf(e), c.text);  // one undo removes both insertions
  }
}

TEST_F(EditingFixture, BreakLineReplacesTheSelection) {
  TTextEditor& e = Make("  abcdef", 4);
  e.autoIndentMode = true;
  e.SelectRange(2, 6, /*cursorAtStart=*/false);
  // The two leading blanks are copied although the cursor stands at 6, behind the selection. The
  // result is "  ", the line break, two copied blanks and the remaining "ef".
  e.BreakLine();
  // The indentation was measured before the selection went away.
  EXPECT_EQ(TextOf(e), "  \r\n  ef");
  e.UndoLastEdit();
  EXPECT_EQ(TextOf(e), "  abcdef");
  EXPECT_EQ(Selected(), "abcd");
}

TEST_F(EditingFixture, AFullFixedBufferRefusesInsertionsAndKeepsItsText) {
  TTextEditor& e = Make("0123456789", 4, 10);
  e.SelectRange(2, 4, false);
  // Ten bytes less two selected plus one new make nine, but the two kept for undo raise the need
  // to 11, over the capacity of 10.
  EXPECT_FALSE(Insert(e, "x"));
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_EQ(TextOf(e), "0123456789");
  EXPECT_EQ(e.selFirst, 2);
  EXPECT_EQ(e.selLast, 2);
  EXPECT_EQ(e.cursorOffset, 4);  // the one state with the cursor off the selection
  EXPECT_FALSE(e.modified);
  // Replacing a selection needs room for the kept bytes too; without undo it fits.
  e.SelectRange(2, 4, false);
  EXPECT_FALSE(Insert(e, "xy"));
  e.undoEnabled = false;
  e.SelectRange(2, 4, false);
  // Without undo nothing is kept, so 10 - 2 + 2 = 10 bytes fit exactly.
  EXPECT_TRUE(Insert(e, "xy"));
  EXPECT_EQ(TextOf(e), "01xy456789");
  EXPECT_EDITOR_SOUND(e);
  // Deletions never fail.
  e.undoEnabled = true;
  e.SelectRange(0, 10, false);
  // The ten deleted bytes stay in the buffer as kept text, in the room they already occupied, so a
  // deletion needs no extra space.
  e.DeleteSelection();
  EXPECT_EQ(TextOf(e), "");
  EXPECT_EQ(KeptTextOf(e), "01xy456789");
}

TEST_F(EditingFixture, TypingAfterAFailedReplacementEditsAtTheCursor) {
  // The failed replacement leaves an empty selection before the cursor.
  for (bool overwrite : {false, true}) {
    TTextEditor& e = Make("0123456789", 0, 10);
    if (overwrite) e.ToggleOverwrite();
    e.SelectRange(2, 5, /*cursorAtStart=*/false);
    // Replacing "234" would need 10 - 3 + 1 bytes of text and 3 kept ones, 11 in all. The refusal
    // leaves the empty selection at 2 and the cursor at 5, and the next character must go by the
    // cursor.
    e.TypeCharacter('x');
    EXPECT_EQ(e.selFirst, 2);
    EXPECT_EQ(e.cursorOffset, 5);
    EXPECT_EDITOR_SOUND(e);
    // With undo on, overwriting would have to keep the "5" as well and would need 11 bytes, so it
    // would fail like the insertion.
    e.undoEnabled = false;
    e.TypeCharacter('y');
    // A full buffer: inserting fails again, overwriting the "5" fits.
    EXPECT_EQ(TextOf(e), overwrite ? "01234y6789" : "0123456789") << overwrite;
    EXPECT_EQ(e.textLength, 10);
    EXPECT_EDITOR_SOUND(e);
  }
}

TEST_F(EditingFixture, AnEditPastTheEditLimitFailsEvenWhenTheBufferCouldGrow) {
  // The budget of 1048576 bytes lies far above the edit limit, so a refusal here comes from the
  // limit and not from a lack of memory.
  ScopedBufferMemory memory(1 << 20);
  TGrowingEditor e(TRect(0, 0, 40, 10));
  // An editor holds at most 65520 bytes.
  std::string big(65519, 'a');
  EXPECT_TRUE(Insert(e, big));
  EXPECT_TRUE(Insert(e, "b"));
  EXPECT_EQ(e.textLength, 65520);
  EXPECT_TRUE(prompts.Requests().empty());
  EXPECT_FALSE(Insert(e, "c"));
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  // Replacing one byte keeps it for undo, which would pass the limit too.
  e.SelectRange(0, 1, false);
  // 65520 - 1 + 1 bytes of text and one kept byte make 65521, one too many. The deletion below
  // needs only 65519 + 1.
  EXPECT_FALSE(Insert(e, "c"));
  e.SelectRange(0, 1, false);
  e.DeleteSelection();
  EXPECT_EQ(e.textLength, 65519);
  EXPECT_EDITOR_SOUND(e);
}

TEST_F(EditingFixture, UndoInAGrowingBufferTakesTheKeptBytesFromWhereTheyMoved) {
  ScopedBufferMemory memory(1 << 16);
  TGrowingEditor e(TRect(0, 0, 40, 10));
  const std::string text = "the quick brown fox jumps over the lazy dog";
  Insert(e, text);
  // Moving the cursor ends the run that inserted the text. The deletion then starts its own run
  // and its bytes are kept.
  PlaceCursor(e, 4);
  e.SelectRange(4, 40, true);
  e.DeleteSelection();  // the kept text is most of the buffer
  EXPECT_EQ(TextOf(e), "the dog");
  // Seven bytes of text, 60 new and 36 kept need 103 bytes. Growing has to carry the kept bytes
  // along, or the undo would restore the wrong ones.
  EXPECT_TRUE(Insert(e, std::string(60, 'x')));  // grows the buffer past the kept bytes
  EXPECT_GT(e.capacity, TGrowingEditor::Rounded(text.size()));
  e.UndoLastEdit();
  EXPECT_EQ(TextOf(e), text);
  EXPECT_EQ(SelectedTextOf(e), text.substr(4, 36));
  EXPECT_EDITOR_SOUND(e);
  // Placing the cursor shrinks the buffer to what the text needs.
  PlaceCursor(e, 0);
  EXPECT_EQ(e.capacity, TGrowingEditor::Rounded(text.size()));
  EXPECT_EQ(TextOf(e), text);
}

TEST_F(EditingFixture, ARefusedGrowthReportsAndChangesNothing) {
  ScopedBufferMemory memory(32);
  TGrowingEditor e(TRect(0, 0, 40, 10));
  EXPECT_TRUE(Insert(e, std::string(30, 'a')));
  // 30 + 5 = 35 bytes exceed the budget of 32. The earlier run must survive the refusal, so
  // undoInserted is still 30 and that insertion can be undone.
  EXPECT_FALSE(Insert(e, std::string(5, 'b')));
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_EQ(TextOf(e), std::string(30, 'a'));
  EXPECT_EQ(e.capacity, 32);
  EXPECT_EQ(e.undoInserted, 30);
  EXPECT_EDITOR_SOUND(e);
}

TEST_F(EditingFixture, TheClipboardsEditorIsNeverModified) {
  TTextEditor& e = Make("abc", 0);
  // An edit compares the editor with this global at the time it is made, so the same object starts
  // to record changes once the pointer is cleared. Loading a text resets the flag.
  ClipboardEditor = &e;
  EXPECT_TRUE(e.IsClipboardEditor());
  Type("xyz");
  e.DeleteSpan(0, e.cursorOffset, false);
  e.UndoLastEdit();
  EXPECT_FALSE(e.modified);
  ClipboardEditor = nullptr;
  EXPECT_FALSE(e.IsClipboardEditor());
  Type("q");
  EXPECT_TRUE(e.modified);
  LoadText(e, "fresh");
  EXPECT_FALSE(e.modified);
}

TEST_F(EditingFixture, InsertFromEditorCopiesTheOtherSelection) {
  TTextEditor& target = Make("0123", 2);
  TTextEditor source(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 50);
  LoadText(source, "abcdefgh");
  for (bool cursorAtStart : {true, false}) {
    source.SelectRange(2, 6, cursorAtStart);
    // The undo of the previous round has restored "0123", so both rounds start alike. The source's
    // cursor may be at either end, as only its selected range matters.
    PlaceCursor(target, 2);
    EXPECT_TRUE(target.InsertFromEditor(source));
    EXPECT_EQ(TextOf(target).substr(0, 8), "01cdef23");
    EXPECT_EQ(target.cursorOffset, 6);
    EXPECT_FALSE(target.HasSelectedText());
    target.UndoLastEdit();
    EXPECT_EQ(TextOf(target), "0123");
  }
  // Into the clipboard the copy arrives selected.
  ClipboardEditor = &target;
  EXPECT_TRUE(target.InsertFromEditor(source));
  EXPECT_EQ(Selected(), "cdef");
}

struct MoveCase {
  const char* name;
  uint16_t cursor;
  uint16_t selFirst, selLast;  // the selection before, cursor at one end
  uint16_t target;
  uint8_t mode;
  uint16_t expectFirst, expectLast, expectCursor;
};

// Extending keeps the end opposite the cursor as the anchor. With 2 to 7 selected and the cursor
// at 2 the anchor is 7, so a move to 9 gives 7 to 9. By lines the moving end widens to a line
// boundary: 12 becomes 13 going down, 1 becomes 0 going up.
TEST_F(EditingFixture, MoveCursorToCollapsesExtendsAndWidensToLines) {
  // Lines start at 0, 5 and 10: "aaa\r\nbbb\r\nccc".
  const MoveCase cases[] = {
      {"collapse", 2, 2, 2, 7, 0, 7, 7, 7},
      {"extend forwards", 2, 2, 2, 7, selectExtend, 2, 7, 7},
      {"extend backwards", 7, 7, 7, 1, selectExtend, 1, 7, 1},
      {"extend from the far end", 7, 2, 7, 0, selectExtend, 0, 2, 0},
      {"extend across the anchor", 2, 2, 7, 9, selectExtend, 7, 9, 9},
      {"double click selects the line", 0, 0, 0, 6, selectLines, 5, 10, 10},
      {"double click on the last line", 0, 0, 0, 11, selectLines, 10, 13, 13},
      {"drag by lines downwards", 10, 5, 10, 12, selectExtend | selectLines, 5, 13, 13},
      {"drag by lines upwards", 10, 5, 10, 1, selectExtend | selectLines, 0, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTextEditor& e = Make("aaa\r\nbbb\r\nccc", c.cursor);
    // Puts the cursor at the start only for a non-empty selection whose first offset is the
    // cursor. In an empty one both ends coincide and the flag has no effect on the offset.
    e.SelectRange(c.selFirst, c.selLast, c.cursor == c.selFirst && c.selFirst != c.selLast);
    ASSERT_EQ(e.cursorOffset, c.cursor);
    e.MoveCursorTo(c.target, c.mode);
    EXPECT_EQ(e.selFirst, c.expectFirst);
    EXPECT_EQ(e.selLast, c.expectLast);
    EXPECT_EQ(e.cursorOffset, c.expectCursor);
    EXPECT_EDITOR_SOUND(e);
  }
}

TEST_F(EditingFixture, KeyboardSelectionModeEndsWithAnyEdit) {
  TTextEditor& e = Make("abcdef", 1);
  e.SelectRange(1, 3, false);
  // Starting the mode drops the existing selection and anchors at the cursor, here 3.
  e.BeginKeyboardSelection();
  EXPECT_TRUE(e.selecting);
  EXPECT_FALSE(e.HasSelectedText());
  EXPECT_EQ(e.cursorOffset, 3);
  e.TypeCharacter('x');
  EXPECT_FALSE(e.selecting);
  e.BeginKeyboardSelection();
  e.ClearSelection();
  EXPECT_FALSE(e.selecting);
}

TEST_F(EditingFixture, LineCountsFollowTheBytesRemovedAndInserted) {
  TTextEditor& e = Make("a\r\nb\rc\nd", 0);
  EXPECT_EQ(e.contentExtent.y, 3);
  e.SelectRange(1, 5, false);  // CR LF b CR
  // A CR or a CR LF pair ends a line, a lone LF does not. Three lines lose two breaks and gain
  // three (CR, CR, CR LF), which makes 3 - 2 + 3 = 4.
  EXPECT_TRUE(Insert(e, "\r\r\r\n"));
  EXPECT_EQ(e.contentExtent.y, 4);
  EXPECT_EQ(e.cursorCell, (TTextPoint{0, 3}));
  EXPECT_EDITOR_SOUND(e);
  e.UndoLastEdit();
  EXPECT_EQ(e.contentExtent.y, 3);
  EXPECT_EQ(e.cursorCell, (TTextPoint{0, 2}));
  EXPECT_EDITOR_SOUND(e);
}

// The steps run in order on one editor, so each starts from the text and cursor its predecessor
// left.
TEST_F(EditingFixture, RefreshesAreDeferredWhileLockedAndSizedByTheEdit) {
  TTextEditor& e = Make("abc\rdef", 1);
  struct Step {
    const char* name;
    void (*action)(TTextEditor&);
    uint8_t flags;
  };
  // clang-format off
  const Step steps[] = {
      {"typing inside a line", [](TTextEditor& t) { Insert(t, "x"); }, refreshLine},
      {"inserting a line break", [](TTextEditor& t) { Insert(t, "\r"); }, refreshView},
      {"deleting a selection with a CR", [](TTextEditor& t) {
         t.SelectRange(0, 3, false);
         t.DeleteSelection();
       }, refreshView},
      {"moving the cursor", [](TTextEditor& t) { PlaceCursor(t, 0); }, refreshStatus},
      {"selecting", [](TTextEditor& t) { t.SelectRange(0, 2, false); }, refreshView},
      {"an edit of nothing", [](TTextEditor& t) {
         // Drops the selection of the step before, then clears the flags this caused, so that only
         // the empty deletion is measured.
         PlaceCursor(t, 1);
         t.pendingUpdates = 0;
         t.DeleteSelection();
       }, 0},
  };
  // clang-format on
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    e.LockUpdates();
    // The lock must be held first, since requests only collect in pendingUpdates while locked.
    e.pendingUpdates = 0;
    s.action(e);
    EXPECT_EQ(e.pendingUpdates, s.flags);
    e.UnlockUpdates();
    EXPECT_EQ(e.pendingUpdates, 0);
    EXPECT_EQ(e.lockDepth, 0);
  }
  // Nested levels: only the outermost unlock carries the work out.
  e.LockUpdates();
  e.LockUpdates();
  e.RequestRefresh(refreshLine);
  e.UnlockUpdates();
  EXPECT_EQ(e.pendingUpdates, refreshLine);
  e.UnlockUpdates();
  EXPECT_EQ(e.pendingUpdates, 0);
  e.UnlockUpdates();  // at depth 0 nothing happens
  EXPECT_EQ(e.lockDepth, 0);
  // Unlocked, a request is carried out at once.
  e.RequestRefresh(refreshView);
  EXPECT_EQ(e.pendingUpdates, 0);
}

TEST_F(EditingFixture, ScrollOriginFollowsLinesRemovedAboveIt) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line\r";
  // Deleting lines 2 to 21 with the cursor after them (a 40 by 10 view).
  const std::pair<int16_t, int16_t> cases[] = {{35, 15}, {10, 2}, {1, 1}, {0, 0}};
  for (auto [before, after] : cases) {
    TTextEditor& e = Make(text, 0, 400);
    e.ScrollOriginTo(0, before);
    ASSERT_EQ(e.scrollOrigin.y, before);
    // Bytes 10 to 110 are 20 lines of five bytes. An origin below them moves up by 20 (35 to 15),
    // one inside them goes to the first removed line (10 to 2), and one above stays.
    e.SelectRange(10, 110, false);
    e.DeleteSelection();
    EXPECT_EQ(e.scrollOrigin.y, after) << before;
  }
  // Deleting the last ten lines leaves fewer lines than rows below the
  // origin, which is pulled back.
  TTextEditor& e = Make(text, 0, 400);
  // 61 lines, counting the empty last one, become 51. Ten rows from 45 would reach past them, so
  // the origin falls back to 41.
  e.ScrollOriginTo(0, 45);
  e.SelectRange(250, 300, false);
  e.DeleteSelection();
  EXPECT_EQ(e.scrollOrigin.y, 51 - 10);
}

TEST_F(EditingFixture, BringCursorIntoViewCentresOrScrollsAsLittleAsPossible) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(120, 'x') + "\r";
  TTextEditor& e = Make(text, 0, 6000);  // a 40 by 10 view
  struct Case {
    int line, column;
    bool center;
    TTextPoint origin;
  };
  // clang-format off
  const Case cases[] = {
      {25, 100, true, {61, 20}},  {25, 10, true, {0, 20}},  {25, 100, false, {61, 16}},
      {3, 5, false, {0, 0}},      {39, 0, true, {0, 31}},
  };
  // clang-format on
  for (const auto& c : cases) {
    e.ScrollOriginTo(0, 0);
    // A line takes 121 bytes, 120 characters and its CR.
    PlaceCursor(e, static_cast<uint16_t>(c.line * 121 + c.column));
    e.BringCursorIntoView(c.center);
    EXPECT_EQ(e.scrollOrigin, c.origin) << c.line << ":" << c.column;
    EXPECT_TRUE(e.IsCursorLineVisible());
  }
}

}  // namespace
