/*
 * Checks how push buttons are pressed, drawn, disabled and made to broadcast, inside a dialog that
 * is really run. A test queues keys, clicks and callbacks on the headless platform, and Run then
 * plays them and returns the command that ended the dialog. Callbacks queued with Then execute
 * between the inputs, so they are the place to sample colours, text and state while the dialog is
 * on the screen. The samples are copied into locals and compared after the run.
 */
#include "platform/dialogs/button.h"
#include "platform/dialogs/input_line.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

// A dialog at desktop (10,5)-(50,15), screen (10,6): an input line, then
// "~Y~es" (cmYes, the default) at dialog (4,5) and "~N~o" (cmNo) at (16,5).
struct YesNoDialog {
  // The dialog owns the controls and the other pointers only observe them. Insertion order is also
  // the Tab order, input line, Yes, No, and SelectNext starts the focus on the input line.
  YesNoDialog() {
    dialog = new TDialog(TRect(10, 5, 50, 15), "Ask");
    input = dialog->Adopt(std::make_unique<TInputLine>(TRect(3, 2, 30, 3), 20));
    yes = dialog->Adopt(std::make_unique<TButton>(TRect(4, 5, 14, 7), "~Y~es", cmYes, bfDefault));
    no = dialog->Adopt(std::make_unique<TButton>(TRect(16, 5, 26, 7), "~N~o", cmNo, bfNormal));
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  TInputLine* input;
  TButton* yes;
  TButton* no;
};

// Screen cells of the two buttons' faces.
constexpr int kYesX = 10 + 4, kNoX = 10 + 16, kButtonY = 6 + 5;

using ButtonsTest = DialogsTest;

TEST_F(ButtonsTest, EveryWayOfPressingGivesTheButtonsCommand) {
  struct Case {
    const char* name;
    TScript script;
    uint16_t answer;
    const char* typed;
  };
  // A script that should press nothing ends with a command of its own. The answer then shows which
  // came first, the button's command or the queued one.
  const Case cases[] = {
      {"click", [](THeadless& p) { p.Click(kYesX + 3, kButtonY); }, cmYes, ""},
      {"released elsewhere",
       [](THeadless& p) {
         // The button is let go three rows below its face. Had that counted as a press, the run
         // would have ended with cmYes before the queued cmNo was reached.
         p.Press(kYesX + 3, kButtonY)
             .MoveTo(kYesX + 3, kButtonY + 3)
             .Release(kYesX + 3, kButtonY + 3)
             .Command(cmNo);
       },
       cmNo, ""},
      {"released back over it",
       [](THeadless& p) { p.Press(kYesX + 3, kButtonY).MoveTo(2, 2).Release(kYesX + 1, kButtonY); },
       cmYes, ""},
      {"alt letter from the input line", [](THeadless& p) { p.Key("Alt+N"); }, cmNo, ""},
      {"letter alone is typed into the input line", [](THeadless& p) { p.Type("n").Command(cmOK); },
       cmOK, "n"},
      {"letter alone with the focus on a button", [](THeadless& p) { p.Key("Tab").Type("n"); },
       cmNo, ""},
      {"upper-case letter alone", [](THeadless& p) { p.Key("Tab").Type("N"); }, cmNo, ""},
      {"space on the focused button", [](THeadless& p) { p.Key("Tab").Key("Tab").Key("Space"); },
       cmNo, ""},
      {"enter on the focused button", [](THeadless& p) { p.Key("Tab").Key("Tab").Key("Enter"); },
       cmNo, ""},
      {"enter in the input line presses the default",
       [](THeadless& p) { p.Type("x").Key("Enter"); }, cmYes, "x"},
      {"esc cancels", [](THeadless& p) { p.Key("Esc"); }, cmCancel, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YesNoDialog d;
    // The size matches the input line's limit of 20 characters.
    std::vector<uint8_t> record = StringRecord("", 20);
    c.script(platform);
    EXPECT_EQ(Run(d.dialog, record.data()), c.answer);
    // The platform is shared by the cases, so an input left over here would be played into the
    // next dialog.
    EXPECT_TRUE(platform.events.Empty());
    // A cancelled dialog does not write its record back, so there is no typed text to compare.
    if (c.answer != cmCancel) {
      EXPECT_EQ(RecordString(record.data()), c.typed);
    }
  }
}

TEST_F(ButtonsTest, TheDefaultButtonFollowsTheFocus) {
  YesNoDialog d;
  bool yesDefault[3] = {};
  bool noDefault[3] = {};
  // Index 0 is sampled with the focus on the input line, 1 with it on No, and 2 after a third Tab
  // has wrapped round to the input line.
  auto note = [&](int i) {
    yesDefault[i] = d.yes->amDefault;
    noDefault[i] = d.no->amDefault;
  };
  platform.Then([&] { note(0); })
      .Key("Tab")
      .Key("Tab")
      .Then([&] { note(1); })
      .Key("Tab")
      .Then([&] { note(2); })
      .Key("Esc");
  Run(d.dialog);
  EXPECT_TRUE(yesDefault[0]);
  EXPECT_FALSE(noDefault[0]);
  EXPECT_FALSE(yesDefault[1]) << "a focused button takes the default role";
  EXPECT_TRUE(noDefault[1]);
  EXPECT_TRUE(yesDefault[2]) << "and gives it back when it loses the focus";
  EXPECT_FALSE(noDefault[2]);
}

TEST_F(ButtonsTest, FaceTitleAndShadowAreDrawnInTheirColours) {
  YesNoDialog d;
  std::string face, shadow, noFace;
  uint8_t yesAttr = 0, hotAttr = 0, noAttr = 0, shadowAttr = 0, focusedAttr = 0;
  // The focus is still on the input line here, so Yes shows the default colour and No the normal
  // one.
  platform.Then([&] {
    face = Text(kYesX, kButtonY, 10);
    shadow = Text(kYesX, kButtonY + 1, 10);
    noFace = Text(kNoX, kButtonY, 10);
    yesAttr = Attr(kYesX + 1, kButtonY);
    // The nine-cell face centres the three-letter title, which puts the Y at offset 3.
    hotAttr = Attr(kYesX + 3, kButtonY);
    noAttr = Attr(kNoX + 1, kButtonY);
    // The tenth column is not face but the right-hand shadow.
    shadowAttr = Attr(kYesX + 9, kButtonY);
  });
  platform.Key("Tab").Key("Tab").Then([&] { focusedAttr = Attr(kNoX + 1, kButtonY); }).Key("Esc");
  Run(d.dialog);
  EXPECT_EQ(face, "   Yes   " + Glyphs("\xDC"));
  // Nine face cells less two letters leave seven blanks; the odd one goes to the right, giving 3
  // and 4.
  EXPECT_EQ(noFace, "   No    " + Glyphs("\xDC"));
  // The shadow row is shifted one cell to the right, so its first cell stays blank.
  EXPECT_EQ(shadow, " " + Glyphs(std::string(9, '\xDF')));
  EXPECT_EQ(yesAttr, DialogColor(11)) << "default button";
  EXPECT_EQ(hotAttr, DialogColor(14)) << "hot letter";
  EXPECT_EQ(noAttr, DialogColor(10)) << "normal button";
  EXPECT_EQ(shadowAttr, DialogColor(15));
  EXPECT_EQ(focusedAttr, DialogColor(12)) << "focused button";
}

TEST_F(ButtonsTest, AButtonWhoseCommandIsDisabledIsDimmedAndCannotBePressed) {
  // The command set is shared by the views, not kept per button. Disabling comes before the dialog
  // is built, so the button is dimmed from its first drawing.
  TView::DisableCommand(cmYes);
  YesNoDialog d;
  uint8_t attr = 0;
  bool disabled = false;
  platform.Then([&] {
    attr = Attr(kYesX + 1, kButtonY);
    disabled = d.yes->GetState(sfDisabled);
  });
  // A click, the hot letter and Enter for the default button are tried in turn. None of them may
  // end the run, which is left to the final cmNo.
  platform.Click(kYesX + 3, kButtonY).Key("Alt+Y").Key("Enter").Command(cmNo);
  EXPECT_EQ(Run(d.dialog), cmNo);
  EXPECT_EQ(attr, DialogColor(13));
  EXPECT_TRUE(disabled);
}

TEST_F(ButtonsTest, EnablingTheCommandLetsTheButtonWorkAgain) {
  TView::DisableCommand(cmYes);
  YesNoDialog d;
  // Enabled from inside the run, because the button learns of it only by a broadcast sent from the
  // idle loop.
  platform.Then([] { TView::EnableCommand(cmYes); });
  platform.Then([] {});  // one more idle pass, which broadcasts the change
  // Should the button still be disabled, Esc ends the run and the answer is cmCancel instead of
  // cmYes.
  platform.Key("Alt+Y").Key("Esc");
  EXPECT_EQ(Run(d.dialog), cmYes) << "the command-set broadcast from Idle re-enables the button";
}

// A view that notes the broadcasts of one command.
class TBroadcastNote : public TView {
 public:
  TBroadcastNote(uint16_t aCommand) : TView(TRect(0, 0, 1, 1)), command(aCommand) {
    // Broadcasts reach only views whose event mask asks for them.
    eventMask |= evBroadcast;
  }
  void HandleEvent(TEvent& event) override {
    if (event.what == evBroadcast && event.message.command == command) {
      ++count;
      // Taken before ClearEvent, after which the event no longer stands for this broadcast.
      infoPtr = event.message.infoPtr;
      ClearEvent(event);
    }
  }
  uint16_t command;
  int count = 0;
  void* infoPtr = nullptr;
};

TEST_F(ButtonsTest, ABroadcastingButtonTellsItsOwnerWithItselfAsInfoPtr) {
  constexpr uint16_t cmKey = 100;
  auto* dialog = new TDialog(TRect(10, 5, 50, 15), "Keys");
  auto* note = dialog->Adopt(std::make_unique<TBroadcastNote>(cmKey));
  auto ownedButton = std::make_unique<TButton>(TRect(2, 2, 7, 4), "7", cmKey, bfBroadcast);
  // Kept before ownership moves to the dialog, to compare with the infoPtr received.
  auto* button = ownedButton.get();
  // The button can no longer take the focus, but it still answers the mouse.
  button->options &= ~ofSelectable;
  dialog->Insert(std::move(ownedButton));
  int count = 0;
  void* info = nullptr;
  // The button's corner is at screen (12,8), so this hits the second cell of its face. A broadcast
  // does not end the dialog, which is why Esc has to follow.
  platform.Click(10 + 3, 6 + 2).Then([&] {
    count = note->count;
    info = note->infoPtr;
  });
  platform.Key("Esc");
  EXPECT_EQ(Run(dialog), cmCancel);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(info, button);
}

TEST_F(ButtonsTest, TheCalculatorSizedButtonShowsItsCaptionOnTheFaceRow) {
  auto* dialog = new TDialog(TRect(10, 5, 50, 15), "Keys");
  dialog->Insert(std::make_unique<TButton>(TRect(2, 2, 7, 4), "C", 100, bfBroadcast));
  std::string face, under;
  platform
      .Then([&] {
        face = Text(12, 8, 5);
        under = Text(12, 9, 5);
      })
      .Key("Esc");
  Run(dialog);
  // Five columns leave a face of four: one blank, the caption, two blanks, then the shadow.
  EXPECT_EQ(face, " C  " + Glyphs("\xDC"));
  EXPECT_EQ(under, " " + Glyphs("\xDF\xDF\xDF\xDF"));
}

}  // namespace
