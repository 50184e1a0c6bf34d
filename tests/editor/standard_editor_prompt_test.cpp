/*
 * Runs the editor's prompt hook on a headless screen and checks what it shows, what it answers and
 * what it writes back through its argument. A test first queues keys, clicks and a callback in the
 * platform's script, then calls the hook, which plays that script while its box or dialog is open.
 * The callback notes the box from inside, because nothing of it is left once the hook returns. So
 * the script has to be complete before the call, and Ask then checks that it was used up and that
 * no dialog stayed behind. The desktop, file system, history and command set are global, so the
 * fixture sets them up and puts them back around each test.
 */
#include "editor/standard_editor_prompt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/search_request.h"
#include "platform/app/program.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/static_text.h"
#include "platform/system/services.h"
#include "platform/views/commands.h"
#include "platform/windows/desktop.h"
#include "tests/support/fake_file_service.h"
#include "tests/support/headless.h"
#include "tests/support/message_box_reader.h"

namespace {

// The plain application on the headless 80 by 25 screen, message boxes
// running on its desktop, files in a temporary directory. The command set and
// the history belong to the whole platform and are put back after each test.
class StandardEditorPromptTest : public ::testing::Test {
 protected:
  // The command set is saved first, before a test can change it. The owner is given as a function,
  // so Desktop is read when a box asks for its owner and not once at this point.
  void SetUp() override {
    TView::GetCommands(savedCommands);
    SetMessageBoxOwner([]() -> TGroup* { return Desktop; });
    SetFileSystem(&files);
    ClearHistory();
    root = files.Root();
  }
  // Runs while the fixture's members still exist. The global file system pointer refers to the
  // member files, so it has to be cleared here, before that member is destroyed.
  void TearDown() override {
    ClearHistory();
    SetFileSystem(nullptr);
    SetMessageBoxOwner(nullptr);
    TView::SetCommands(savedCommands);
  }

  // Asks the hook through the script played so far; the script must end
  // whatever the hook shows.
  uint16_t Ask(int16_t request, void* info) {
    // The whole script must be queued by now, since the call returns only when the box or dialog
    // has ended. Keys left over mean that it ended too early, and they would otherwise go to the
    // next prompt of the same test.
    const uint16_t answer = StandardEditorPrompt(request, info);
    EXPECT_TRUE(platform.events.Empty()) << "the prompt ended before the script did";
    EXPECT_EQ(TopDialog(), nullptr) << "the prompt's box or dialog is gone";
    return answer;
  }
  // Members are built in this order and destroyed in reverse, so the application starts on a
  // headless platform that already exists and is gone before the platform is.
  THeadless platform;
  TTestApplication app;
  TCommandSet savedCommands;
  TFakeFileService files;
  std::string root;
};

// Runs each request once with Esc to look at the box, then once more for each button. The answers
// stand in the order of the buttons, so button b is reached with b Tabs and pressed with Enter.
TEST_F(StandardEditorPromptTest, MessagesShowTheirTextKindAndButtonsAndAnswerTheButtonPressed) {
  const std::vector<std::string> ok = {"O~K~"};
  const std::vector<std::string> yesNoCancel = {"~Y~es", "~N~o", "Cancel"};
  struct Case {
    int16_t request;
    const char* title;
    std::string text;
    std::vector<std::string> buttons;
    std::vector<uint16_t> answers;  // of each button, in order
  };
  const std::string path = "/home/ann/letters/to the bank.txt";
  const Case cases[] = {
      {dlgOutOfMemory, "Error", "Not enough memory for this operation.", ok, {cmOK}},
      {dlgReadError, "Error", "Error reading file /home/ann/letters/to the bank.txt.", ok, {cmOK}},
      {dlgWriteError, "Error", "Error writing file /home/ann/letters/to the bank.txt.", ok, {cmOK}},
      {dlgCreateError,
       "Error",
       "Error creating file /home/ann/letters/to the bank.txt.",
       ok,
       {cmOK}},
      {dlgSaveModified,
       "Information",
       "/home/ann/letters/to the bank.txt has been modified. Save?",
       yesNoCancel,
       {cmYes, cmNo, cmCancel}},
      {dlgSaveUntitled, "Information", "Save untitled file?", yesNoCancel, {cmYes, cmNo, cmCancel}},
      {dlgFileChanged,
       "Information",
       "File /home/ann/letters/to the bank.txt has changed on disk. Overwrite it?",
       {"~Y~es", "~N~o"},
       {cmYes, cmNo}},
      {dlgSearchFailed, "Error", "Search string not found.", ok, {cmOK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The errors without a file and the untitled question get no name.
    const bool named =
        (c.request >= dlgReadError && c.request <= dlgSaveModified) || c.request == dlgFileChanged;
    // Made anew for each case and handed over by address, so the later check can tell whether the
    // hook wrote to it. Requests without a file get a null pointer instead of an empty name.
    std::string name = named ? path : std::string();
    TSeenBox seen;
    // The callback stands before Esc in the script, so it runs while the box is still open. Queued
    // after the key it would find no dialog.
    platform.Then([&] { seen = LookAtBox(TopDialog()); }).Key("Esc");
    // Esc gives cmCancel even where OK is the sole button, so a caller can get an answer that none
    // of the buttons stands for.
    EXPECT_EQ(Ask(c.request, named ? &name : nullptr), cmCancel) << "Esc";
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.buttons, c.buttons);
    // A 40 by 9 box centred on the 80 by 23 desktop.
    EXPECT_EQ(seen.bounds, TRect(20, 7, 60, 16));
    EXPECT_EQ(name, named ? path : std::string()) << "the name is only read";

    for (size_t b = 0; b < c.answers.size(); ++b) {
      SCOPED_TRACE(c.buttons[b]);
      // The first button has the focus when the box opens. For the third button of the save
      // question b is 2: two Tabs and Enter press Cancel and give cmCancel.
      for (size_t tab = 0; tab < b; ++tab) platform.Key("Tab");
      platform.Key("Enter");
      EXPECT_EQ(Ask(c.request, named ? &name : nullptr), c.answers[b]);
    }
  }
}

// Follows a name through two conversions: from the file system's UTF-8 to the box's code page 437
// text, and from there to the screen, which is read back as UTF-8. The bytes C3 A9 become 82 in
// the box and C3 A9 again on the screen. A character without a place in the code page turns into a
// question mark, while bytes that are not valid UTF-8 pass through and show as whatever the code
// page has there, such as C3 as a box-drawing character.
TEST_F(StandardEditorPromptTest, FileNamesAreShownAsTheyStandInTheScreensCharacters) {
  struct Case {
    const char* what;
    int16_t request;
    std::string name;
    std::string text;    // the box's text, in code page 437
    std::string screen;  // its first line as the display shows it
  };
  // Each first line fits the box's 35 columns.
  const Case cases[] = {
      {"percent signs are part of the name, not conversions", dlgReadError, "/a/5%s%d%%",
       "Error reading file /a/5%s%d%%.", "Error reading file /a/5%s%d%%."},
      {"letters outside ASCII in code page 437", dlgWriteError, "/a/caf\xC3\xA9-\xC3\xAF",
       "Error writing file /a/caf\x82-\x8B.", "Error writing file /a/caf\xC3\xA9-\xC3\xAF."},
      {"a character the screen has not got", dlgCreateError, "/a/\xE6\x97\xA5.txt",
       "Error creating file /a/?.txt.", "Error creating file /a/?.txt."},
      {"bytes that are no UTF-8 stay", dlgSaveModified, "/a/\x82x",
       "/a/\x82x has been modified. Save?", "/a/\xC3\xA9x has been modified. Save?"},
      {"a name cut inside a character", dlgReadError, "/a/b\xC3", "Error reading file /a/b\xC3.",
       "Error reading file /a/b\xE2\x94\x9C."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = c.name;
    TSeenBox seen;
    std::string firstLine;
    platform.Then([&] {
      seen = LookAtBox(TopDialog());
      // The text starts at (3,2) in the box at desktop (20,7): screen (23,10).
      firstLine = platform.display.Text(23, 10, static_cast<int>(c.screen.size()));
    });
    platform.Key("Esc");
    EXPECT_EQ(Ask(c.request, &name), cmCancel);
    EXPECT_EQ(seen.text, c.text);
    // Cut to the expected length because of those extra columns: the second case has 29 columns
    // but 31 bytes, so two columns too many were read.
    EXPECT_EQ(firstLine.substr(0, c.screen.size()), c.screen);
    EXPECT_EQ(name, c.name) << "the editor's name keeps the file system's bytes";
  }
}

// The sizes are shown in full, the limit last, after a name as long as the
// box's first line.
TEST_F(StandardEditorPromptTest, AFileTooLargeToEditIsAnErrorWithItsSizeBesideTheLimit) {
  struct Case {
    const char* what;
    // In the first and third case both sizes are equal and the text gives that size plainly. Where
    // they differ, 64000 and 66000, the text gives the second and adds that it counts the LFs as
    // CR LF, since 64000 alone is below the limit of 65,520.
    TFileTooLarge refused;
    std::vector<std::string> rows;  // the box's text as the screen shows it
  };
  const std::string name = "/home/ann/letters/big.txt";
  const Case cases[] = {
      {"larger than the limit",
       {name, 122880, 122880},
       {"File /home/ann/letters/big.txt is", "too large to edit (122,880 bytes;",
        "the limit is 65,520).", ""}},
      {"over the limit once its LFs are CR LF",
       {name, 64000, 66000},
       {"File /home/ann/letters/big.txt is", "too large to edit (66,000 bytes",
        "with its LFs as CR LF; the limit is", "65,520)."}},
      {"a size of a million and more",
       {"/b", 1234567, 1234567},
       {"File /b is too large to edit", "(1,234,567 bytes; the limit is", "65,520).", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hook takes its argument as a pointer to non-const data, so it gets a copy and the table
    // stays constant.
    TFileTooLarge refused = c.refused;
    TSeenBox seen;
    std::vector<std::string> rows;
    platform.Then([&] {
      seen = LookAtBox(TopDialog());
      // The text starts at (3,2) in the box at desktop (20,7): screen (23,10).
      for (int y = 10; y < 14; ++y) {
        std::string row = platform.display.Text(23, y, 35);
        // Drops the padding at the row's end. On a blank row nothing is found, npos plus one wraps
        // to 0 and the row becomes an empty string, which is what the tables expect for an unused
        // fourth row.
        rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
      }
    });
    platform.Key("Enter");
    EXPECT_EQ(Ask(dlgFileTooLarge, &refused), cmOK);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"O~K~"});
    EXPECT_EQ(rows, c.rows);
  }
}

// A null argument must be taken like an empty name: the rest of the sentence stays as it is, down
// to the space that then opens the save question.
TEST_F(StandardEditorPromptTest, WithoutANameTheFileMessagesShowAnEmptyOne) {
  struct Case {
    int16_t request;
    const char* text;
  };
  const Case cases[] = {
      {dlgReadError, "Error reading file ."},    {dlgWriteError, "Error writing file ."},
      {dlgCreateError, "Error creating file ."}, {dlgSaveModified, " has been modified. Save?"},
      {dlgSaveUntitled, "Save untitled file?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSeenBox seen;
    platform.Then([&] { seen = LookAtBox(TopDialog()); }).Key("Enter");
    // Enter presses the first button, which is OK or Yes, so an answer of cmCancel would mean that
    // the request was turned away and not shown.
    EXPECT_NE(Ask(c.request, nullptr), cmCancel);
    EXPECT_EQ(seen.text, c.text);
  }
}

// The save dialog, 49 by 19, is centred on the 80 by 23 desktop: screen (15,3).
// Its OK button is at dialog (35,3), its Cancel button at (35,6).
constexpr int kDialogX = 15, kDialogY = 3;

// What the running save dialog shows, noted while it waits for input.
struct SeenSaveDialog {
  // Stays false when the dialog on top is not a file dialog, which lets a test tell that from a
  // file dialog with empty fields.
  bool shown = false;
  std::string title;
  // The text of the label linked to the name field; labels of other views are passed over.
  std::string label;
  std::string line;
  std::string directory;
  std::vector<std::string> buttons;
  std::vector<uint16_t> histories;
};

SeenSaveDialog LookAtSaveDialog(TDialog* top) {
  SeenSaveDialog seen;
  auto* dialog = dynamic_cast<TFileDialog*>(top);
  // The cast also gives null for a null pointer, so having no dialog at all is covered here too.
  if (!dialog) return seen;
  seen.shown = true;
  seen.title = dialog->title;
  seen.line = dialog->fileName->data;
  seen.directory = dialog->directory;
  // Index 0 is the front view, the one inserted last. Counting down therefore lists the buttons in
  // the order they were inserted, OK before Cancel. The index is a signed int so that the loop can
  // end below zero.
  for (int i = static_cast<int>(dialog->Count()) - 1; i >= 0; --i) {
    TView* v = dialog->At(i);
    if (auto* label = dynamic_cast<TLabel*>(v)) {
      if (label->link == dialog->fileName) seen.label = label->text;
    } else if (auto* button = dynamic_cast<TButton*>(v)) {
      seen.buttons.push_back(button->title);
    } else if (auto* history = dynamic_cast<THistory*>(v)) {
      seen.histories.push_back(history->historyId);
    }
  }
  return seen;
}

// The hook gets a full path and has to split it: the line shows the whole name, while the list
// stands on the drafts directory and not on the current one.
TEST_F(StandardEditorPromptTest, SaveAsOpensTheSaveFileDialogOnTheCurrentName) {
  std::filesystem::create_directory(root + "/drafts");
  files.WriteFile("drafts/letter.txt", "Dear Sir");
  std::string name = root + "/drafts/letter.txt";
  SeenSaveDialog seen;
  platform.Then([&] { seen = LookAtSaveDialog(TopDialog()); }).Key("Esc");
  EXPECT_EQ(Ask(dlgSaveAs, &name), cmCancel);
  ASSERT_TRUE(seen.shown) << "a file dialog runs";
  EXPECT_EQ(seen.title, "Save file as");
  EXPECT_EQ(seen.label, "~N~ame");
  EXPECT_EQ(seen.line, root + "/drafts/letter.txt");
  EXPECT_EQ(seen.directory, root + "/drafts") << "it lists the directory of the current name";
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"O~K~", "Cancel"}));
  EXPECT_EQ(seen.histories, (std::vector<uint16_t>{101}));
}

// Each case queues its own keys, then checks that the accepted line has come back through the
// argument as a full path. Typing replaces the name offered at the start, and a relative name
// counts from the directory of the current name: in drafts, "../copy.txt" gives copy.txt in the
// root.
TEST_F(StandardEditorPromptTest, SaveAsWritesTheChosenFullPathBack) {
  std::filesystem::create_directory(root + "/drafts");
  files.WriteFile("drafts/letter.txt", "Dear Sir");
  files.WriteFile("caf\xC3\xA9.txt", "");
  struct Case {
    const char* what;
    std::string current;
    // Queues the keys on the platform it is given; nothing is played until the hook runs.
    TScript keys;
    uint16_t answer;
    std::string chosen;
  };
  const std::string r = root;
  // The click on OK lands at column 15 + 35 + 3 = 53 and row 3 + 3 = 6 of the screen. With an
  // empty current name the dialog falls back on the current directory, so "first.txt" is placed in
  // the root.
  const Case cases[] = {
      {"Enter keeps the current name", r + "/drafts/letter.txt",
       [](THeadless& p) { p.Key("Enter"); }, cmFileOpen, r + "/drafts/letter.txt"},
      {"a typed name is taken in the current name's directory", r + "/drafts/letter.txt",
       [](THeadless& p) { p.Type("reply.txt").Key("Enter"); }, cmFileOpen, r + "/drafts/reply.txt"},
      {"the OK button by its letter", r + "/drafts/letter.txt",
       [](THeadless& p) { p.Type("../copy.txt").Key("Alt+K"); }, cmFileOpen, r + "/copy.txt"},
      {"a click on OK", r + "/drafts/letter.txt",
       [](THeadless& p) { p.Type("/x.txt").Click(kDialogX + 35 + 3, kDialogY + 3); }, cmFileOpen,
       "/x.txt"},
      {"a name outside ASCII keeps its bytes", r + "/caf\xC3\xA9.txt",
       [](THeadless& p) { p.Key("Enter"); }, cmFileOpen, r + "/caf\xC3\xA9.txt"},
      {"an untitled file's empty name", "", [](THeadless& p) { p.Type("first.txt").Key("Enter"); },
       cmFileOpen, r + "/first.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = c.current;
    c.keys(platform);
    EXPECT_EQ(Ask(dlgSaveAs, &name), c.answer);
    EXPECT_EQ(name, c.chosen);
  }
  // The history keeps the line as it was typed, although the name written back in that last case
  // was the full path. This relies on the case with "first.txt" being the last in the table.
  EXPECT_EQ(HistoryStr(101, 0), "first.txt") << "the line last accepted is in history list 101";
}

// Goes through the ways out that do not accept. The name must be written back on acceptance alone,
// so text already typed into the line may not reach it.
TEST_F(StandardEditorPromptTest, SaveAsCancelledLeavesTheNameUntouched) {
  struct Case {
    const char* what;
    TScript keys;
  };
  // The Cancel button's middle, on the screen.
  const int cancelX = kDialogX + 35 + 4, cancelY = kDialogY + 6;
  // Cancel is clicked at column 54, row 9. The close icon is the fourth cell of the dialog's top
  // frame row, hence column 18 on row 3.
  const Case cases[] = {
      {"Esc", [](THeadless& p) { p.Key("Esc"); }},
      {"a typed name, then Esc", [](THeadless& p) { p.Type("other.txt").Key("Esc"); }},
      {"a typed name, then a click on Cancel",
       [&](THeadless& p) { p.Type("other.txt").Click(cancelX, cancelY); }},
      {"the close icon", [](THeadless& p) { p.Click(kDialogX + 3, kDialogY); }},
  };
  files.WriteFile("notes.txt", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = root + "/notes.txt";
    c.keys(platform);
    EXPECT_EQ(Ask(dlgSaveAs, &name), cmCancel);
    EXPECT_EQ(name, root + "/notes.txt");
  }
}

// With no name, or one too long for the dialog (never cut, since a cut name
// is another file's), the dialog lists the current directory with its wildcard.
TEST_F(StandardEditorPromptTest, SaveAsWithoutAUsableNameStartsFromTheWildcard) {
  // This makes 256 characters, a slash and 255 letters.
  std::string tooLong = "/" + std::string(255, 'n');
  struct Case {
    const char* what;
    std::string* name;
    std::string after;  // the name once "kept.txt" is chosen
  };
  // In the first case there is nowhere to write the choice, so the answer alone can be checked. In
  // the second the choice replaces the long name, although that name was not offered in the
  // dialog.
  const Case cases[] = {
      {"none", nullptr, ""},
      {"a name too long", &tooLong, root + "/kept.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line;
    // Noted before the typing, since the typed name replaces the wildcard in the line.
    platform.Then([&] { line = LookAtSaveDialog(TopDialog()).line; });
    platform.Type("kept.txt").Key("Enter");
    EXPECT_EQ(Ask(dlgSaveAs, c.name), cmFileOpen);
    EXPECT_EQ(line, "*.*");
    if (c.name) {
      EXPECT_EQ(*c.name, c.after);
    }
  }
}

// The Find and Replace dialogs open on the request's strings and options and
// write them back on OK; Esc leaves the record as it was.
TEST_F(StandardEditorPromptTest, FindAndReplaceRunTheirDialogsOnTheRequest) {
  struct Case {
    const char* what;
    int16_t request;
    TScript keys;
    uint16_t answer;
    std::string title;
    std::string search, replacement;
    uint16_t options;
  };
  // Alt+W clears bit 0x0002 of the options, so 0x0013 becomes 0x0011, and Alt+R sets bit 0x0008,
  // so 0x0017 becomes 0x001F. The Esc cases type text as well, and that text must not arrive in
  // the record.
  const Case cases[] = {
      {"find, OK", dlgFind, [](THeadless& p) { p.Type("pin").Key("Alt+W").Key("Enter"); }, cmOK,
       "Find", "pin", "", 0x0011},
      {"find, Esc", dlgFind, [](THeadless& p) { p.Type("pin").Key("Esc"); }, cmCancel, "Find",
       "needle", "", 0x0013},
      {"replace, OK", dlgReplace,
       [](THeadless& p) { p.Key("Alt+N").Type("knew").Key("Alt+R").Key("Enter"); }, cmOK, "Replace",
       "old", "knew", 0x001F},
      {"replace, Esc", dlgReplace, [](THeadless& p) { p.Type("x").Key("Esc"); }, cmCancel,
       "Replace", "old", "new", 0x0017},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records are filled afresh for each case, so what an earlier case wrote back cannot make
    // a later one pass.
    TSearchRequest find;
    find.text.Set("needle");
    find.options = 0x0013;
    TReplaceRequest replace;
    replace.searchText.Set("old");
    replace.replaceText.Set("new");
    replace.options = 0x0017;
    const bool isFind = c.request == dlgFind;
    std::string title, line;
    platform.Then([&] {
      if (TDialog* d = TopDialog()) {
        title = d->title;
        // The text is taken from the view that has the focus. If that were not an input line, the
        // string would stay empty and the check below would fail.
        if (auto* input = dynamic_cast<TInputLine*>(d->current)) line = input->data;
      }
    });
    c.keys(platform);
    // The two records have different types, so one side is cast to void* to give the conditional
    // expression a common type.
    EXPECT_EQ(Ask(c.request, isFind ? static_cast<void*>(&find) : &replace), c.answer);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(line, isFind ? "needle" : "old") << "the dialog opens on the text to find";
    if (isFind) {
      EXPECT_EQ(find.text.Get(), c.search);
      EXPECT_EQ(uint16_t{find.options}, c.options);
    } else {
      EXPECT_EQ(replace.searchText.Get(), c.search);
      EXPECT_EQ(replace.replaceText.Get(), c.replacement);
      EXPECT_EQ(uint16_t{replace.options}, c.options);
    }
  }
}

// The replace question, 40 by 7 and centred across the desktop, stands at the
// top of the desktop unless the text cursor is on the box's rows, above them
// or on the two rows below; then it goes to the desktop's rows height - 9 to
// height - 3. The column of the cursor plays no part.
TEST_F(StandardEditorPromptTest, TheReplaceQuestionKeepsClearOfTheCursorsRow) {
  // On 25 rows the desktop is 23 high and starts at screen row 1. The upper box covers screen rows
  // 2 to 8 and the two rows below it are 9 and 10, so a cursor on row 10 sends the box down and
  // one on row 11 leaves it up. The lower place is 23 - 9 = 14 in the desktop, screen row 15. On
  // 50 rows the border is the same and the lower place is 48 - 9 = 39, screen row 40.
  struct Case {
    int rows;  // of the screen
    int cursorRow, cursorColumn;
    TRect bounds;  // in the desktop
    int screenTop;
  };
  const Case cases[] = {
      {25, 0, 0, TRect(20, 14, 60, 21), 15},  {25, 2, 40, TRect(20, 14, 60, 21), 15},
      {25, 9, 79, TRect(20, 14, 60, 21), 15}, {25, 10, 5, TRect(20, 14, 60, 21), 15},
      {25, 11, 5, TRect(20, 1, 60, 8), 2},    {25, 16, 30, TRect(20, 1, 60, 8), 2},
      {25, 23, 0, TRect(20, 1, 60, 8), 2},    {50, 9, 0, TRect(20, 39, 60, 46), 40},
      {50, 10, 0, TRect(20, 39, 60, 46), 40}, {50, 11, 0, TRect(20, 1, 60, 8), 2},
      {50, 45, 0, TRect(20, 1, 60, 8), 2},    {50, 48, 0, TRect(20, 1, 60, 8), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, cursor on row " << c.cursorRow);
    // The mode is changed only when a case needs another height. The cases with 25 rows come
    // first, so this happens once, before the first case with 50.
    if (platform.display.Size().y != c.rows) {
      app.SetScreenMode(c.rows == 50 ? uint16_t{smFont8x8} : uint16_t{0});
      // The expected bounds are counted from a desktop two rows shorter than the screen. If the
      // switch failed, the later comparisons would mean nothing, so the test stops here.
      ASSERT_EQ(Desktop->size.y, c.rows - 2);
    }
    TSeenBox seen;
    std::string top, text;
    platform.Then([&] {
      seen = LookAtBox(TopDialog());
      top = platform.display.Text(20, c.screenTop, 40);
      text = platform.display.Text(23, c.screenTop + 2, 23);
    });
    platform.Key("Esc");
    // This request takes a position in place of an address: the row in the upper part and the
    // column in the low 16 bits. Row 10, column 5 gives 0x000A0005. It must not be followed as a
    // pointer.
    void* where = reinterpret_cast<void*>(static_cast<uintptr_t>(c.cursorRow) << 16 |
                                          static_cast<uintptr_t>(c.cursorColumn));
    EXPECT_EQ(Ask(dlgReplacePrompt, where), cmCancel);
    EXPECT_EQ(seen.bounds, c.bounds);
    EXPECT_EQ(top, "╔═[■]════════ Information ═════════════╗");
    EXPECT_EQ(text, "Replace this occurence?");
  }
}

TEST_F(StandardEditorPromptTest, TheReplaceQuestionAnswersYesNoOrCancel) {
  struct Case {
    const char* what;
    TScript keys;
    uint16_t answer;
  };
  // Buttons with a letter between tildes answer to that letter without Alt. Cancel has none, so it
  // is reached by Tab or through Esc.
  const Case cases[] = {
      {"Enter on the first button", [](THeadless& p) { p.Key("Enter"); }, cmYes},
      {"Y", [](THeadless& p) { p.Type("y"); }, cmYes},
      {"N", [](THeadless& p) { p.Type("n"); }, cmNo},
      {"Tab to No", [](THeadless& p) { p.Key("Tab").Key("Enter"); }, cmNo},
      {"Tab to Cancel", [](THeadless& p) { p.Key("Tab").Key("Tab").Key("Enter"); }, cmCancel},
      {"Esc", [](THeadless& p) { p.Key("Esc"); }, cmCancel},
  };
  // A cursor on row 20, column 0, packed as the request expects it. It lies below the upper box,
  // so the question keeps the same place in all cases.
  void* const row20 = reinterpret_cast<void*>(uintptr_t{20} << 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSeenBox seen;
    platform.Then([&] { seen = LookAtBox(TopDialog()); });
    c.keys(platform);
    EXPECT_EQ(Ask(dlgReplacePrompt, row20), c.answer);
    EXPECT_EQ(seen.title, "Information");
    EXPECT_EQ(seen.text, "Replace this occurence?");
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"~Y~es", "~N~o", "Cancel"}));
  }
}

TEST_F(StandardEditorPromptTest, UnknownRequestsAreCancelledUnseen) {
  std::string name = "/tmp/a.txt";
  struct Case {
    int16_t request;
    void* info;
  };
  // One code just outside the known ones would not be enough: a negative number and the largest
  // 16-bit value show that the code is not used unchecked, and a null argument that it is not
  // followed.
  const Case cases[] = {{13, &name}, {-1, &name}, {0x7FFF, nullptr}};
  // No keys are scripted: anything shown would run the script dry, which Ask reports.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(Ask(c.request, c.info), cmCancel);
  }
  EXPECT_EQ(name, "/tmp/a.txt");
}

}  // namespace
