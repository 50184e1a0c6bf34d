#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "calculator/calc_dialog.h"
#include "calendar/month_window.h"
#include "editor/cursor_indicator.h"
#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/standard_editor_prompt.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/dialogs/dialog.h"
#include "platform/streams/stream.h"
#include "platform/windows/desktop.h"
#include "platform/windows/scroll_bar.h"
#include "tests/app/app_fixture.h"
#include "tests/editor/editor_support.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// The whole program in a directory of its own that holds the smallest desktop
// file, with the prompts noted.
class EditWindowsTest : public TAppFixture {
 protected:
  void SetUp() override {
    TAppFixture::SetUp();
    NotedRequests.clear();
  }

  // Starts the program with the prompts noted.
  static void NotePrompts() { EditorPrompt = NotingFilePrompt; }

  // The edit window in front, or none.
  static TTextWindow* Front() { return dynamic_cast<TTextWindow*>(Desktop->current); }
  // Opens `name` through File/Open, typed into the dialog.
  void Open(TDeskApp& app, const std::string& name) {
    platform.Type(name).Key("Enter");
    Deliver(app, TEvent::Command(cmOpen));
  }
};

TEST_F(EditWindowsTest, NewOpensUntitledWindowsAtTheTopLeftWithTheirFrameViews) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmNew));
  TTextWindow* first = Front();
  Deliver(app, TEvent::Command(cmNew));
  TTextWindow* second = Front();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(Desktop->First(), second);  // the second in front
  for (TTextWindow* w : {first, second}) EXPECT_EQ(w->GetBounds(), TRect(0, 0, 80, 23));
  // The desktop starts on screen row 1: the window covers rows 1 to 23.
  EXPECT_NE(Text(0, 1, 80).find(" Untitled "), std::string::npos);
  EXPECT_EQ(Text(0, 23, 18), "╚══════ 1:1 ══════");
  EXPECT_EQ(Text(18, 23, 2), "◄■");
  EXPECT_EQ(Text(77, 23, 1), "►");
  EXPECT_EQ(Text(79, 2, 1), "▲");
  EXPECT_EQ(Text(79, 22, 1), "▼");
  // The editor's text area: columns 1 to 78, rows 1 to 21 of the window.
  EXPECT_EQ(second->editor->GetBounds(), TRect(1, 1, 79, 22));
  EXPECT_EQ(platform.display.Cursor().where.x, 1);
  EXPECT_EQ(platform.display.Cursor().where.y, 2);
  // The window behind shows a plain frame.
  EXPECT_FALSE(first->editor->horizScroll->GetState(sfVisible));
  EXPECT_FALSE(first->editor->vertScroll->GetState(sfVisible));
  EXPECT_TRUE(second->editor->vertScroll->GetState(sfVisible));
}

TEST_F(EditWindowsTest, NewWindowsCoverTheTop23RowsInThe50RowMode) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmToggleVideo));
  Deliver(app, TEvent::Command(cmNew));
  ASSERT_NE(Front(), nullptr);
  EXPECT_EQ(Front()->GetBounds(), TRect(0, 0, 80, 23));
}

TEST_F(EditWindowsTest, FrameViewsKeepTheirPlacesWhenTheWindowIsResized) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmNew));
  TTextWindow* w = Front();
  ASSERT_NE(w, nullptr);
  struct Case {
    TRect NotedRequests, window, horizontal, vertical, indicator, editor;
  };
  const Case cases[] = {
      // Narrower than 23 is refused: 23 by 6 keeps three cells of the bar.
      {TRect(0, 0, 16, 6), TRect(0, 0, 23, 6), TRect(18, 5, 21, 6), TRect(22, 1, 23, 5),
       TRect(2, 5, 16, 6), TRect(1, 1, 22, 5)},
      {TRect(5, 2, 65, 22), TRect(5, 2, 65, 22), TRect(18, 19, 58, 20), TRect(59, 1, 60, 19),
       TRect(2, 19, 16, 20), TRect(1, 1, 59, 19)},
      {TRect(0, 0, 80, 23), TRect(0, 0, 80, 23), TRect(18, 22, 78, 23), TRect(79, 1, 80, 22),
       TRect(2, 22, 16, 23), TRect(1, 1, 79, 22)},
  };
  for (const Case& c : cases) {
    w->Locate(c.NotedRequests);
    EXPECT_EQ(w->GetBounds(), c.window);
    EXPECT_EQ(w->editor->horizScroll->GetBounds(), c.horizontal);
    EXPECT_EQ(w->editor->vertScroll->GetBounds(), c.vertical);
    EXPECT_EQ(w->editor->indicatorView->GetBounds(), c.indicator);
    EXPECT_EQ(w->editor->GetBounds(), c.editor);
  }
  TPoint min, max;
  w->SizeLimits(min, max);
  EXPECT_EQ(min, (TPoint{23, 6}));
}

TEST_F(EditWindowsTest, TitlesAreTheFullPathUntitledOrClipboard) {
  WriteFile("notes.txt", "one\r\n");
  TDeskApp app;
  Open(app, "notes.txt");
  TTextWindow* first = Front();
  Open(app, "notes.txt");
  TTextWindow* second = Front();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  // Two windows on the same file both carry its full path.
  EXPECT_EQ(first->GetTitle(80), PathOf("notes.txt"));
  EXPECT_EQ(second->GetTitle(80), PathOf("notes.txt"));
  EXPECT_EQ(TextOf(*second->editor), "one\r\n");
  EXPECT_NE(Text(0, 1, 80).find(" " + PathOf("notes.txt") + " "), std::string::npos);
  Deliver(app, TEvent::Command(cmShowClipboard));
  EXPECT_EQ(Front(), app.ClipboardWindow);
  EXPECT_EQ(Front()->GetBounds(), TRect(0, 0, 80, 23));  // the whole desktop
  EXPECT_NE(Text(0, 1, 80).find(" Clipboard "), std::string::npos);
}

TEST_F(EditWindowsTest, AFileThatCannotBeReadShowsItsMessageAndOpensNothing) {
  TDeskApp app;
  NotePrompts();
  const size_t before = Desktop->Count();
  platform.Type("missing.txt").Key("Enter");
  platform.Then([&] {
    EXPECT_NE(platform.display.Row(8).find("Error"), std::string::npos);
    EXPECT_NE(Text(20, 10, 40).find("Error reading file"), std::string::npos);
  });
  platform.Key("Enter");
  Deliver(app, TEvent::Command(cmOpen));
  ASSERT_EQ(NotedRequests.size(), 1u);
  EXPECT_EQ(NotedRequests[0].request, dlgReadError);
  EXPECT_EQ(NotedRequests[0].name, PathOf("missing.txt"));
  EXPECT_EQ(Desktop->Count(), before);
  EXPECT_TRUE(platform.events.Empty());
}

// A name typed into Open or Save as whose full path is too long is refused as
// on the command line: by the operation, with its own error and the name as
// typed. Nothing opens, and the text keeps no name.
TEST_F(EditWindowsTest, ANameWhosePathIsTooLongGetsTheErrorOfTheOperation) {
  const std::string typed(254, 'q');
  struct Case {
    const char* name;
    uint16_t command;
    int16_t request;
    const char* message;
  };
  const Case cases[] = {
      {"Open", cmOpen, dlgReadError, "Error reading file"},
      {"Save as", cmSaveAs, dlgCreateError, "Error creating file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDeskApp app;
    NotePrompts();
    NotedRequests.clear();
    Deliver(app, TEvent::Command(cmNew));
    TTextWindow* w = Front();
    TypeInto(app, "abc");
    const size_t before = Desktop->Count();
    std::string message, name;
    platform.Type(typed).Key("Enter").Then([&] {
      message = Text(23, 10, 35);
      name = Text(23, 11, 35);  // the first of its lines
    });
    platform.Key("Enter");
    Deliver(app, TEvent::Command(c.command));
    ASSERT_FALSE(NotedRequests.empty());
    EXPECT_EQ(NotedRequests.back().request, c.request);
    EXPECT_EQ(NotedRequests.back().name, typed);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(name, std::string(35, 'q'));
    EXPECT_EQ(Desktop->Count(), before);
    EXPECT_EQ(Front(), w);
    EXPECT_EQ(static_cast<TTextFileEditor*>(w->editor)->fileName, "");
    EXPECT_TRUE(w->editor->modified);
    EXPECT_TRUE(platform.events.Empty());
  }
}

// Cut, copy and paste go through the hidden clipboard window, whose editor
// keeps exactly the last copy selected; the Edit menu's items follow.
TEST_F(EditWindowsTest, CutCopyAndPasteCrossWindowsThroughTheClipboard) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmNew));
  TTextWindow* a = Front();
  ASSERT_NE(a, nullptr);
  TypeInto(app, "hello world");
  auto enabled = [] {
    std::string s;
    for (uint16_t command : {cmCut, cmCopy, cmPaste, cmClear})
      s += TView::CommandEnabled(command) ? '1' : '0';
    return s;
  };
  EXPECT_EQ(enabled(), "0000");
  for (int i = 0; i < 5; ++i) Press(app, "Shift+Left");
  EXPECT_EQ(enabled(), "1101");  // nothing to paste yet
  Press(app, "Ctrl+Ins");
  EXPECT_EQ(enabled(), "1111");
  EXPECT_EQ(SelectedTextOf(*ClipboardEditor), "world");
  Deliver(app, TEvent::Command(cmNew));
  TTextWindow* b = Front();
  ASSERT_NE(b, a);
  EXPECT_EQ(enabled(), "0010");
  Press(app, "Shift+Ins");
  EXPECT_EQ(TextOf(*b->editor), "world");
  EXPECT_EQ(b->editor->selFirst, b->editor->selLast);
  // Back to the first window: a cut takes the text out and replaces the clip.
  Press(app, "F6");
  ASSERT_EQ(Front(), a);
  Press(app, "Home");
  for (int i = 0; i < 5; ++i) Press(app, "Shift+Right");
  Press(app, "Shift+Del");
  EXPECT_EQ(TextOf(*a->editor), " world");
  EXPECT_EQ(SelectedTextOf(*ClipboardEditor), "hello");
  Press(app, "F6");
  ASSERT_EQ(Front(), b);
  Press(app, "Shift+Ins");
  EXPECT_EQ(TextOf(*b->editor), "worldhello");
  // In the clipboard's own window only Clear follows its selection.
  Deliver(app, TEvent::Command(cmShowClipboard));
  ASSERT_EQ(Front(), app.ClipboardWindow);
  EXPECT_EQ(enabled(), "0001");
  EXPECT_EQ(TextOf(*ClipboardEditor), "hello");
  EXPECT_FALSE(ClipboardEditor->modified);
  EXPECT_FALSE(ClipboardEditor->undoEnabled);
}

TEST_F(EditWindowsTest, TheClipboardWindowOnlyHidesAndKeepsItsText) {
  TDeskApp app;
  NotePrompts();
  Deliver(app, TEvent::Command(cmShowClipboard));
  TTextWindow* clipboard = app.ClipboardWindow;
  ASSERT_EQ(Front(), clipboard);
  TypeInto(app, "kept");
  EXPECT_FALSE(ClipboardEditor->modified);  // typing there changes nothing to save
  EXPECT_FALSE(TView::CommandEnabled(cmUndo));
  for (const char* close : {"Alt+F3", "Alt+F3"}) {
    Press(app, close);
    EXPECT_FALSE(clipboard->GetState(sfVisible));
    EXPECT_EQ(Desktop->IndexOf(clipboard) >= 0, true);
    Deliver(app, TEvent::Command(cmShowClipboard));
    EXPECT_TRUE(clipboard->GetState(sfVisible));
  }
  EXPECT_EQ(TextOf(*ClipboardEditor), "kept");
  EXPECT_TRUE(NotedRequests.empty());  // no question on closing it
}

// Save as in the clipboard writes the file and leaves it untitled; in an
// untitled window the title becomes the new full path at once.
TEST_F(EditWindowsTest, SaveAsRetitlesAnUntitledWindowButNotTheClipboard) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmNew));
  TTextWindow* w = Front();
  TypeInto(app, "abc");
  platform.Type("first.txt").Key("Enter");
  Deliver(app, TEvent::Command(cmSaveAs));
  EXPECT_EQ(w->GetTitle(80), PathOf("first.txt"));
  EXPECT_NE(Text(0, 1, 80).find(PathOf("first.txt")), std::string::npos);
  EXPECT_EQ(ReadFile("first.txt"), "abc");
  EXPECT_FALSE(w->editor->modified);
  Deliver(app, TEvent::Command(cmShowClipboard));
  TypeInto(app, "clip");
  platform.Type("clip.txt").Key("Enter");
  Deliver(app, TEvent::Command(cmSaveAs));
  EXPECT_EQ(ReadFile("clip.txt"), "clip");
  EXPECT_EQ(app.ClipboardWindow->GetTitle(80), "Clipboard");
  EXPECT_EQ(static_cast<TTextFileEditor*>(ClipboardEditor)->fileName, "");
}

// Closing a changed window asks; Yes saves and closes, No closes without
// saving, Esc (Cancel) keeps it open and changed.
TEST_F(EditWindowsTest, ClosingAChangedWindowAsksWhetherToSave) {
  struct Case {
    const char* answer;
    bool closes;
    const char* onDisk;
  };
  const Case cases[] = {{"Y", true, "Xone\r\n"}, {"N", true, "one\r\n"}, {"Esc", false, "one\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    WriteFile("notes.txt", "one\r\n");
    fs::remove("notes.BAK");
    TDeskApp app;
    NotePrompts();
    NotedRequests.clear();
    Open(app, "notes.txt");
    TTextWindow* w = Front();
    ASSERT_NE(w, nullptr);
    TypeInto(app, "X");
    platform.Then([&] {
      // The full path comes first and the question wraps after it.
      std::string box;
      for (int row = 9; row < 14; ++row) box += Text(22, row, 36);
      EXPECT_NE(box.find(PathOf("notes.txt")), std::string::npos) << box;
      EXPECT_NE(box.find("modified. Save?"), std::string::npos) << box;
    });
    if (std::string(c.answer) == "Esc") {
      platform.Key("Esc");
    } else {
      platform.Type(c.answer);
    }
    Press(app, "Alt+F3");
    ASSERT_EQ(NotedRequests.size(), 1u);
    EXPECT_EQ(NotedRequests[0].request, dlgSaveModified);
    EXPECT_EQ(NotedRequests[0].name, PathOf("notes.txt"));
    EXPECT_EQ(Front() == w, !c.closes);
    EXPECT_EQ(ReadFile("notes.txt"), c.onDisk);
    EXPECT_EQ(fs::exists("notes.BAK"), std::string(c.answer) == "Y");
    if (!c.closes) {
      EXPECT_TRUE(w->editor->modified);
      w->editor->modified = false;  // so that the end of the test asks nothing
    }
  }
}

// Quitting asks once for each changed text; Cancel on any of them stops the
// quit, and the texts already answered stay as they were answered.
TEST_F(EditWindowsTest, QuittingAsksOncePerChangedTextAndCancelStopsIt) {
  TDeskApp app;
  NotePrompts();
  for (int i = 0; i < 3; ++i) Deliver(app, TEvent::Command(cmNew));
  TypeInto(app, "c");  // the front window
  Press(app, "F6");
  TypeInto(app, "b");
  int questions = 0;
  auto question = [&] {
    return [&] {
      EXPECT_NE(Text(20, 10, 40).find("Save untitled file?"), std::string::npos);
      ++questions;
    };
  };
  platform.Key("Alt+X").Then(question()).Type("n").Then(question()).Key("Esc");
  platform.Then([&] {
    EXPECT_EQ(Text(20, 10, 40).find("Save untitled file?"), std::string::npos);
    EXPECT_EQ(questions, 2);
  });
  // The text answered No is still changed: the next quit asks about both.
  platform.Key("Alt+X").Then(question()).Type("n").Then(question()).Type("n");
  app.Run();
  EXPECT_EQ(questions, 4);
  EXPECT_EQ(NotedRequests.size(), 4u);
}

// The desktop file brings back the edit windows with their places, sizes and
// files (reread, with selection and cursor), beside calculators and
// calendars; the clipboard and its text are never written.
TEST_F(EditWindowsTest, EditWindowsComeBackWithTheDesktop) {
  WriteFile("notes.txt", "one\r\ntwo\r\nthree\r\n");
  std::vector<TRect> places;
  {
    TDeskApp app;
    Deliver(app, TEvent::Command(cmShowCalculator));
    Deliver(app, TEvent::Command(cmNew));
    Front()->Locate(TRect(2, 3, 50, 15));
    Deliver(app, TEvent::Command(cmShowCalendar));
    Open(app, "notes.txt");
    TTextWindow* notes = Front();
    ASSERT_NE(notes, nullptr);
    notes->Locate(TRect(10, 1, 70, 20));
    Press(app, "Down");
    Press(app, "Shift+Right");
    Press(app, "Shift+Right");
    Press(app, "Ctrl+Ins");  // the clipboard holds "tw"
    EXPECT_EQ(SelectedTextOf(*ClipboardEditor), "tw");
    Desktop->ForEach([&](TView* v) {
      if (v != app.ClipboardWindow) places.push_back(v->GetBounds());
    });
  }
  const std::string stored = ReadFile("QLM.DSK");
  EXPECT_EQ(stored.find("Clipboard"), std::string::npos);
  TDeskApp app;
  std::vector<TRect> back;
  std::vector<TView*> windows;
  Desktop->ForEach([&](TView* v) {
    if (v == app.ClipboardWindow) return;
    back.push_back(v->GetBounds());
    windows.push_back(v);
  });
  EXPECT_EQ(back, places);
  ASSERT_EQ(windows.size(), 5u);  // notes, calendar, untitled, calculator, background
  auto* notes = dynamic_cast<TTextWindow*>(windows[0]);
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(notes->GetState(sfActive));
  EXPECT_NE(dynamic_cast<TMonthWindow*>(windows[1]), nullptr);
  auto* untitled = dynamic_cast<TTextWindow*>(windows[2]);
  ASSERT_NE(untitled, nullptr);
  EXPECT_NE(dynamic_cast<TCalcDialog*>(windows[3]), nullptr);
  EXPECT_EQ(TextOf(*notes->editor), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(notes->editor->selFirst, 5);
  EXPECT_EQ(notes->editor->selLast, 7);
  EXPECT_EQ(notes->editor->cursorOffset, 7);
  EXPECT_EQ(notes->GetTitle(80), PathOf("notes.txt"));
  EXPECT_EQ(untitled->GetTitle(80), "Untitled");
  EXPECT_EQ(untitled->editor->textLength, 0);
  // The cursor is on the screen where it was: line 2, column 3 of the text.
  EXPECT_EQ(platform.display.Cursor().where.x, 10 + 1 + 2);
  EXPECT_EQ(platform.display.Cursor().where.y, 1 + 1 + 1 + 1);
  ASSERT_NE(ClipboardEditor, nullptr);
  EXPECT_EQ(ClipboardEditor->textLength, 0);
}

TEST_F(EditWindowsTest, ASelectionBeyondAFileShortenedSinceIsNotRestored) {
  WriteFile("notes.txt", "one\r\ntwo\r\nthree\r\n");
  {
    TDeskApp app;
    Open(app, "notes.txt");
    Press(app, "Ctrl+PgDn");
    Press(app, "Shift+Up");
  }
  WriteFile("notes.txt", "one\r\n");
  NotePrompts();
  TDeskApp app;
  auto* notes = dynamic_cast<TTextWindow*>(Desktop->current);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(TextOf(*notes->editor), "one\r\n");
  EXPECT_EQ(notes->editor->cursorOffset, 0);
  EXPECT_EQ(notes->editor->selFirst, notes->editor->selLast);
  EXPECT_TRUE(NotedRequests.empty());
}

// An edit window's record names its editor among its sub-views; a reference
// to anything else rejects the window, and with it the desktop file.
TEST_F(EditWindowsTest, AnEditorReferenceOutsideTheWindowRejectsIt) {
  TDeskApp app;
  TTextWindow window(TRect(0, 0, 40, 10), "", wnNoNumber);
  TMemoryStream out;
  out.Put(&window);
  std::vector<uint8_t> bytes = out.Bytes();
  ASSERT_GE(bytes.size(), 2u);
  // The editor is the first of the five sub-views from the front; the second
  // is the indicator.
  ASSERT_EQ(window.IndexOf(window.editor), 0);
  for (uint16_t reference : {uint16_t{0}, uint16_t{2}, uint16_t{6}, uint16_t{99}}) {
    SCOPED_TRACE(reference);
    bytes[bytes.size() - 2] = static_cast<uint8_t>(reference & 0xFF);
    bytes[bytes.size() - 1] = static_cast<uint8_t>(reference >> 8);
    TMemoryStream in(bytes);
    EXPECT_EQ(in.GetAs<TTextWindow>(), nullptr);
  }
  bytes[bytes.size() - 2] = 1;
  bytes[bytes.size() - 1] = 0;
  TMemoryStream in(bytes);
  auto loaded = in.GetAs<TTextWindow>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->editor, nullptr);
}

}  // namespace
