/*
 * Tests the input line's editing, pasting, scrolling, colours, mouse handling and validators,
 * mostly by playing scripted input into a small dialog. A test fills a length-prefixed record and
 * queues keys and snapshot lambdas, which Run then plays; Enter presses the default OK button,
 * which copies the line back into the record, while Esc leaves the record alone. The line's text
 * is selected on entry, so typing replaces it unless a key or click has moved the cursor first.
 * Maximum lengths count bytes of UTF-8, but screen positions count cells.
 */
#include "platform/dialogs/button.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/picture_validator.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

using InputLinesTest = DialogsTest;

// A dialog at desktop (10,5)-(50,15) with one input line of `width` cells at
// dialog (3,2), screen (13,8), and a default OK button.
struct LineDialog {
  // `maxLen` counts bytes and `width` cells, two of which are kept for the scroll arrows. The
  // input line ends up with the focus, so a script can type at once. Run has to take the dialog,
  // after which neither pointer may be used.
  LineDialog(int maxLen, int width = 22) {
    dialog = new TDialog(TRect(10, 5, 50, 15), "Edit");
    input = dialog->Adopt(std::make_unique<TInputLine>(TRect(3, 2, 3 + width, 3), maxLen));
    dialog->Insert(std::make_unique<TButton>(TRect(14, 6, 24, 8), "O~K~", cmOK, bfDefault));
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  TInputLine* input;
};

// Screen cell of the line's left arrow column: 10 + 3 across, 1 + 5 + 2 down, the 1 being the
// desktop's first row. Text begins one cell further right.
constexpr int kLineX = 13, kLineY = 8;

TEST_F(InputLinesTest, EditingKeysChangeTheTextAsExpected) {
  struct Case {
    const char* name;
    const char* initial;
    int maxLen;
    TScript keys;
    const char* result;
  };
  const Case cases[] = {
      {"typing replaces the text selected on entry", "old", 20, [](THeadless& p) { p.Type("new"); },
       "new"},
      {"End keeps the text and appends", "old", 20, [](THeadless& p) { p.Key("End").Type("er"); },
       "older"},
      {"Home inserts at the start", "cat", 20, [](THeadless& p) { p.Key("Home").Type("s"); },
       "scat"},
      {"Left moves one back", "ac", 20, [](THeadless& p) { p.Key("End").Key("Left").Type("b"); },
       "abc"},
      {"Right moves one on", "ac", 20, [](THeadless& p) { p.Key("Home").Key("Right").Type("b"); },
       "abc"},
      {"Backspace removes the character before", "abc", 20,
       [](THeadless& p) { p.Key("End").Key("Backspace"); }, "ab"},
      {"Backspace at the start does nothing", "abc", 20,
       [](THeadless& p) { p.Key("Home").Key("Backspace"); }, "abc"},
      {"Del removes the character under the cursor", "abc", 20,
       [](THeadless& p) { p.Key("Home").Key("Del"); }, "bc"},
      {"Del on the whole selection empties", "abc", 20, [](THeadless& p) { p.Key("Del"); }, ""},
      {"Ins switches to overwriting", "abc", 20,
       [](THeadless& p) { p.Key("Home").Key("Ins").Type("XY"); }, "XYc"},
      {"Ins twice inserts again", "abc", 20,
       [](THeadless& p) { p.Key("Home").Key("Ins").Key("Ins").Type("X"); }, "Xabc"},
      {"typing stops at the maximum length", "", 5, [](THeadless& p) { p.Type("abcdefgh"); },
       "abcde"},
      {"overwriting works on a full line", "abcde", 5,
       [](THeadless& p) { p.Key("Home").Key("Ins").Type("X"); }, "Xbcde"},
      {"Shift+Left selects backwards, typing replaces", "abcd", 20,
       [](THeadless& p) { p.Key("End").Key("Shift+Left").Key("Shift+Left").Type("X"); }, "abX"},
      {"Shift+Home selects to the start", "abcd", 20,
       [](THeadless& p) { p.Key("End").Key("Left").Key("Shift+Home").Key("Del"); }, "d"},
      {"Ctrl+Y clears the line", "abcd", 20,
       [](THeadless& p) { p.Key("End").Key("Ctrl+Y").Type("z"); }, "z"},
      {"Ctrl+Left goes back a word", "one two", 20,
       [](THeadless& p) { p.Key("End").Key("Ctrl+Left").Type("X"); }, "one Xtwo"},
      {"Ctrl+Right goes on a word", "one two", 20,
       [](THeadless& p) { p.Key("Home").Key("Ctrl+Right").Type("X"); }, "one Xtwo"},
      {"high code-page bytes are typed", "", 20, [](THeadless& p) { p.Key(0x84); }, "\x84"},
      {"control keys are not typed", "", 20,
       [](THeadless& p) { p.Key(kbCtrlB).Key(kbTab).Key(kbShiftTab); }, ""},
      {"a character past ASCII is typed as UTF-8", "", 20,
       [](THeadless& p) { p.Type("caf\xC3\xA9.txt"); }, "caf\xC3\xA9.txt"},
      {"Left steps over a whole character", "", 20,
       [](THeadless& p) { p.Type("a\xE6\x97\xA5").Key("Left").Type("b"); }, "ab\xE6\x97\xA5"},
      {"Right steps over a whole character", "\xF0\x9F\x98\x80z", 20,
       [](THeadless& p) { p.Key("Home").Key("Right").Type("y"); }, "\xF0\x9F\x98\x80yz"},
      {"Backspace removes a whole character", "x\xC3\xA9", 20,
       [](THeadless& p) { p.Key("End").Key("Backspace"); }, "x"},
      {"Del removes a whole character", "\xE6\x97\xA5x", 20,
       [](THeadless& p) { p.Key("Home").Key("Del"); }, "x"},
      {"overwriting replaces a whole character", "\xE6\x97\xA5x", 20,
       [](THeadless& p) { p.Key("Home").Key("Ins").Type("a"); }, "ax"},
      {"a character that does not fit whole is not typed", "", 5,
       [](THeadless& p) {
         // The first three-byte character brings "ab" to 5 bytes, the maximum. The second has no
         // room and must be dropped whole rather than leave stray bytes, and c finds the line
         // full.
         p.Type(
             "ab\xE6\x97\xA5\xE6\x97\xA5"
             "c");
       },
       "ab\xE6\x97\xA5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineDialog d(c.maxLen);
    // The record is sized by maxLen and StringRecord copies the text whole, so a case's initial
    // text may have at most maxLen bytes.
    std::vector<uint8_t> record = StringRecord(c.initial, static_cast<size_t>(c.maxLen));
    c.keys(platform);
    platform.Key("Enter");
    EXPECT_EQ(Run(d.dialog, record.data()), cmOK);
    EXPECT_EQ(RecordString(record.data()), c.result);
    EXPECT_EQ(record.size(), static_cast<size_t>(c.maxLen) + 1);
  }
}

// A paste arrives as a command, yet has to obey the rules for typed text: it replaces the
// selection, stops at the maximum length and passes the validator. Unlike typing, it ends at the
// first CR or LF, and what follows is dropped.
TEST_F(InputLinesTest, APasteTypesItsFirstLineWithoutTheBreak) {
  struct Case {
    const char* name;
    const char* initial;
    int maxLen;
    TScript keys;
    TPastedText paste;
    bool digitsOnly;
    const char* result;
  };
  // clang-format off
  const Case cases[] = {
      {"the first line replaces the selected text", "old", 20, [](THeadless&) {},
       {"new text\nsecond line", false}, false, "new text"},
      {"a CR ends the line too", "", 20, [](THeadless&) {}, {"a\r\nb", false}, false, "a"},
      {"at the cursor", "ac", 20, [](THeadless& p) { p.Key("End").Key("Left"); }, {"b", false},
       false, "abc"},
      {"UTF-8 as it is, bytes of no character dropped", "", 20, [](THeadless&) {},
       {"gr\xc3\xbc\xc3\x9f\xe4\xb8\xad\xff!", false}, false, "gr\xc3\xbc\xc3\x9f\xe4\xb8\xad!"},
      {"a character that does not fit whole is left out", "", 5, [](THeadless&) {},
       {"abcd\xe6\x97\xa5", false}, false, "abcd"},
      {"control bytes left out", "", 20, [](THeadless&) {}, {"a\tb\x01\x1b" "c", false}, false,
       "abc"},
      {"cut at the maximum length", "", 5, [](THeadless&) {}, {"abcdefgh", false}, false, "abcde"},
      {"the validator checks every character", "", 20, [](THeadless&) {}, {"1a2b3", false}, true,
       "123"},
      {"a paste too long for an editor still gives its first line", "", 20, [](THeadless&) {},
       {"abc\nmore", true}, false, "abc"},
      {"a button ignores it", "old", 20, [](THeadless& p) { p.Key("Tab"); }, {"x", false}, false,
       "old"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineDialog d(c.maxLen);
    if (c.digitsOnly) d.input->SetValidator(new TFilterValidator("0123456789"));
    std::vector<uint8_t> record = StringRecord(c.initial, static_cast<size_t>(c.maxLen));
    // The keys come before the paste, to place the cursor or, with Tab, to move the focus to the
    // button.
    c.keys(platform);
    // The command is queued with a pointer, so this copy has to stay alive until Run has played
    // it.
    TPastedText paste = c.paste;
    platform.Command(cmPastedText, &paste);
    platform.Key("Enter");
    EXPECT_EQ(Run(d.dialog, record.data()), cmOK);
    EXPECT_EQ(RecordString(record.data()), c.result);
  }
}

TEST_F(InputLinesTest, TheDataRecordIsALengthByteAndMaxLenBytes) {
  TInputLine line(TRect(0, 0, 10, 1), 8);
  EXPECT_EQ(line.DataSize(), 9);
  std::vector<uint8_t> in = StringRecord("abcdefgh", 8);
  line.SetData(in.data());
  EXPECT_EQ(line.data, "abcdefgh");
  // Filled with a value other than zero, so that the zeros expected after "xy" prove GetData
  // writes the whole record and not just the text.
  std::vector<uint8_t> out(9, 0xEE);
  line.data = "xy";
  line.GetData(out.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 'x', 'y', 0, 0, 0, 0, 0, 0}));
  // A length byte beyond the maximum is cut to it, never read past the record.
  std::vector<uint8_t> bad(9, 'q');
  // 200 claims far more than the 8 bytes that follow; eight q's must come out.
  bad[0] = 200;
  line.SetData(bad.data());
  EXPECT_EQ(line.data, std::string(8, 'q'));
}

TEST_F(InputLinesTest, LongTextScrollsWithArrowsShowingHiddenText) {
  LineDialog d(40, 10);  // 8 cells of text between the arrow columns
  std::vector<uint8_t> record = StringRecord("", 40);
  std::string shown, atStart;
  int cursorX = -1;
  // Sixteen letters in 8 cells hide the first 8. The cursor stands after p, at column 1 + 16 - 8 =
  // 9, counted from the left arrow column.
  platform.Type("abcdefghijklmnop").Then([&] {
    shown = Text(kLineX, kLineY, 10);
    cursorX = platform.display.Cursor().where.x;
  });
  // Home scrolls back to a: the left arrow goes and the right one appears, since i to p are now
  // hidden.
  platform.Key("Home").Then([&] { atStart = Text(kLineX, kLineY, 10); }).Key("Enter");
  Run(d.dialog, record.data());
  EXPECT_EQ(shown, Glyphs("\x11") + "ijklmnop ");
  EXPECT_EQ(cursorX, kLineX + 9);
  EXPECT_EQ(atStart, " abcdefgh" + Glyphs("\x10"));
  EXPECT_EQ(RecordString(record.data()), "abcdefghijklmnop");
}

// UTF-8 text is shown a character a cell, or two for a wide one, and
// scrolls and places the cursor by cells.
TEST_F(InputLinesTest, Utf8TextShowsAsItselfAndScrollsByCells) {
  LineDialog d(40, 10);  // 8 cells of text between the arrow columns
  std::vector<uint8_t> record = StringRecord("", 40);
  std::string typed, scrolled;
  int cursorX = -1;
  // Eight characters in nine bytes: the cursor stops at column 1 + 8 = 9 without scrolling, which
  // a count of bytes would get wrong.
  platform.Type("caf\xC3\xA9.txt").Then([&] {
    typed = Text(kLineX, kLineY, 10);
    cursorX = platform.display.Cursor().where.x;
  });
  // The two wide characters add 4 cells to the 8, so at the end the line is scrolled by 4 and they
  // are hidden exactly, with no half of one left in view.
  platform.Key("Home").Type("\xE6\x97\xA5\xE6\x9C\xAC").Key("End").Then([&] {
    scrolled = Text(kLineX, kLineY, 10);
  });
  platform.Key("Enter");
  Run(d.dialog, record.data());
  EXPECT_EQ(typed, " caf\xC3\xA9.txt ");
  EXPECT_EQ(cursorX, kLineX + 9);
  EXPECT_EQ(scrolled, Glyphs("\x11") + "caf\xC3\xA9.txt ");
  EXPECT_EQ(RecordString(record.data()),
            "\xE6\x97\xA5\xE6\x9C\xAC"
            "caf\xC3\xA9.txt");
}

TEST_F(InputLinesTest, SelectionAndFocusAreShownInTheirColours) {
  LineDialog d(20);
  std::vector<uint8_t> record = StringRecord("abc", 20);
  uint8_t selected = 0, afterEnd = 0, unfocused = 0;
  platform.Then([&] {
    // The text abc fills cells 1 to 3, so cell 1 is inside the selection and cell 5 is beyond the
    // text.
    selected = Attr(kLineX + 1, kLineY);
    afterEnd = Attr(kLineX + 5, kLineY);
  });
  // Without the focus the selection is not highlighted, and the letter has the same colour as the
  // rest of the line.
  platform.Key("Tab").Then([&] { unfocused = Attr(kLineX + 1, kLineY); }).Key("Esc");
  Run(d.dialog, record.data());
  EXPECT_EQ(selected, DialogColor(20));
  EXPECT_EQ(afterEnd, DialogColor(19));
  EXPECT_EQ(unfocused, DialogColor(19));
}

TEST_F(InputLinesTest, AClickPlacesTheCursorAndADragSelects) {
  LineDialog d(20);
  std::vector<uint8_t> record = StringRecord("abcdef", 20);
  // Text starts at cell 1, so cell 3 holds c. The click also drops the selection made on entry;
  // otherwise X would replace the whole text. The line is now abXcdef.
  platform.Click(kLineX + 3, kLineY).Type("X");                     // cursor before "c"
  // The drag ends on the cell of X, which puts the cursor before it and leaves just a and b
  // selected.
  platform.Drag(kLineX + 1, kLineY, kLineX + 3, kLineY).Type("Y");  // selects "ab", replaced
  platform.Key("Enter");
  Run(d.dialog, record.data());
  EXPECT_EQ(RecordString(record.data()), "YXcdef");
}

// A refused character is dropped and those after it still go in. With "##-##" and "1x2345", x is
// refused, the "-" is filled in between 2 and 3, and 5 finds the picture full.
TEST_F(InputLinesTest, AValidatorChecksEveryChangeWhileTyping) {
  struct Case {
    const char* name;
    TValidator* validator;
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"a filter drops characters outside its set", new TFilterValidator("0123456789"), "1a2b3",
       "123"},
      {"a picture fills in its literals", new TPXPictureValidator("##-##", true), "1234", "12-34"},
      {"a picture refuses what cannot fit", new TPXPictureValidator("##-##", true), "1x2345",
       "12-34"},
      {"a picture makes letters upper-case", new TPXPictureValidator("&&#", false), "ab1", "AB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineDialog d(20);
    d.input->SetValidator(c.validator);
    std::vector<uint8_t> record = StringRecord("", 20);
    platform.Type(c.typed).Key("Enter");
    EXPECT_EQ(Run(d.dialog, record.data()), cmOK);
    EXPECT_EQ(RecordString(record.data()), c.result);
  }
}

// The typed text did replace "keep" in the line; what is checked is that cancelling does not copy
// it out.
TEST_F(InputLinesTest, EscLeavesTheCallersDataAlone) {
  LineDialog d(20);
  std::vector<uint8_t> record = StringRecord("keep", 20);
  platform.Type("changed").Key("Esc");
  EXPECT_EQ(Run(d.dialog, record.data()), cmCancel);
  EXPECT_EQ(RecordString(record.data()), "keep");
}

}  // namespace
