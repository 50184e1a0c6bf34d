/*
 * Opens calculator dialogs in a headless application and checks their layout, their response to
 * clicks and keys, and their stored form. Click, Type, Key and Then add steps to the platform's
 * script; the input reaches the dialogs when Run plays that script against the application, so
 * expectations about it have to come afterwards. Results are read from the readout, found as the
 * dialog's current sub-view, or from the screen cells. One button table supplies both the expected
 * layout and the points to click.
 */
#include "calculator/calc_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "calculator/calc_readout.h"
#include "calculator/register_calculator.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/register_dialogs.h"
#include "platform/streams/stream.h"
#include "platform/windows/desktop.h"
#include "platform/windows/register_windows.h"
#include "tests/support/headless.h"

namespace {

// Screen place of the calculator's top-left corner: desktop (5, 3) lies one
// row below the menu bar.
constexpr int kLeft = 5;
constexpr int kTop = 4;

// The twenty buttons as the design lays them out, in the order the dialog
// inserts them: caption and bounds inside the dialog.
struct ButtonPlace {
  // The same byte is the caption and the character typed for that button: 0x1B is the left arrow
  // in code page 437 and also the escape key.
  char key;
  // The right and bottom edges are exclusive: {2, 4, 7, 6} covers columns 2 to 6 and rows 4 and 5,
  // with the face in row 4 and the lower shadow in row 5.
  TRect bounds;
};
// clang-format off
const ButtonPlace kButtons[20] = {
  {'C', {2, 4, 7, 6}},   {'\x1B', {7, 4, 12, 6}}, {'%', {12, 4, 17, 6}},   {'\xF1', {17, 4, 22, 6}},
  {'7', {2, 6, 7, 8}},   {'8', {7, 6, 12, 8}},    {'9', {12, 6, 17, 8}},   {'/', {17, 6, 22, 8}},
  {'4', {2, 8, 7, 10}},  {'5', {7, 8, 12, 10}},   {'6', {12, 8, 17, 10}},  {'*', {17, 8, 22, 10}},
  {'1', {2, 10, 7, 12}}, {'2', {7, 10, 12, 12}},  {'3', {12, 10, 17, 12}}, {'-', {17, 10, 22, 12}},
  {'0', {2, 12, 7, 14}}, {'.', {7, 12, 12, 14}},  {'=', {12, 12, 17, 14}}, {'+', {17, 12, 22, 14}},
};
// clang-format on

const ButtonPlace& ButtonOf(char key) {
  for (const ButtonPlace& button : kButtons) {
    if (button.key == key) return button;
  }
  // ADD_FAILURE does not end the test, so a valid reference still has to be returned. An unknown
  // key therefore fails the test and then clicks C.
  ADD_FAILURE() << "no button " << key;
  return kButtons[0];
}

class CalcDialogTest : public ::testing::Test {
 protected:
  TCalcDialog* Open() {
    // The application takes ownership; the caller gets a plain pointer to the inserted window. A
    // null result is reported but does not end the test.
    TCalcDialog* dialog = app.InsertWindow(std::make_unique<TCalcDialog>());
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  static TCalcReadout* ReadoutOf(TCalcDialog* dialog) {
    // Relies on the readout being the dialog's current sub-view; the cast yields null when another
    // view is current.
    return dynamic_cast<TCalcReadout*>(dialog->current);
  }
  // Clicks the face of each button in turn, the dialog's top-left corner at
  // screen (left, top).
  void ClickButtons(std::string_view keys, int left = kLeft, int top = kTop) {
    for (char key : keys) {
      const TRect& bounds = ButtonOf(key).bounds;
      // One column in from the left edge stands the caption, and the top row is face, not shadow.
      // For '7' at the default origin this is screen cell (5 + 2 + 1, 4 + 6) = (8, 10).
      platform.Click(left + bounds.a.x + 1, top + bounds.a.y);
    }
  }
  void Run() { RunScript(app, platform); }
  // Screen cells as code-page-437 bytes.
  std::string Cells(int x, int y, int width) const {
    std::string text;
    for (int i = 0; i < width; ++i) text += static_cast<char>(platform.display.CharAt(x + i, y));
    return text;
  }

  // Declared before app, so it is constructed first and destroyed last.
  THeadless platform;
  TTestApplication app;
};

TEST_F(CalcDialogTest, OpensAtItsPlaceWithTheReadoutAboveTheButtonGrid) {
  TCalcDialog* dialog = Open();
  // No script runs in this test, so the screen is flushed by hand before its cells are read.
  app.FlushScreen();
  EXPECT_EQ(dialog->GetBounds(), TRect(5, 3, 29, 18));
  EXPECT_EQ(dialog->title, "Calculator");
  EXPECT_NE(Cells(kLeft, kTop, 24).find(" Calculator "), std::string::npos);
  EXPECT_EQ(dialog->flags, wfMove | wfClose);
  EXPECT_EQ(dialog->options & ofFirstClick, ofFirstClick);
  EXPECT_EQ(dialog->palette, dpGrayDialog);
  EXPECT_EQ(dialog->growMode, 0);
  EXPECT_EQ(dialog->number, wnNoNumber);

  // The readout over window columns 3 to 20 of row 2, showing 0.
  EXPECT_EQ(Cells(kLeft + 1, kTop + 2, 22), std::string(18, ' ') + "0   ");
  // Column 3 is a blank cell while the readout shows 0, so this checks that the colour fills the
  // field beyond the digit.
  EXPECT_EQ(platform.AttrAt(kLeft + 3, kTop + 2), dialog->GetColor(19) & 0xFF);
  // Five rows of four buttons: a face with the caption, its shadow below.
  // clang-format off
  const std::string faces[5] = {
      "  C  \xDC \x1B  \xDC %  \xDC \xF1  \xDC ",
      "  7  \xDC 8  \xDC 9  \xDC /  \xDC ",
      "  4  \xDC 5  \xDC 6  \xDC *  \xDC ",
      "  1  \xDC 2  \xDC 3  \xDC -  \xDC ",
      "  0  \xDC .  \xDC =  \xDC +  \xDC ",
  };
  // clang-format on
  const std::string shadows =
      "  \xDF\xDF\xDF\xDF \xDF\xDF\xDF\xDF \xDF\xDF\xDF\xDF \xDF\xDF\xDF\xDF ";
  // A button row takes two screen rows: row 4 has its faces in window row 12 and its shadows in
  // row 13.
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(Cells(kLeft + 1, kTop + 4 + 2 * row, 22), faces[row]) << "row " << row;
    EXPECT_EQ(Cells(kLeft + 1, kTop + 5 + 2 * row, 22), shadows) << "row " << row;
  }
}

TEST_F(CalcDialogTest, HoldsTwentyBroadcastingButtonsAndTheReadoutLastAndFocused) {
  TCalcDialog* dialog = Open();
  // Stops the test on a wrong count, since the indexes used below assume exactly these 22
  // sub-views.
  ASSERT_EQ(dialog->Count(), 22u);  // the frame, twenty buttons, the readout
  for (int i = 0; i < 20; ++i) {
    // Sub-views are kept front first: the readout, then the buttons 19 to 0,
    // then the frame.
    auto* button = dynamic_cast<TButton*>(dialog->At(20 - i));
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(button->GetBounds(), kButtons[i].bounds) << i;
    EXPECT_EQ(button->title, std::string(1, kButtons[i].key)) << i;
    EXPECT_EQ(button->command, cmCalcKey);
    EXPECT_EQ(button->flags, bfBroadcast);
    // A button that cannot be selected leaves the focus on the readout when it is clicked.
    EXPECT_EQ(button->options & ofSelectable, 0);
    EXPECT_FALSE(button->GetState(sfDisabled));
  }
  EXPECT_EQ(dynamic_cast<TButton*>(dialog->At(1))->title, "+");
  EXPECT_EQ(dynamic_cast<TButton*>(dialog->At(20))->title, "C");
  EXPECT_EQ(dynamic_cast<TButton*>(dialog->At(19))->title, "\x1B");
  EXPECT_EQ(dynamic_cast<TButton*>(dialog->At(17))->title, "\xF1");
  TCalcReadout* readout = ReadoutOf(dialog);
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(dialog->First(), readout);
  EXPECT_EQ(readout->GetBounds(), TRect(3, 2, 21, 3));
  EXPECT_TRUE(readout->GetState(sfFocused));
}

TEST_F(CalcDialogTest, ClickingTheButtonsEqualsTypingTheKeys) {
  struct Case {
    const char* keys;
    const char* text;
    char sign;
  };
  // clang-format off
  const Case cases[] = {
      {"12+3=", "15", ' '},
      {"2+3*4=", "20", ' '},
      {"123\x1B", "12", ' '},
      {"5\xF1", "5", '-'},
      {"5+3C", "0", ' '},
      {"200+10%", "220", ' '},
      {"7/0=", "Error", ' '},
      {"1.5-.5=", "1", ' '},
  };
  // clang-format on
  TCalcDialog* clicked = Open();
  TCalcDialog* typed = app.InsertWindow(std::make_unique<TCalcDialog>());
  // Both dialogs open at the same place, so the second is moved aside to keep the first one's
  // buttons uncovered.
  typed->MoveTo(40, 3);
  for (const auto& c : cases) {
    // The two dialogs serve every case, so C first clears number, sign and pending operator. These
    // direct calls take effect before the script queued below is played.
    ReadoutOf(clicked)->PressKey('C');
    ReadoutOf(typed)->PressKey('C');
    // Selecting is itself a script step, so it happens between the two runs of input. Typed keys
    // go to the active window, which makes this order matter.
    platform.Then([&] { clicked->Select(); });
    ClickButtons(c.keys);
    platform.Then([&] { typed->Select(); });
    platform.Type(c.keys);
    Run();
    for (TCalcDialog* dialog : {clicked, typed}) {
      EXPECT_EQ(ReadoutOf(dialog)->displayText, c.text) << c.keys;
      EXPECT_EQ(ReadoutOf(dialog)->signChar, c.sign) << c.keys;
    }
  }
  // The screen follows the last case.
  EXPECT_EQ(Cells(kLeft + 3, kTop + 2, 18), "                1 ");
}

TEST_F(CalcDialogTest, AClickOnAnInactiveCalculatorActivatesItAndPressesTheButton) {
  TCalcDialog* dialog = Open();
  auto ownedOther = std::make_unique<TWindow>(TRect(40, 5, 70, 15), "Other", wnNoNumber);
  // Taken before the move below, which leaves ownedOther empty.
  auto* other = ownedOther.get();
  app.InsertWindow(std::move(ownedOther));
  ASSERT_EQ(Desktop->current, other);
  // A single click has to do both jobs, activate the window and enter the digit; no second click
  // follows.
  ClickButtons("7");
  Run();
  EXPECT_EQ(Desktop->current, dialog);
  EXPECT_EQ(ReadoutOf(dialog)->displayText, "7");
}

TEST_F(CalcDialogTest, TabArrowsAndEscapeMoveNoFocusAndCloseNothing) {
  TCalcDialog* dialog = Open();
  platform.Type("12");
  for (const char* key : {"Tab", "Shift+Tab", "Left", "Right", "Up", "Down", "F1"}) {
    platform.Key(key);
  }
  Run();
  EXPECT_EQ(ReadoutOf(dialog)->displayText, "12");
  EXPECT_TRUE(ReadoutOf(dialog)->GetState(sfFocused));
  platform.Key("Esc");
  Run();
  // Ends the test if escape closed the window, before dialog is dereferenced again.
  ASSERT_EQ(Desktop->current, dialog);
  EXPECT_EQ(ReadoutOf(dialog)->displayText, "1");
  EXPECT_EQ(Cells(kLeft + 3, kTop + 2, 18), "                1 ");
}

TEST_F(CalcDialogTest, TwoCalculatorsKeepTheirOwnState) {
  TCalcDialog* first = Open();
  TCalcDialog* second = Open();
  // The dialog opened last is active, so these keys go to second. It holds 12 and '+' while first
  // receives "3*", and then finishes with 12 + 4 = 16.
  platform.Type("12+");
  platform.Then([&] { first->Select(); });
  platform.Type("3*");
  platform.Then([&] { second->Select(); });
  platform.Type("4=");
  Run();
  EXPECT_EQ(ReadoutOf(first)->displayText, "3");
  EXPECT_EQ(ReadoutOf(first)->pendingOp, '*');
  EXPECT_EQ(ReadoutOf(second)->displayText, "16");
}

TEST_F(CalcDialogTest, AStoredCalculatorComesBackWithItsDisplayAndPendingOperation) {
  // The view types are registered before Put and GetAs, which identify a view in the stream by its
  // type number.
  RegisterWindowsViews();
  RegisterDialogs();
  RegisterCalculator();
  TCalcDialog* dialog = Open();
  platform.Type("12+3");
  // Removes the 3 and leaves 0, which the 4 then replaces, so 12 + 4 is pending when the dialog is
  // stored.
  platform.Key(kbBack);
  platform.Type("4");
  Run();
  TMemoryStream stream;
  stream.Put(dialog);
  ASSERT_TRUE(stream.Ok());
  // Put writes the type number first, low byte first: 0x39 | 0x27 << 8 is 10041.
  EXPECT_EQ(stream.Bytes()[0] | stream.Bytes()[1] << 8, 10041);
  EXPECT_EQ(FindStreamRec(typeid(TCalcReadout)), FindStreamRec(RCalcReadout.objType));
  EXPECT_EQ(RCalcReadout.objType, 10040);
  EXPECT_EQ(RCalcDialog.objType, 10041);
  stream.Seek(0);
  std::unique_ptr<TCalcDialog> loaded = stream.GetAs<TCalcDialog>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetBounds(), dialog->GetBounds());
  EXPECT_EQ(loaded->title, "Calculator");
  TCalcReadout* readout = ReadoutOf(loaded.get());
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->displayText, "4");
  EXPECT_EQ(readout->pendingOp, '+');
  // The loaded dialog was never inserted into the application, so the key goes straight to its
  // readout. The result 16 shows that the accumulator 12 was stored too.
  readout->PressKey('=');
  EXPECT_EQ(readout->displayText, "16");
}

}  // namespace
