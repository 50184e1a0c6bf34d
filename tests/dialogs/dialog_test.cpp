/*
 * Checks how a dialog ties its controls together: the data record, the Tab order, labels,
 * validation, the commands that end it and its palettes. Most tests build the same search dialog,
 * queue input on the headless platform and let Run play it to an answer. The record is copied into
 * the controls at the start and back only when the dialog is accepted. Focus and colours have to
 * be sampled by callbacks during the run.
 */
#include <cstring>

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/static_text.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

using DialogTest = DialogsTest;

// The search dialog the editor builds: 38 by 12, centred on the desktop.
struct FindDialog {
  // The input line comes first because the label and the history button are both given a pointer
  // to it. The order of insertion is also the order of the Tab key and of the data in the record.
  FindDialog() {
    dialog = new TDialog(TRect(0, 0, 38, 12), "Find");
    // Only the size of the rectangle matters then: (80 - 38) / 2 = 21 and (23 - 12) / 2 = 5.
    dialog->options |= ofCentered;
    input = dialog->Adopt(std::make_unique<TInputLine>(TRect(3, 3, 32, 4), 80));
    label = dialog->Adopt(std::make_unique<TLabel>(TRect(2, 2, 15, 3), "~T~ext to find", input));
    dialog->Insert(std::make_unique<THistory>(TRect(32, 3, 35, 4), input, 10));
    boxes = dialog->Adopt(std::unique_ptr<TCheckBoxes>(
        new TCheckBoxes(TRect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"})));
    ok = dialog->Adopt(std::make_unique<TButton>(TRect(14, 9, 24, 11), "O~K~", cmOK, bfDefault));
    cancel = dialog->Adopt(
        std::make_unique<TButton>(TRect(26, 9, 36, 11), "Cancel", cmCancel, bfNormal));
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  TInputLine* input;
  TLabel* label;
  TCheckBoxes* boxes;
  TButton* ok;
  TButton* cancel;
};

// The search request: an 81-byte string record followed by the option word.
struct SearchRequest {
  uint8_t bytes[83] = {};
  void Set(std::string_view text, uint16_t options) {
    std::vector<uint8_t> s = StringRecord(text, 80);
    std::memcpy(bytes, s.data(), 81);
    // The word lies at the odd offset 81, right behind the text, so it is copied bytewise here and
    // in Options rather than through a pointer.
    std::memcpy(bytes + 81, &options, 2);
  }
  std::string Text() const { return RecordString(bytes); }
  uint16_t Options() const {
    uint16_t v;
    std::memcpy(&v, bytes + 81, 2);
    return v;
  }
};

// The desktop is 80 by 23, so the centred dialog lies at desktop (21,5),
// screen (21,6).
constexpr int kOx = 21, kOy = 6;

TEST_F(DialogTest, TheDataRecordPassesThroughTheControlsInInsertionOrder) {
  FindDialog d;
  // The line of 80 characters takes 81 bytes and the check boxes take 2. The label, the history
  // button and the push buttons add nothing.
  EXPECT_EQ(d.dialog->DataSize(), 83);
  SearchRequest request;
  request.Set("needle", 0x0104);
  // The first letter typed replaces the old text instead of adding to it. Alt+W sets bit 1,
  // turning 0x0104 into 0x0106, and the bits that belong to no item pass through.
  platform.Type("hay").Key("Alt+W").Key("Enter");
  EXPECT_EQ(Run(d.dialog, &request), cmOK);
  EXPECT_EQ(request.Text(), "hay");
  EXPECT_EQ(request.Options(), 0x0106);
}

TEST_F(DialogTest, EscAndTheCancelButtonLeaveTheRecordUntouched) {
  // In the last way, three Tabs go from the input line over the boxes and OK to Cancel, where
  // Enter presses the focused button and not the default one.
  const TScript ways[] = {
      [](THeadless& p) { p.Type("hay").Key("Esc"); },
      [](THeadless& p) { p.Type("hay").Click(kOx + 26 + 3, kOy + 9); },
      [](THeadless& p) { p.Type("hay").Key("Tab").Key("Tab").Key("Tab").Key("Enter"); },
  };
  for (const auto& way : ways) {
    FindDialog d;
    SearchRequest request;
    request.Set("needle", 0x0001);
    // This only queues the input; nothing is played before Run.
    way(platform);
    EXPECT_EQ(Run(d.dialog, &request), cmCancel);
    EXPECT_EQ(request.Text(), "needle");
    EXPECT_EQ(request.Options(), 0x0001);
  }
}

TEST_F(DialogTest, TabAndShiftTabVisitTheSelectableControlsInOrder) {
  FindDialog d;
  std::vector<TView*> visited;
  auto note = [&] { visited.push_back(d.dialog->current); };
  platform.Then(note);
  // Three Tabs reach Cancel and the fourth wraps round to the input line, from where Shift+Tab
  // wraps back to Cancel.
  for (int i = 0; i < 4; ++i) platform.Key("Tab").Then(note);
  platform.Key("Shift+Tab").Then(note).Key("Esc");
  // The label and the history button are missing on purpose: Tab does not stop at them.
  const std::vector<TView*> expected = {d.input, d.boxes, d.ok, d.cancel, d.input, d.cancel};
  Run(d.dialog);
  EXPECT_EQ(visited, expected);
}

TEST_F(DialogTest, TheDialogIsCentredFramedAndGray) {
  FindDialog d;
  EXPECT_EQ(d.dialog->flags, wfMove | wfClose);
  std::string top, labelRow;
  TRect bounds;
  uint8_t frameAttr = 0, labelAttr = 0, labelHot = 0, bodyAttr = 0;
  platform.Then([&] {
    bounds = d.dialog->GetBounds();
    top = Text(kOx, kOy, 38);
    labelRow = Text(kOx + 2, kOy + 2, 14);
    frameAttr = Attr(kOx, kOy);
    labelAttr = Attr(kOx + 4, kOy + 2);
    // The label starts at column 2 with a blank, so its hot T is at column 3 and ordinary letters
    // follow from column 4.
    labelHot = Attr(kOx + 3, kOy + 2);
  });
  // Tab moves the focus to the check boxes, and the same cell is read again to see the label go
  // back to its normal colour.
  platform.Key("Tab").Then([&] { bodyAttr = Attr(kOx + 4, kOy + 2); }).Key("Esc");
  Run(d.dialog);
  EXPECT_EQ(bounds, TRect(21, 5, 59, 17));
  EXPECT_NE(top.find(" Find "), std::string::npos) << top;
  EXPECT_EQ(labelRow, " Text to find ");
  EXPECT_EQ(frameAttr, DialogColor(2)) << "active frame";
  EXPECT_EQ(labelAttr, DialogColor(8)) << "the label is lit while its input line has the focus";
  EXPECT_EQ(labelHot, DialogColor(9));
  EXPECT_EQ(bodyAttr, DialogColor(7)) << "and normal once it has lost it";
}

TEST_F(DialogTest, ALabelsHotLetterAndAClickFocusTheLinkedControl) {
  // Each way first moves the focus off the input line, or the check would pass without the label
  // doing anything. The plain letter works from OK because a button does not take typed text.
  const TScript ways[] = {
      [](THeadless& p) { p.Key("Tab").Key("Alt+T"); },
      [](THeadless& p) { p.Key("Tab").Key("Tab").Type("t"); },
      [](THeadless& p) { p.Key("Tab").Click(kOx + 6, kOy + 2); },
  };
  for (const auto& way : ways) {
    FindDialog d;
    TView* focused = nullptr;
    way(platform);
    platform.Then([&] { focused = d.dialog->current; }).Key("Esc");
    Run(d.dialog);
    EXPECT_EQ(focused, d.input);
  }
}

TEST_F(DialogTest, AValidatorRefusesOKUntilTheTextIsAcceptable) {
  auto* dialog = new TDialog(TRect(10, 5, 50, 15), "Number");
  dialog->Insert(std::make_unique<TInputLine>(TRect(3, 2, 20, 3), 10, new TRangeValidator(1, 12)));
  dialog->Insert(std::make_unique<TButton>(TRect(14, 6, 24, 8), "O~K~", cmOK, bfDefault));
  dialog->SelectNext(false);
  std::vector<uint8_t> record = StringRecord("", 10);
  std::string errorTitle, errorText;
  // 13 is above the limit of 12, so Enter opens an error box instead of closing the dialog. The
  // callback then runs with that box on top; if none had opened, the title would stay empty and
  // fail the check below.
  platform.Type("13").Key("Enter").Then([&] {
    TDialog* box = TopDialog();
    if (box && box != dialog) errorTitle = box->title;
  });
  platform.Key("Enter");                   // closes the error box; the dialog stays
  platform.Key("Backspace").Key("Enter");  // "1" is in range
  EXPECT_EQ(Run(dialog, record.data()), cmOK);
  EXPECT_EQ(errorTitle, "Error");
  EXPECT_EQ(RecordString(record.data()), "1");
}

TEST_F(DialogTest, ModelessDialogsIgnoreTheAnswerCommands) {
  // Placed on the desktop directly instead of through Run, so it is not modal.
  auto* dialog = Desktop->Adopt(std::make_unique<TDialog>(TRect(10, 5, 50, 15), "Tool"));
  TEvent event = TEvent::Command(cmOK);
  dialog->HandleEvent(event);
  // The event keeps its type, which shows that the dialog did not consume it.
  EXPECT_EQ(event.what, evCommand) << "only a modal run ends on cmOK";
  EXPECT_TRUE(dialog->Valid(cmCancel));
}

TEST_F(DialogTest, DialogPalettesMapOntoTheirApplicationRanges) {
  const std::pair<int16_t, int> cases[] = {
      {dpGrayDialog, 32}, {dpBlueDialog, 64}, {dpCyanDialog, 96}};
  for (auto [which, first] : cases) {
    const TPalette& p = DialogPalette(which);
    ASSERT_EQ(p.Size(), 32);
    EXPECT_EQ(p[1], first);
    // Entries count from 1, so a palette covers 32 colours in a row: gray 32 to 63, blue 64 to 95,
    // cyan 96 to 127.
    EXPECT_EQ(p[32], first + 31);
  }
}

}  // namespace
