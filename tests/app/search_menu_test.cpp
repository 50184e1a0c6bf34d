#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/standard_editor_prompt.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/dialogs/history.h"
#include "platform/streams/stream.h"
#include "platform/windows/desktop.h"
#include "tests/app/app_fixture.h"
#include "tests/editor/editor_globals_guard.h"
#include "tests/editor/editor_support.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// The requests that reached the prompt hook, in order.
std::vector<int16_t> asked;
uint16_t NotingPrompt(int16_t request, void* info) {
  asked.push_back(request);
  return StandardEditorPrompt(request, info);
}

// The whole program in a directory of its own that holds the smallest desktop
// file, reached through its menus, with the prompts noted. The editor globals
// and the history lists are put back after each test.
class SearchMenuTest : public TAppFixture {
 protected:
  void SetUp() override {
    TAppFixture::SetUp();
    asked.clear();
    ClearHistory();
  }
  void TearDown() override {
    ClearHistory();
    TAppFixture::TearDown();
  }

  static void NotePrompts() { EditorPrompt = NotingPrompt; }
  static TTextWindow* Front() { return dynamic_cast<TTextWindow*>(Desktop->current); }

  // Picks an item of the Search menu by its letter: f(ind), r(eplace) or
  // s(earch again); what the dialogs and boxes get must be scripted before.
  void SearchMenu(
      TDeskApp& app, char item, const std::function<void()>& script = [] {}) {
    platform.Type(std::string(1, item));
    script();
    Press(app, "Alt+S");
    EXPECT_TRUE(platform.events.Empty()) << "the run ended before the script did";
  }
  // A new untitled window holding `text`, the cursor at its start.
  TTextWindow* NewWindow(TDeskApp& app, const std::string& text) {
    Deliver(app, TEvent::Command(cmNew));
    TTextWindow* w = Front();
    if (!w) return nullptr;
    LoadText(*w->editor, text);
    app.FlushScreen();
    return w;
  }
  // The screen row on which a box titled `title` has its top, or -1.
  int BoxTop(const std::string& title) const {
    for (int y = 1; y < 24; ++y) {
      if (Text(0, y, 80).find("╔═[■]") != std::string::npos &&
          Text(0, y, 80).find(" " + title + " ") != std::string::npos)
        return y;
    }
    return -1;
  }
};

TEST_F(SearchMenuTest, FindSelectsTheNextOccurrenceAndSearchAgainGoesOnToTheEnd) {
  TDeskApp app;
  NotePrompts();
  TTextWindow* w = NewWindow(app, "one two one two");
  ASSERT_NE(w, nullptr);
  std::string dialogTop, dialogLine;
  SearchMenu(app, 'f', [&] {
    platform.Then([&] {
      // The Find dialog, centred: screen rows 6 to 17 from column 21.
      dialogTop = Text(21, 6, 38);
      dialogLine = Text(21, 9, 38);
    });
    platform.Type("two").Key("Enter");
  });
  EXPECT_EQ(dialogTop, "╔═[■]═══════════ Find ═══════════════╗");
  EXPECT_EQ(dialogLine, "║                               ▐↓▌  ║") << "an empty search text";
  EXPECT_EQ(SearchText, "two");
  EXPECT_EQ(EditorOptions, srPromptOnReplace | optBackupFiles);
  EXPECT_EQ(SelectedTextOf(*w->editor), "two");
  EXPECT_EQ(w->editor->selFirst, 4);
  // The text cursor after the found text: column 1 + 7 of screen row 2.
  EXPECT_EQ(platform.display.Cursor().where, (TPoint{8, 2}));

  SearchMenu(app, 's');
  EXPECT_EQ(w->editor->selFirst, 12);
  EXPECT_EQ(w->editor->selLast, 15);
  EXPECT_EQ(asked, (std::vector<int16_t>{dlgFind}));

  std::string message;
  SearchMenu(app, 's', [&] { platform.Then([&] { message = Text(23, 10, 35); }).Key("Enter"); });
  EXPECT_EQ(message, "Search string not found.           ");
  EXPECT_EQ(w->editor->selFirst, 12) << "the last occurrence stays selected";
  EXPECT_EQ(w->editor->selLast, 15);
  EXPECT_EQ(asked, (std::vector<int16_t>{dlgFind, dlgSearchFailed}));

  // Ctrl+L is Search again too; the Find dialog opens on the last string.
  Press(app, "Ctrl+PgUp");
  SearchMenu(app, 'f', [&] { platform.Then([&] { dialogLine = Text(21, 9, 38); }).Key("Enter"); });
  EXPECT_EQ(dialogLine, "║   two                         ▐↓▌  ║");
  EXPECT_EQ(w->editor->selFirst, 4);
  Press(app, "Ctrl+L");
  EXPECT_EQ(w->editor->selFirst, 12);
  EXPECT_EQ(TextOf(*w->editor), "one two one two");
}

TEST_F(SearchMenuTest, SearchAgainBeforeAnySearchFindsNothing) {
  TDeskApp app;
  NotePrompts();
  TTextWindow* w = NewWindow(app, "some text");
  ASSERT_NE(w, nullptr);
  std::string message;
  SearchMenu(app, 's', [&] { platform.Then([&] { message = Text(23, 10, 24); }).Key("Esc"); });
  EXPECT_EQ(message, "Search string not found.");
  EXPECT_EQ(asked, (std::vector<int16_t>{dlgSearchFailed}));
  EXPECT_EQ(w->editor->cursorOffset, 0);
  EXPECT_FALSE(w->editor->HasSelectedText());
}

TEST_F(SearchMenuTest, EscInTheDialogsChangesNothing) {
  TDeskApp app;
  NotePrompts();
  TTextWindow* w = NewWindow(app, "old old");
  ASSERT_NE(w, nullptr);
  SearchMenu(app, 'f', [&] { platform.Type("old").Key("Alt+C").Key("Esc"); });
  SearchMenu(app, 'r',
             [&] { platform.Type("old").Key("Alt+N").Type("new").Key("Alt+R").Key("Esc"); });
  EXPECT_EQ(asked, (std::vector<int16_t>{dlgFind, dlgReplace}));
  EXPECT_EQ(SearchText, "");
  EXPECT_EQ(ReplaceText, "");
  EXPECT_EQ(EditorOptions, srPromptOnReplace | optBackupFiles);
  EXPECT_EQ(TextOf(*w->editor), "old old");
  EXPECT_FALSE(w->editor->HasSelectedText());
  EXPECT_FALSE(w->editor->modified);
}

// Replace all with the question: each occurrence is asked about in a box that
// keeps clear of the text cursor's row (the found text on screen rows 2 to 10
// puts it at rows 15 to 21, further down at rows 2 to 8); Yes replaces, No
// goes on, Esc ends the run. Search again then runs a replace-all again.
TEST_F(SearchMenuTest, ReplaceAllAsksAboutEachOccurrenceWhereTheCursorStaysVisible) {
  TDeskApp app;
  NotePrompts();
  std::string text;
  // "cat" on lines 0, 8, 9, 12 and 14: screen rows 2, 10, 11, 14 and 16.
  for (int line = 0; line < 16; ++line) {
    const bool cat = line == 0 || line == 8 || line == 9 || line == 12 || line == 14;
    text += (cat ? "a cat " : "line ") + std::to_string(line) + "\r\n";
  }
  TTextWindow* w = NewWindow(app, text);
  ASSERT_NE(w, nullptr);
  std::vector<int> tops;
  std::vector<std::string> questions;
  auto noteBox = [&] {
    platform.Then([&] {
      const int top = BoxTop("Information");
      tops.push_back(top);
      questions.push_back(Text(23, top + 2, 23));
    });
  };
  SearchMenu(app, 'r', [&] {
    platform.Type("cat").Key("Alt+N").Type("dog").Key("Alt+R").Key("Enter");
    noteBox();
    platform.Type("y");
    noteBox();
    platform.Type("n");
    noteBox();
    platform.Key("Enter");  // Yes is the default
    noteBox();
    platform.Key("Esc");
  });
  EXPECT_EQ(tops, (std::vector<int>{15, 15, 2, 2}));
  EXPECT_EQ(questions, std::vector<std::string>(4, "Replace this occurence?"));
  EXPECT_EQ(asked, (std::vector<int16_t>{dlgReplace, dlgReplacePrompt, dlgReplacePrompt,
                                         dlgReplacePrompt, dlgReplacePrompt}));
  EXPECT_EQ(SearchText, "cat");
  EXPECT_EQ(ReplaceText, "dog");
  EXPECT_EQ(EditorOptions, srPromptOnReplace | srReplaceAll | srDoReplace | optBackupFiles);
  // The screen shows the text as replaced; the occurrence left by Esc stays
  // selected.
  EXPECT_EQ(Text(1, 2, 8), "a dog 0 ");
  EXPECT_EQ(Text(1, 10, 8), "a cat 8 ");
  EXPECT_EQ(Text(1, 11, 8), "a dog 9 ");
  EXPECT_EQ(Text(1, 14, 9), "a cat 12 ");
  EXPECT_EQ(Text(1, 16, 9), "a cat 14 ");
  EXPECT_EQ(SelectedTextOf(*w->editor), "cat");
  EXPECT_TRUE(w->editor->modified);

  // Search again: the whole replace-all again from the cursor, after the
  // occurrence on line 12.
  tops.clear();
  questions.clear();
  asked.clear();
  SearchMenu(app, 's', [&] {
    noteBox();
    platform.Type("y");
  });
  EXPECT_EQ(tops, (std::vector<int>{2}));
  EXPECT_EQ(asked, (std::vector<int16_t>{dlgReplacePrompt}));
  EXPECT_EQ(Text(1, 16, 9), "a dog 14 ");
  EXPECT_EQ(Text(1, 14, 9), "a cat 12 ");
}

// Replacements from the menu, with and without the question and replace all.
TEST_F(SearchMenuTest, ReplaceFromTheMenu) {
  struct Case {
    const char* what;
    std::string text;
    TScript dialog;  // keys, with the question's answers
    std::string result;
    std::vector<int16_t> requests;
  };
  const Case cases[] = {
      {"once, with the question answered Yes",
       "a a a",
       [](THeadless& p) { p.Type("a").Key("Alt+N").Type("b").Key("Enter").Type("y"); },
       "b a a",
       {dlgReplace, dlgReplacePrompt}},
      {"once, answered No",
       "a a a",
       [](THeadless& p) { p.Type("a").Key("Alt+N").Type("b").Key("Enter").Type("n"); },
       "a a a",
       {dlgReplace, dlgReplacePrompt}},
      {"all without the question",
       "a a a",
       [](THeadless& p) {
         p.Type("a").Key("Alt+N").Type("b").Key("Alt+P").Key("Alt+R").Key("Enter");
       },
       "b b b",
       {dlgReplace}},
      {"all, the replacement holding the search string",
       "a a a",
       [](THeadless& p) {
         p.Type("a").Key("Alt+N").Type("aa").Key("Alt+P").Key("Alt+R").Key("Enter");
       },
       "aa aa aa",
       {dlgReplace}},
      {"all, nothing there: nothing is shown",
       "b b b",
       [](THeadless& p) {
         p.Type("a").Key("Alt+N").Type("b").Key("Alt+P").Key("Alt+R").Key("Enter");
       },
       "b b b",
       {dlgReplace}},
      {"once, nothing there",
       "b b b",
       [](THeadless& p) { p.Type("a").Key("Alt+N").Type("b").Key("Enter").Key("Enter"); },
       "b b b",
       {dlgReplace, dlgSearchFailed}},
      {"all, case sensitive and whole words",
       "Cat cat cats cat",
       [](THeadless& p) {
         p.Type("cat").Key("Alt+N").Type("dog");
         p.Key("Alt+C").Key("Alt+W").Key("Alt+P").Key("Alt+R").Key("Enter");
       },
       "Cat dog cats dog",
       {dlgReplace}},
      {"an empty search string is never found",
       "a a a",
       [](THeadless& p) { p.Key("Alt+N").Type("b").Key("Enter").Key("Enter"); },
       "a a a",
       {dlgReplace, dlgSearchFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchText.clear();
    ReplaceText.clear();
    EditorOptions = srPromptOnReplace | optBackupFiles;
    asked.clear();
    TDeskApp app;
    NotePrompts();
    TTextWindow* w = NewWindow(app, c.text);
    ASSERT_NE(w, nullptr);
    SearchMenu(app, 'r', [&] { c.dialog(platform); });
    EXPECT_EQ(TextOf(*w->editor), c.result);
    EXPECT_EQ(asked, c.requests);
    w->editor->modified = false;  // so that closing asks nothing
  }
}

// Strings at the edges: empty, 80 characters, bytes above 127, longer than
// what is left after the cursor.
TEST_F(SearchMenuTest, FindWithStringsAtTheEdges) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t cursor;
    TScript dialog;
    int found;  // the selection's start, or -1 for the message
    std::string search;
  };
  const std::string eighty(80, 'x');
  const Case cases[] = {
      {"an empty string", "abc", 0, [](THeadless& p) { p.Key("Enter").Key("Enter"); }, -1, ""},
      {"85 typed, 80 taken", "y" + eighty + "xy", 0,
       [](THeadless& p) { p.Type(std::string(85, 'x')).Key("Enter"); }, 1, eighty},
      {"bytes above 127, letters folded", "un caf\x82 ici", 0,
       [](THeadless& p) { p.Type("CAF").Key(0x82).Key("Enter"); }, 3, "CAF\x82"},
      {"bytes above 127 are not folded", "un caf\x90 ici", 0,
       [](THeadless& p) { p.Type("caf").Key(0x82).Key("Enter").Key("Enter"); }, -1, "caf\x82"},
      {"longer than the rest of the text", "abcdef", 4,
       [](THeadless& p) { p.Type("efg").Key("Enter").Key("Enter"); }, -1, "efg"},
      {"before the cursor", "abcdef", 4,
       [](THeadless& p) { p.Type("abc").Key("Enter").Key("Enter"); }, -1, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchText.clear();
    asked.clear();
    TDeskApp app;
    NotePrompts();
    TTextWindow* w = NewWindow(app, c.text);
    ASSERT_NE(w, nullptr);
    PlaceCursor(*w->editor, c.cursor);
    SearchMenu(app, 'f', [&] { c.dialog(platform); });
    EXPECT_EQ(SearchText, c.search);
    if (c.found >= 0) {
      EXPECT_EQ(asked, (std::vector<int16_t>{dlgFind}));
      EXPECT_EQ(w->editor->selFirst, c.found);
      EXPECT_EQ(w->editor->selLast, c.found + c.search.size());
    } else {
      EXPECT_EQ(asked, (std::vector<int16_t>{dlgFind, dlgSearchFailed}));
      EXPECT_EQ(w->editor->cursorOffset, c.cursor);
      EXPECT_FALSE(w->editor->HasSelectedText());
    }
  }
}

// The commands go to whichever edit window is active, the clipboard's too,
// with the strings shared by all of them.
TEST_F(SearchMenuTest, TheActiveWindowSearchesTheClipboardsToo) {
  TDeskApp app;
  NotePrompts();
  TTextWindow* a = NewWindow(app, "red green red");
  TTextWindow* b = NewWindow(app, "green red green");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Press(app, "F6");
  ASSERT_EQ(Front(), a);
  SearchMenu(app, 'f', [&] { platform.Type("green").Key("Enter"); });
  EXPECT_EQ(a->editor->selFirst, 4);
  Press(app, "F6");
  ASSERT_EQ(Front(), b);
  SearchMenu(app, 's');
  EXPECT_EQ(b->editor->selFirst, 0) << "the shared string, from this window's cursor";
  EXPECT_EQ(a->editor->selFirst, 4);

  Deliver(app, TEvent::Command(cmShowClipboard));
  ASSERT_EQ(Front(), app.ClipboardWindow);
  TypeInto(app, "a green leaf, a green stem");
  Press(app, "Ctrl+PgUp");
  SearchMenu(app, 's');
  EXPECT_EQ(ClipboardEditor->selFirst, 2);
  EXPECT_EQ(ClipboardEditor->selLast, 7);
  SearchMenu(app, 'r',
             [&] { platform.Key("Alt+N").Type("brown").Key("Alt+P").Key("Alt+R").Key("Enter"); });
  EXPECT_EQ(TextOf(*ClipboardEditor), "a green leaf, a brown stem") << "from the cursor on";
  EXPECT_FALSE(ClipboardEditor->modified);
  EXPECT_EQ(TextOf(*a->editor), "red green red");
  EXPECT_EQ(TextOf(*b->editor), "green red green");
  EXPECT_EQ(asked, (std::vector<int16_t>{dlgFind, dlgReplace}));
}

// A replacement that does not fit a full text is refused with the message;
// the found text stays, no longer selected, and replace-all ends there: the
// later occurrences would be refused the same way, one message each.
TEST_F(SearchMenuTest, AReplacementThatDoesNotFitIsReportedOnceAndEndsTheRun) {
  // 1023 lines of 64 bytes and 48 more: 65520 bytes, "x" on lines 0, 500 and 1000.
  std::string full;
  for (int line = 0; line < 1023; ++line) {
    full += (line % 500 == 0 ? "x" : "-") + std::string(61, '-') + "\r\n";
  }
  full += std::string(48, '-');
  ASSERT_EQ(full.size(), 65520u);
  WriteFile("full.txt", full);
  TDeskApp app;
  NotePrompts();
  platform.Type("full.txt").Key("Enter");
  Deliver(app, TEvent::Command(cmOpen));
  TTextWindow* w = Front();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->editor->textLength, 65520);
  std::vector<std::string> messages;
  auto noteMessage = [&] {
    // The box's text wraps after "this".
    platform.Then([&] { messages.push_back(Text(23, 10, 26) + "|" + Text(23, 11, 10)); });
    platform.Key("Enter");
  };
  SearchMenu(app, 'r', [&] {
    platform.Type("x").Key("Alt+N").Type("yy").Key("Alt+P").Key("Alt+R").Key("Enter");
    noteMessage();
  });
  EXPECT_EQ(messages, std::vector<std::string>{"Not enough memory for this|operation."});
  EXPECT_EQ(asked, (std::vector<int16_t>{dlgReplace, dlgOutOfMemory}));
  EXPECT_EQ(TextOf(*w->editor), full);
  EXPECT_FALSE(w->editor->modified);
  EXPECT_EQ(w->editor->cursorOffset, 1) << "after the first one";
  EXPECT_FALSE(w->editor->HasSelectedText());
  EXPECT_EDITOR_SOUND(*w->editor);
}

}  // namespace
