/*
 * Checks the message boxes' titles, layout, answers and text, and the formatting function behind
 * that text. MessageBox and MessageBoxRect return only when the box is closed, so each test that
 * shows one queues its input first, with a Then callback that calls Look while the box is still
 * open. The returned command and the recorded TSeenBox are compared afterwards. FormatStr is
 * tested directly, with no screen or fixture.
 */
#include "platform/dialogs/button.h"
#include "platform/dialogs/static_text.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

using MessageBoxesTest = DialogsTest;

// The running message box, with its text where every box keeps it.
TSeenBox Look() {
  // With no dialog open, shown stays false and the bounds are not checked. For a 40 by 9 box the
  // text must fill TRect(3, 2, 38, 6), which is 35 columns by 4 rows, ending just above the
  // buttons.
  TSeenBox seen = LookAtBox(TopDialog());
  if (seen.shown) {
    const TPoint size{static_cast<int16_t>(seen.bounds.b.x - seen.bounds.a.x),
                      static_cast<int16_t>(seen.bounds.b.y - seen.bounds.a.y)};
    EXPECT_EQ(seen.textBounds, TRect(3, 2, size.x - 2, size.y - 3));
  }
  return seen;
}

TEST_F(MessageBoxesTest, KindsGiveTheirTitlesAndTheBoxIsCentredOnTheDesktop) {
  struct Case {
    uint16_t kind;
    const char* title;
  };
  const Case cases[] = {{mfWarning, "Warning"},
                        {mfError, "Error"},
                        {mfInformation, "Information"},
                        {mfConfirmation, "Confirm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TSeenBox seen;
    platform.Then([&] { seen = Look(); }).Key("Esc");
    // Esc answers cmCancel even though the box has only an OK button.
    EXPECT_EQ(MessageBox("Hello", {}, c.kind | mfOKButton), cmCancel);
    EXPECT_EQ(seen.title, c.title);
    // The desktop is 80 by 23: (80 - 40) / 2 = 20, (23 - 9) / 2 = 7.
    EXPECT_EQ(seen.bounds, TRect(20, 7, 60, 16));
  }
}

TEST_F(MessageBoxesTest, ButtonsAreCentredSideBySideOnTheLastRowsInTheirOrder) {
  struct Case {
    uint16_t options;
    std::vector<std::string> titles;
    std::vector<int> lefts;
  };
  // Buttons are 10 wide with 2 columns between them. Three take 34 of the 40 columns, so they
  // start at (40 - 34) / 2 = 3, then 15 and 27; two take 22 and start at 9. The last case shows
  // that the order is fixed and does not depend on how the flags are combined.
  const Case cases[] = {
      {mfOKButton, {"O~K~"}, {15}},
      {mfOKCancel, {"O~K~", "Cancel"}, {9, 21}},
      {mfYesNoCancel, {"~Y~es", "~N~o", "Cancel"}, {3, 15, 27}},
      {mfCancelButton | mfYesButton, {"~Y~es", "Cancel"}, {9, 21}},
  };
  for (const Case& c : cases) {
    TSeenBox seen;
    platform.Then([&] { seen = Look(); }).Key("Esc");
    MessageBox("Question?", {}, mfConfirmation | c.options);
    EXPECT_EQ(seen.buttons, c.titles);
    // Must stop the test on a mismatch, because the loop below indexes buttonBounds by the
    // expected count.
    ASSERT_EQ(seen.buttonBounds.size(), c.lefts.size());
    for (size_t i = 0; i < c.lefts.size(); ++i) {
      // The box is 9 rows high, so the buttons start at row 9 - 3 = 6.
      EXPECT_EQ(seen.buttonBounds[i], TRect(c.lefts[i], 6, c.lefts[i] + 10, 8));
    }
    EXPECT_EQ(seen.focused, c.titles.front());
    EXPECT_EQ(seen.defaultButton, c.titles.front());
  }
}

TEST_F(MessageBoxesTest, TheAnswerIsTheCommandOfTheButtonPressed) {
  struct Case {
    const char* name;
    TScript keys;
    uint16_t answer;
  };
  // The box lies at screen (20,8); its buttons at dialog columns 3, 15, 27 of row 6.
  const Case cases[] = {
      {"Enter presses the first", [](THeadless& p) { p.Key("Enter"); }, cmYes},
      {"Alt+N", [](THeadless& p) { p.Key("Alt+N"); }, cmNo},
      {"N alone", [](THeadless& p) { p.Type("n"); }, cmNo},
      {"Tab then Enter", [](THeadless& p) { p.Key("Tab").Key("Enter"); }, cmNo},
      {"Esc", [](THeadless& p) { p.Key("Esc"); }, cmCancel},
      {"click on Cancel", [](THeadless& p) { p.Click(20 + 27 + 3, 8 + 6); }, cmCancel},
      {"click on Yes", [](THeadless& p) { p.Click(20 + 3 + 3, 8 + 6); }, cmYes},
      {"the close icon", [](THeadless& p) { p.Click(20 + 3, 8); }, cmCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The input has to be queued before the call, which does not return until something closes the
    // box.
    c.keys(platform);
    EXPECT_EQ(MessageBox("%s has been modified. Save?", {TFormatArg::Str("/tmp/a.txt")},
                         mfInformation | mfYesNoCancel),
              c.answer);
    // An event left over would mean that the box closed before its script was finished.
    EXPECT_TRUE(platform.events.Empty());
    EXPECT_EQ(TopDialog(), nullptr) << "the box is gone";
  }
}

TEST_F(MessageBoxesTest, TextIsFormattedAndShownCentredWhereMarked) {
  TSeenBox seen;
  std::string line0, line1;
  platform
      .Then([&] {
        seen = Look();
        // Reads the full 35 columns of the text area, so the padding on both sides is checked too.
        line0 = Text(20 + 3, 8 + 2, 35);
        line1 = Text(20 + 3, 8 + 3, 35);
      })
      .Key("Esc");
  // The mark centres only its own line: "Quillmar." has 9 characters, leaving (35 - 9) / 2 = 13
  // columns on each side, while the line after the break starts at the left.
  MessageBox("\x03Quillmar.\r%s is %d", {TFormatArg::Str("x"), TFormatArg::Num(-42)},
             mfInformation | mfOKButton);
  EXPECT_EQ(seen.text, "\x03Quillmar.\rx is -42");
  EXPECT_EQ(line0, std::string(13, ' ') + "Quillmar." + std::string(13, ' '));
  EXPECT_EQ(line1, "x is -42" + std::string(27, ' '));
}

TEST_F(MessageBoxesTest, MessageBoxRectUsesTheGivenRectangle) {
  TSeenBox seen;
  platform.Then([&] { seen = Look(); }).Key("Enter");
  // Enter presses Yes, the first button, just as in a box that was centred by the program.
  EXPECT_EQ(MessageBoxRect(TRect(20, 15, 60, 22), "Replace this occurence?", {},
                           mfInformation | mfYesNoCancel),
            cmYes);
  EXPECT_EQ(seen.bounds, TRect(20, 15, 60, 22));
  EXPECT_EQ(seen.title, "Information");
  ASSERT_EQ(seen.buttonBounds.size(), 3u);
  EXPECT_EQ(seen.buttonBounds[0], TRect(3, 4, 13, 6))
      << "buttons sit on the last rows of a 7-row box";
}

// A box the program centred stays centred while the terminal changes size;
// one given its own rectangle keeps it.
TEST_F(MessageBoxesTest, AnOpenBoxStaysCentredWhenTheScreenChangesSize) {
  std::vector<TRect> centred, placed;
  // Makes a callback that appends the current bounds to the vector given. It refers to the
  // caller's vector, which must therefore outlive the box.
  auto look = [](std::vector<TRect>& seen) { return [&seen] { seen.push_back(Look().bounds); }; };
  // The desktop is two rows shorter than the screen. At 100 by 30 the box moves to (100 - 40) / 2
  // = 30 and (28 - 9) / 2 = 9, rounded down; back at 80 by 25 it returns to (20, 7).
  platform.Resize(100, 30).Then(look(centred)).Resize(80, 25).Then(look(centred)).Key("Enter");
  EXPECT_EQ(MessageBox("Hello", {}, mfInformation | mfOKButton), cmOK);
  // Desktops of 100 by 28 and 80 by 23.
  EXPECT_EQ(centred, (std::vector<TRect>{TRect(30, 9, 70, 18), TRect(20, 7, 60, 16)}));

  platform.Resize(100, 30).Then(look(placed)).Resize(80, 25).Key("Enter");
  EXPECT_EQ(MessageBoxRect(TRect(20, 15, 60, 22), "Replace this occurence?", {},
                           mfInformation | mfYesNoCancel),
            cmYes);
  EXPECT_EQ(placed, (std::vector<TRect>{TRect(20, 15, 60, 22)}));
}

TEST_F(MessageBoxesTest, WithoutADesktopNothingIsShownAndTheAnswerIsCancel) {
  // The box needs an owner to be inserted into. With none the call returns at once, so no closing
  // key is queued.
  SetMessageBoxOwner(nullptr);
  EXPECT_EQ(MessageBox("Nobody sees this", {}, mfError | mfOKButton), cmCancel);
  EXPECT_TRUE(platform.events.Empty());
}

TEST(FormatStr, ConversionsTakeTheirParametersInOrder) {
  struct Case {
    const char* format;
    std::vector<TFormatArg> args;
    const char* result;
  };
  // A parameter that is missing formats as nothing, an unknown conversion and a lone % at the end
  // are kept as written, and %s accepts a number. Widths pad on the left, or on the right with a
  // minus sign.
  const Case cases[] = {
      {"plain", {}, "plain"},
      {"Error reading file %s.", {TFormatArg::Str("/a/b")}, "Error reading file /a/b."},
      {"%d to %d", {TFormatArg::Num(-5), TFormatArg::Num(10)}, "-5 to 10"},
      {"100%%", {}, "100%"},
      {"[%5d]", {TFormatArg::Num(42)}, "[   42]"},
      {"[%-4s]", {TFormatArg::Str("ab")}, "[ab  ]"},
      {"missing %s here", {}, "missing  here"},
      {"%s and %s", {TFormatArg::Str("one")}, "one and "},
      {"odd %q stays", {}, "odd %q stays"},
      {"trailing %", {}, "trailing %"},
      {"%s", {TFormatArg::Num(7)}, "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatStr(c.format, c.args), c.result) << c.format;
  }
}

}  // namespace
