/*
 * Runs the Find and Replace dialogs on a headless screen with scripted keys, and compares what
 * they show and what they write back to their records. A test queues its keys and screen readings
 * first and then calls Run, which plays them while the dialog is open; readings have to be queued
 * before the key that closes it. The screens and colours are checked first, then the strings and
 * option bits, the 80 character limit and the history lists. History and the command set are
 * global, so the fixture clears or restores them around each test.
 */
#include "editor/search_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/search_request.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/views/commands.h"
#include "platform/views/palette.h"
#include "platform/windows/desktop.h"
#include "tests/support/headless.h"
#include "tests/support/message_box_reader.h"

namespace {

// The plain application on the headless 80 by 25 screen, whose desktop covers
// rows 1 to 23. The command set and the history lists belong to the whole
// platform and are put back after each test.
class SearchDialogsTest : public ::testing::Test {
 protected:
  // Runs after `app` is built, so the saved set is the one the application starts with. TearDown
  // puts it back while `app` is still alive.
  void SetUp() override {
    TView::GetCommands(savedCommands);
    ClearHistory();
  }
  void TearDown() override {
    ClearHistory();
    TView::SetCommands(savedCommands);
  }

  // Runs `dialog` on `record` through the script played so far, which must
  // end exactly with the dialog.
  uint16_t Run(std::unique_ptr<TDialog> dialog, void* record) {
    // The dialog is handed over, so a test has to check its title or data size before this call.
    // The record stays with the caller and is written only when the dialog is accepted.
    const uint16_t answer = app.ExecuteDialog(std::move(dialog), record);
    // Keys left over would be played into the next dialog and make a later case fail instead of
    // this one.
    EXPECT_TRUE(platform.events.Empty()) << "the dialog ended before the script did";
    return answer;
  }
  // Notes the rows `first` to `last` from column `x`, `width` wide, while the
  // dialog runs.
  void NoteRows(std::vector<std::string>& rows, int x, int first, int last, int width) {
    // `rows` is captured by reference and filled when the script gets there, inside Run, so it has
    // to outlive that call. The coordinates are copied, because this function has returned by
    // then.
    platform.Then([&rows, this, x, first, last, width] {
      for (int y = first; y <= last; ++y) rows.push_back(platform.display.Text(x, y, width));
    });
  }
  // The colour of an entry of the gray dialog palette.
  uint8_t DialogColor(int entry) const { return ApplicationPalette(app.appPalette)[31 + entry]; }
  // Declared before `app`, so the headless platform exists when the application is built and
  // outlives it.
  THeadless platform;
  TTestApplication app;
  TCommandSet savedCommands;
};

// Builds the record through Set, which keeps the length byte and the characters in step; a test
// that wants a wrong length byte changes it afterwards.
TSearchRequest FindRecord(const std::string& text, uint16_t options) {
  TSearchRequest record;
  record.text.Set(text);
  record.options = options;
  return record;
}

TReplaceRequest ReplaceRecord(const std::string& search, const std::string& replacement,
                              uint16_t options) {
  TReplaceRequest record;
  record.searchText.Set(search);
  record.replaceText.Set(replacement);
  record.options = options;
  return record;
}

TEST_F(SearchDialogsTest, TheFindDialogIsCentredWithItsControlsAndTheTextToFindFocused) {
  auto dialog = BuildFindDialog();
  EXPECT_EQ(dialog->title, "Find");
  // The dialog copies its controls to and from the record as one run of bytes, so a control added
  // or dropped without its field would shift whatever follows it.
  EXPECT_EQ(dialog->DataSize(), sizeof(TSearchRequest)) << "the record is what the controls carry";
  // The backup bit has no check box; it is set here to show that it does not disturb the two
  // boxes.
  TSearchRequest record = FindRecord("needle", srCaseSensitive | optBackupFiles);
  std::vector<std::string> rows;
  TRect bounds;
  TPoint cursor;
  uint8_t labelHot = 0, labelText = 0, caseHot = 0, caseText = 0, okHot = 0;
  // 38 by 12 on the 80 by 23 desktop: at desktop (21,5), screen rows 6 to 17.
  NoteRows(rows, 21, 6, 17, 38);
  platform.Then([&] {
    // If no dialog is on top, `bounds` stays as it was made and the comparison below fails,
    // instead of the test crashing on a null pointer.
    if (TopDialog()) bounds = TopDialog()->GetBounds();
    // The input's text starts 4 cells into the dialog, at column 25, so after the 6 letters of
    // "needle" the cursor stands at 31.
    cursor = platform.display.Cursor().where;
    // Dialog cell (3,2) is the T of the label: 21 + 3 = 24 across, 6 + 2 = 8 down. The cell to its
    // right carries the label's ordinary colour. The check box and button cells are found in the
    // same way.
    labelHot = platform.AttrAt(24, 8);
    labelText = platform.AttrAt(25, 8);
    caseHot = platform.AttrAt(29, 11);
    caseText = platform.AttrAt(30, 11);
    okHot = platform.AttrAt(39, 15);
  });
  platform.Key("Esc");
  EXPECT_EQ(Run(std::move(dialog), &record), cmCancel);
  // Centred: (80 - 38) / 2 = 21 across and (23 - 12) / 2 = 5 down, both rounded down. The right
  // and bottom edges are one past the last cell.
  EXPECT_EQ(bounds, TRect(21, 5, 59, 17));
  // clang-format off
  const std::vector<std::string> expected = {
      "╔═[■]═══════════ Find ═══════════════╗",
      "║                                    ║",
      "║  Text to find                      ║",
      "║   needle                      ▐↓▌  ║",
      "║                                    ║",
      "║   [X] Case sensitive               ║",
      "║   [ ] Whole words only             ║",
      "║                                    ║",
      "║                                    ║",
      "║                OK    ▄   Cancel  ▄ ║",
      "║              ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀ ║",
      "╚════════════════════════════════════╝",
  };
  // clang-format on
  EXPECT_EQ(rows, expected);
  // The text to find has the focus, its cursor after the text.
  EXPECT_EQ(cursor, (TPoint{31, 9}));
  EXPECT_EQ(labelHot, DialogColor(9));
  EXPECT_EQ(labelText, DialogColor(8)) << "the label of the focused line is lit";
  EXPECT_EQ(caseHot, DialogColor(18));
  EXPECT_EQ(caseText, DialogColor(16));
  EXPECT_EQ(okHot, DialogColor(14)) << "OK is the default button";
}

TEST_F(SearchDialogsTest, TheReplaceDialogIsCentredWithItsControlsAndTheTextToFindFocused) {
  auto dialog = BuildReplaceDialog();
  EXPECT_EQ(dialog->title, "Replace");
  EXPECT_EQ(dialog->DataSize(), sizeof(TReplaceRequest)) << "the record is what the controls carry";
  // Of the four boxes, the first and third are set and the others clear, so two boxes with swapped
  // bits would show in the picture.
  TReplaceRequest record = ReplaceRecord(
      "old", "new", srCaseSensitive | srPromptOnReplace | srDoReplace | optBackupFiles);
  std::vector<std::string> rows;
  TRect bounds;
  TPoint cursor;
  std::vector<uint8_t> hot, plain;
  // 40 by 16 on the 80 by 23 desktop: at desktop (20,3), screen rows 4 to 19.
  NoteRows(rows, 20, 4, 19, 40);
  platform.Then([&] {
    if (TopDialog()) bounds = TopDialog()->GetBounds();
    cursor = platform.display.Cursor().where;
    // T of the lit label, N of the other, then C, W, P, R of the check boxes.
    const TPoint hotCells[] = {{23, 6}, {23, 9}, {28, 12}, {28, 13}, {28, 14}, {28, 15}};
    // Each hot letter is followed by an ordinary letter of the same label, so x + 1 gives the
    // colour to compare it with.
    for (TPoint p : hotCells) {
      hot.push_back(platform.AttrAt(p.x, p.y));
      plain.push_back(platform.AttrAt(p.x + 1, p.y));
    }
  });
  platform.Key("Esc");
  EXPECT_EQ(Run(std::move(dialog), &record), cmCancel);
  EXPECT_EQ(bounds, TRect(20, 3, 60, 19));
  // clang-format off
  const std::vector<std::string> expected = {
      "╔═[■]══════════ Replace ═══════════════╗",
      "║                                      ║",
      "║  Text to find                        ║",
      "║   old                           ▐↓▌  ║",
      "║                                      ║",
      "║  New text                            ║",
      "║   new                           ▐↓▌  ║",
      "║                                      ║",
      "║   [X] Case sensitive                 ║",
      "║   [ ] Whole words only               ║",
      "║   [X] Prompt on replace              ║",
      "║   [ ] Replace all                    ║",
      "║                                      ║",
      "║                   OK    ▄  Cancel  ▄ ║",
      "║                 ▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀ ║",
      "╚══════════════════════════════════════╝",
  };
  // clang-format on
  EXPECT_EQ(rows, expected);
  // Column 20 + 4, plus the 3 letters of "old".
  EXPECT_EQ(cursor, (TPoint{27, 7}));
  EXPECT_EQ(hot, (std::vector<uint8_t>{DialogColor(9), DialogColor(9), DialogColor(18),
                                       DialogColor(18), DialogColor(18), DialogColor(18)}));
  // The plain cells tell the two labels apart: 8 for the focused line, 7 for the other. Their hot
  // letters have the same colour in both states.
  EXPECT_EQ(plain, (std::vector<uint8_t>{DialogColor(8), DialogColor(7), DialogColor(16),
                                         DialogColor(16), DialogColor(16), DialogColor(16)}));
}

// Both directions of the Find dialog's record: the string and option word
// shown, and what comes back. The word carries bits the dialog does not show
// (prompt, replace all, the kind of the last request, backups), which come
// back as they went in.
TEST_F(SearchDialogsTest, TheFindRecordComesBackEditedAndOnlyTheShownBitsChange) {
  struct Case {
    const char* what;
    uint16_t options;
    // Queues the keys on the platform and returns at once; they are played later, inside Run.
    TScript keys;
    uint16_t answer;
    std::string text;
    uint16_t optionsAfter;
  };
  // Together these bits are 0x011C. The two shown ones are 0x0001 for case and 0x0002 for whole
  // words, so "both" goes from 0x011D to 0x011C and then to 0x011E.
  const uint16_t hidden = srPromptOnReplace | srReplaceAll | srDoReplace | optBackupFiles;
  const uint16_t start = hidden | srCaseSensitive;  // 0x011D
  const Case cases[] = {
      {"Enter keeps everything", start, [](THeadless& p) { p.Key("Enter"); }, cmOK, "needle",
       0x011D},
      {"OK by its letter", start, [](THeadless& p) { p.Key("Alt+K"); }, cmOK, "needle", 0x011D},
      {"typing replaces the selected text", start, [](THeadless& p) { p.Type("cat").Key("Enter"); },
       cmOK, "cat", 0x011D},
      {"End, then typing appends", start, [](THeadless& p) { p.Key("End").Type("s").Key("Enter"); },
       cmOK, "needles", 0x011D},
      {"Alt+C clears the case bit", start, [](THeadless& p) { p.Key("Alt+C").Key("Enter"); }, cmOK,
       "needle", 0x011C},
      {"Alt+W sets the whole-words bit", start, [](THeadless& p) { p.Key("Alt+W").Key("Enter"); },
       cmOK, "needle", 0x011F},
      {"both", start, [](THeadless& p) { p.Key("Alt+C").Key("Alt+W").Key("Enter"); }, cmOK,
       "needle", 0x011E},
      {"Space on the boxes toggles the first", start,
       [](THeadless& p) { p.Key("Tab").Key("Space").Key("Enter"); }, cmOK, "needle", 0x011C},
      {"Down, then Space toggles the second", start,
       [](THeadless& p) { p.Key("Tab").Key("Down").Key("Space").Key("Enter"); }, cmOK, "needle",
       0x011F},
      {"every bit set, one cleared", 0xFFFF, [](THeadless& p) { p.Key("Alt+W").Key("Enter"); },
       cmOK, "needle", 0xFFFD},
      {"no bit set, one set", 0x0000, [](THeadless& p) { p.Key("Alt+C").Key("Enter"); }, cmOK,
       "needle", 0x0001},
      {"Esc after changes gives nothing back", start,
       [](THeadless& p) { p.Type("cat").Key("Alt+C").Key("Alt+W").Key("Esc"); }, cmCancel, "needle",
       0x011D},
      // Cancel is at dialog (26,9): screen (47,15).
      {"a click on Cancel", start, [](THeadless& p) { p.Type("cat").Click(50, 15); }, cmCancel,
       "needle", 0x011D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new record for each case, since an accepted dialog changes it.
    TSearchRequest record = FindRecord("needle", c.options);
    c.keys(platform);
    EXPECT_EQ(Run(BuildFindDialog(), &record), c.answer);
    // On Cancel the record must still hold "needle", even though "cat" was typed into the control:
    // the controls are not copied back then.
    EXPECT_EQ(record.text.Get(), c.text);
    // The braces make a plain uint16_t copy, so EXPECT_EQ binds its reference to that copy and not
    // to the record's field.
    EXPECT_EQ(uint16_t{record.options}, c.optionsAfter);
  }
}

TEST_F(SearchDialogsTest, TheReplaceRecordComesBackEditedAndOnlyTheShownBitsChange) {
  struct Case {
    const char* what;
    uint16_t options;
    TScript keys;
    uint16_t answer;
    std::string search;
    std::string replacement;
    uint16_t optionsAfter;
  };
  // Two bits fewer than in the Find test, because prompt and replace all have boxes here: 0x0004
  // and 0x0008. Turning over all four boxes takes 0x0115 to 0x011A, with 0x0110 untouched.
  const uint16_t hidden = srDoReplace | optBackupFiles;
  const uint16_t start = hidden | srCaseSensitive | srPromptOnReplace;  // 0x0115
  const Case cases[] = {
      {"Enter keeps everything", start, [](THeadless& p) { p.Key("Enter"); }, cmOK, "old", "new",
       0x0115},
      {"typing goes to the text to find", start, [](THeadless& p) { p.Type("cat").Key("Enter"); },
       cmOK, "cat", "new", 0x0115},
      {"Alt+N goes to the new text", start,
       [](THeadless& p) { p.Key("Alt+N").Type("dog").Key("Enter"); }, cmOK, "old", "dog", 0x0115},
      {"Tab goes to the new text", start,
       [](THeadless& p) { p.Key("Tab").Type("dog").Key("Enter"); }, cmOK, "old", "dog", 0x0115},
      {"Alt+T comes back", start,
       [](THeadless& p) { p.Key("Alt+N").Type("dog").Key("Alt+T").Type("cat").Key("Enter"); }, cmOK,
       "cat", "dog", 0x0115},
      {"Alt+C", start, [](THeadless& p) { p.Key("Alt+C").Key("Enter"); }, cmOK, "old", "new",
       0x0114},
      {"Alt+W", start, [](THeadless& p) { p.Key("Alt+W").Key("Enter"); }, cmOK, "old", "new",
       0x0117},
      {"Alt+P clears the prompt", start, [](THeadless& p) { p.Key("Alt+P").Key("Enter"); }, cmOK,
       "old", "new", 0x0111},
      {"Alt+R sets replace all", start, [](THeadless& p) { p.Key("Alt+R").Key("Enter"); }, cmOK,
       "old", "new", 0x011D},
      {"all four", start,
       [](THeadless& p) { p.Key("Alt+C").Key("Alt+W").Key("Alt+P").Key("Alt+R").Key("Alt+K"); },
       cmOK, "old", "new", 0x011A},
      {"the fourth box by the arrows", start,
       [](THeadless& p) {
         // Two Tabs pass the new text and reach the boxes as a group, with the first one current;
         // three Downs then lead to the fourth, and Space sets 0x0008.
         p.Key("Tab").Key("Tab").Key("Down").Key("Down").Key("Down").Key("Space").Key("Enter");
       },
       cmOK, "old", "new", 0x011D},
      {"every bit set, two cleared", 0xFFFF,
       [](THeadless& p) { p.Key("Alt+P").Key("Alt+R").Key("Enter"); }, cmOK, "old", "new", 0xFFF3},
      {"Esc after changes gives nothing back", start,
       [](THeadless& p) { p.Type("cat").Key("Alt+N").Type("dog").Key("Alt+R").Key("Esc"); },
       cmCancel, "old", "new", 0x0115},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TReplaceRequest record = ReplaceRecord("old", "new", c.options);
    c.keys(platform);
    EXPECT_EQ(Run(BuildReplaceDialog(), &record), c.answer);
    EXPECT_EQ(record.searchText.Get(), c.search);
    // Checked next to the search string in each case, so text that went to the wrong line shows up
    // as two failures.
    EXPECT_EQ(record.replaceText.Get(), c.replacement);
    EXPECT_EQ(uint16_t{record.options}, c.optionsAfter);
  }
}

// The strings hold up to 80 characters, any byte values; what the user types
// beyond 80 is refused, and a record whose length byte claims more is cut.
TEST_F(SearchDialogsTest, StringsKeepEightyCharactersOfAnyByte) {
  // Two different halves, so that a string cut short, shifted or started in the middle does not
  // compare equal.
  const std::string eighty = std::string(40, 'a') + std::string(40, 'b');
  const std::string high = "caf\x82 \x8E\xE1\xFF";
  struct Case {
    const char* what;
    std::string shown;
    TScript keys;
    std::string back;
  };
  const Case cases[] = {
      {"80 characters go both ways", eighty, [](THeadless& p) { p.Key("Enter"); }, eighty},
      {"typing stops at 80", "", [](THeadless& p) { p.Type(std::string(85, 'x')).Key("Enter"); },
       std::string(80, 'x')},
      {"a full line takes no more", eighty,
       [](THeadless& p) { p.Key("End").Type("c").Key("Enter"); }, eighty},
      {"bytes above 127 go both ways", high, [](THeadless& p) { p.Key("Enter"); }, high},
      {"bytes above 127 typed", "",
       [](THeadless& p) { p.Key(0x82).Key(0x8E).Key(0xE1).Key("Enter"); }, "\x82\x8E\xE1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSearchRequest find = FindRecord(c.shown, 0);
    c.keys(platform);
    EXPECT_EQ(Run(BuildFindDialog(), &find), cmOK);
    EXPECT_EQ(find.text.Get(), c.back);
    // Runs the same case on both lines of the Replace dialog. The line not under test holds "x",
    // so a mix-up of the two fields is seen.
    for (bool newText : {false, true}) {
      TReplaceRequest replace = ReplaceRecord(newText ? "x" : c.shown, newText ? c.shown : "x", 0);
      // The dialog opens on the text to find, so for the second line the focus has to move before
      // the case's keys are queued.
      if (newText) platform.Key("Alt+N");
      c.keys(platform);
      EXPECT_EQ(Run(BuildReplaceDialog(), &replace), cmOK);
      EXPECT_EQ((newText ? replace.replaceText : replace.searchText).Get(), c.back);
    }
  }
  // A length byte above 80 shows and gives back the 80 characters there are.
  TSearchRequest claimed = FindRecord(eighty, 0);
  // Changed after Set, so only the length is wrong: it claims 200 characters where 80 are stored.
  // Trusting it would read 120 bytes past the string.
  claimed.text.bytes[0] = 200;
  std::string line;
  platform.Then([&] {
    // Looks at the focused control while the dialog is open. If that is not an input line, `line`
    // stays empty and the comparison below fails.
    if (auto* input = dynamic_cast<TInputLine*>(TopDialog() ? TopDialog()->current : nullptr))
      line = input->data;
  });
  platform.Key("Enter");
  EXPECT_EQ(Run(BuildFindDialog(), &claimed), cmOK);
  EXPECT_EQ(line, eighty);
  // The length is written anew from the 80 characters in the control; the 200 does not come back.
  EXPECT_EQ(claimed.text.bytes[0], 80);
  EXPECT_EQ(claimed.text.Get(), eighty);
}

// History list 10 holds the search strings of both dialogs, list 11 the
// replacement strings; Down in a text line opens its list, Enter takes the
// entry.
TEST_F(SearchDialogsTest, SearchStringsShareOneHistoryAndReplacementsHaveTheirOwn) {
  TSearchRequest find = FindRecord("", 0);
  // Enter accepts the dialog, and that is what puts the typed string into the history.
  platform.Type("alpha").Key("Enter");
  ASSERT_EQ(Run(BuildFindDialog(), &find), cmOK);
  EXPECT_EQ(HistoryStr(10, 0), "alpha");

  TReplaceRequest replace = ReplaceRecord("", "", 0);
  // Down opens the list and the first Enter takes its entry, leaving the dialog open; the last
  // Enter accepts the dialog.
  platform.Key("Down").Key("Enter").Key("Alt+N").Type("beta").Key("Enter");
  ASSERT_EQ(Run(BuildReplaceDialog(), &replace), cmOK);
  EXPECT_EQ(replace.searchText.Get(), "alpha") << "the Find dialog's string, from list 10";
  EXPECT_EQ(replace.replaceText.Get(), "beta");
  // "alpha" was accepted a second time here, but the list must not hold it twice.
  EXPECT_EQ(HistoryCount(10), 1);
  EXPECT_EQ(HistoryStr(11, 0), "beta");
  EXPECT_EQ(HistoryCount(11), 1);

  // Empty strings again, so that whatever comes back must have been taken from a list.
  replace = ReplaceRecord("", "", 0);
  // The new text is filled first and the text to find second, so the result does not depend on the
  // order in which the lists are opened.
  platform.Key("Alt+N").Key("Down").Key("Enter").Key("Alt+T").Key("Down").Key("Enter").Key("Enter");
  ASSERT_EQ(Run(BuildReplaceDialog(), &replace), cmOK);
  EXPECT_EQ(replace.searchText.Get(), "alpha");
  EXPECT_EQ(replace.replaceText.Get(), "beta") << "from list 11";

  find = FindRecord("", 0);
  // After two Replace dialogs, list 10 must still offer "alpha" as the entry that Enter takes.
  platform.Key("Down").Key("Enter").Key("Enter");
  ASSERT_EQ(Run(BuildFindDialog(), &find), cmOK);
  EXPECT_EQ(find.text.Get(), "alpha") << "never a replacement string";
}

}  // namespace
