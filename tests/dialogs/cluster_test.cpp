/*
 * Checks check boxes, radio buttons and multi-state boxes through the record that a dialog fills
 * its controls from and writes back on OK. A test puts a start value in the record, queues input,
 * runs the dialog and looks at the value that comes out. Appearance is sampled by callbacks during
 * the run, and the column layout is tested on a cluster without a dialog. The record structs have
 * to match the order and sizes of the controls' data byte for byte.
 */
#include <cstring>

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/input_line.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

using ClustersTest = DialogsTest;

// Screen position of the dialog's (0,0): the dialog lies at desktop (10,5).
constexpr int kOx = 10, kOy = 6;

// A dialog with an input line (so that letters alone are typed, not pressed),
// then a cluster at dialog (3,4), then a default OK button.
template <class Cluster>
struct ClusterDialog {
  // Takes over the cluster passed in and hands it to the dialog, keeping a plain pointer. The
  // insertion order fixes both the Tab order and the record layout: the input line's bytes first,
  // then the cluster's value. The button adds no data.
  explicit ClusterDialog(Cluster* aCluster) : cluster(aCluster) {
    dialog = new TDialog(TRect(10, 5, 60, 17), "Options");
    input = dialog->Adopt(std::make_unique<TInputLine>(TRect(3, 2, 20, 3), 10));
    dialog->Insert(std::unique_ptr<Cluster>(cluster));
    dialog->Insert(std::make_unique<TButton>(TRect(30, 8, 40, 10), "O~K~", cmOK, bfDefault));
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  TInputLine* input;
  Cluster* cluster;
};

#pragma pack(push, 1)
// The input line's limit of 10 characters needs 11 bytes. Without packing, the compiler would put
// a padding byte before the word, and the cluster would read and write at the wrong offset.
struct LineAndWord {
  uint8_t text[11];
  uint16_t word;
};
// The same layout for multi-state boxes, whose value is 32 bits wide.
struct LineAndLong {
  uint8_t text[11];
  uint32_t value;
};
#pragma pack(pop)

TEST_F(ClustersTest, CheckBoxesToggleOnlyTheirOwnBitsOfTheWord) {
  struct Case {
    const char* name;
    TScript keys;
    uint16_t result;
  };
  const uint16_t start = 0xF0F1;  // item 0 on, item 1 off, foreign bits set
  // Item n is bit n of the word. Toggling item 1 flips 2 and turns 0xF0F1 into 0xF0F3; toggling
  // item 0 flips 1 and gives 0xF0F0.
  const Case cases[] = {
      {"nothing", [](THeadless&) {}, start},
      {"Alt+W toggles item 1", [](THeadless& p) { p.Key("Alt+W"); }, 0xF0F3},
      {"Alt+C toggles item 0", [](THeadless& p) { p.Key("Alt+C"); }, 0xF0F0},
      {"twice gives it back", [](THeadless& p) { p.Key("Alt+C").Key("Alt+C"); }, start},
      {"Space toggles the highlighted item",
       [](THeadless& p) { p.Key("Tab").Key("Down").Key("Space"); }, 0xF0F3},
      {"a letter alone toggles while the boxes have the focus",
       [](THeadless& p) { p.Key("Tab").Type("w"); }, 0xF0F3},
      {"a click toggles", [](THeadless& p) { p.Click(kOx + 3 + 2, kOy + 4); }, 0xF0F0},
      {"a click on the second row", [](THeadless& p) { p.Click(kOx + 3 + 8, kOy + 5); }, 0xF0F3},
      {"a click beyond the items does nothing", [](THeadless& p) { p.Click(kOx + 3 + 2, kOy + 6); },
       start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three rows for two items leave an empty third row, which the click beyond the items needs.
    ClusterDialog d(
        new TCheckBoxes(TRect(3, 4, 35, 7), {"~C~ase sensitive", "~W~hole words only"}));
    LineAndWord record{};
    record.word = start;
    c.keys(platform);
    // Enter presses the default OK button from the input line and from the cluster alike, so the
    // record is written back in each case.
    platform.Key("Enter");
    ASSERT_EQ(Run(d.dialog, &record), cmOK);
    // Copied out first, because the check takes its arguments by reference and a packed field may
    // not be aligned for that.
    EXPECT_EQ(uint16_t{record.word}, c.result);
  }
  // Without items there is nothing to toggle: the whole word passes through.
  for (TCluster* empty : std::initializer_list<TCluster*>{
           new TCheckBoxes(TRect(3, 4, 35, 7), {}), new TRadioButtons(TRect(3, 4, 35, 7), {})}) {
    // The template argument is deduced as the base class TCluster, so one loop body serves both
    // kinds.
    ClusterDialog d(empty);
    LineAndWord record{};
    record.word = start;
    platform.Key("Tab").Key("Down").Key("Space").Key("Enter");
    ASSERT_EQ(Run(d.dialog, &record), cmOK);
    EXPECT_EQ(uint16_t{record.word}, start);
  }
}

TEST_F(ClustersTest, CheckBoxesShowTheirMarksAndTheHighlightedItem) {
  ClusterDialog d(new TCheckBoxes(TRect(3, 4, 35, 6), {"~C~ase sensitive", "~W~hole words only"}));
  LineAndWord record{};
  record.word = 0x0002;
  std::string row0, row1;
  uint8_t normal = 0, hot = 0, highlighted = 0;
  int cursorX = -1, cursorY = -1;
  // Sampled while the input line has the focus, so neither item is highlighted yet.
  platform.Then([&] {
    row0 = Text(kOx + 3, kOy + 4, 24);
    row1 = Text(kOx + 3, kOy + 5, 24);
    normal = Attr(kOx + 3 + 6, kOy + 4);
    // Counting from the cluster's left edge, the mark is in cell 2, the hot letter in cell 5 and
    // the rest of the label from cell 6.
    hot = Attr(kOx + 3 + 5, kOy + 4);
  });
  platform.Key("Tab").Key("Down").Then([&] {
    highlighted = Attr(kOx + 3 + 6, kOy + 5);
    cursorX = platform.display.Cursor().where.x;
    cursorY = platform.display.Cursor().where.y;
  });
  platform.Key("Esc");
  Run(d.dialog, &record);
  EXPECT_EQ(row0, " [ ] Case sensitive     ");
  EXPECT_EQ(row1, " [X] Whole words only   ");
  EXPECT_EQ(normal, DialogColor(16));
  EXPECT_EQ(hot, DialogColor(18));
  EXPECT_EQ(highlighted, DialogColor(17));
  // The cursor waits on the mark itself, not on the label.
  EXPECT_EQ(cursorX, kOx + 3 + 2);
  EXPECT_EQ(cursorY, kOy + 5);
}

TEST_F(ClustersTest, ItemsFillColumnsOfTheClustersHeight) {
  // Three rows: items 3 and 4 go to a second column after the widest label.
  TCheckBoxes boxes(TRect(0, 0, 40, 3), {"~O~ne", "~T~wo", "Th~r~ee", "~F~our", "F~i~ve"});
  EXPECT_EQ(boxes.Column(0), 0);
  EXPECT_EQ(boxes.Column(2), 0);
  // The widest label of the first column, Three, has 5 letters, and 6 more cells go to the box and
  // the gaps.
  EXPECT_EQ(boxes.Column(3), 5 + 6);
  EXPECT_EQ(boxes.Row(4), 1);
  EXPECT_EQ(boxes.FindSel({12, 1}), 4);
  // This cell would belong to item 5, the third of the second column, but there are only items 0
  // to 4.
  EXPECT_EQ(boxes.FindSel({12, 2}), -1);
  EXPECT_EQ(boxes.FindSel({2, 2}), 2);
}

TEST_F(ClustersTest, RadioButtonsHoldTheIndexOfTheChosenItem) {
  struct Case {
    const char* name;
    TScript keys;
    uint16_t result;
  };
  // The word is an index here, not a set of bits. Starting from 1 (Green), Down gives 2, a second
  // Down wraps to 0, and Up gives 0.
  const Case cases[] = {
      {"kept", [](THeadless&) {}, 1},
      {"Down moves and chooses", [](THeadless& p) { p.Key("Tab").Key("Down"); }, 2},
      {"Down wraps around", [](THeadless& p) { p.Key("Tab").Key("Down").Key("Down"); }, 0},
      {"Up", [](THeadless& p) { p.Key("Tab").Key("Up"); }, 0},
      {"hot letter", [](THeadless& p) { p.Key("Alt+B"); }, 2},
      {"click", [](THeadless& p) { p.Click(kOx + 3 + 2, kOy + 4); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClusterDialog d(new TRadioButtons(TRect(3, 4, 20, 7), {"~R~ed", "~G~reen", "~B~lue"}));
    LineAndWord record{};
    record.word = 1;
    c.keys(platform);
    platform.Key("Enter");
    ASSERT_EQ(Run(d.dialog, &record), cmOK);
    EXPECT_EQ(uint16_t{record.word}, c.result);
  }
}

TEST_F(ClustersTest, RadioButtonsMarkOnlyTheChosenItem) {
  ClusterDialog d(new TRadioButtons(TRect(3, 4, 20, 7), {"~R~ed", "~G~reen", "~B~lue"}));
  LineAndWord record{};
  record.word = 2;
  std::string rows[3];
  platform
      .Then([&] {
        for (int i = 0; i < 3; ++i) rows[i] = Text(kOx + 3, kOy + 4 + i, 10);
      })
      .Key("Esc");
  Run(d.dialog, &record);
  EXPECT_EQ(rows[0], " ( ) Red  ");
  EXPECT_EQ(rows[1], " ( ) Green");
  EXPECT_EQ(rows[2], " (" + Glyphs("\x07") + ") Blue ");
}

TEST_F(ClustersTest, DisabledItemsAreDimmedAndSkipped) {
  auto* boxes = new TRadioButtons(TRect(3, 4, 20, 7), {"~R~ed", "~G~reen", "~B~lue"});
  // The mask has one bit per item, so 0x2 disables item 1, Green.
  boxes->SetButtonState(0x2, false);
  ClusterDialog d(boxes);
  LineAndWord record{};
  uint8_t dim = 0;
  platform.Then([&] { dim = Attr(kOx + 3 + 6, kOy + 5); });
  // The record starts at 0, Red. Alt+G has no effect, and Down then goes from item 0 past the
  // disabled item 1 to item 2.
  platform.Key("Alt+G").Key("Tab").Key("Down").Key("Enter");
  ASSERT_EQ(Run(d.dialog, &record), cmOK);
  EXPECT_EQ(uint16_t{record.word}, 2) << "Green can be neither chosen nor passed over";
  EXPECT_EQ(dim, DialogColor(31));
}

TEST_F(ClustersTest, MultiCheckBoxesStepThroughTheirStates) {
  // Three states in two bits per item, with one character of the last argument as the mark of each
  // state.
  auto* boxes =
      new TMultiCheckBoxes(TRect(3, 4, 30, 6), {"~A~lpha", "~B~eta"}, 3, cfTwoBits, " -+");
  ClusterDialog d(boxes);
  LineAndLong record{};
  record.value = 0xABCD0000 | (2u << 2) | 1u;  // item 0 in state 1, item 1 in state 2
  std::string row0;
  platform.Then([&] { row0 = Text(kOx + 3, kOy + 4, 10); });
  // Each press advances one state: item 0 goes from 1 to 2, and item 1 from 2 back to 0. The low
  // bits change from 9 to 2 while the upper half stays 0xABCD.
  platform.Key("Alt+A").Key("Alt+B").Key("Enter");
  ASSERT_EQ(Run(d.dialog, &record), cmOK);
  EXPECT_EQ(row0, " [-] Alpha");
  EXPECT_EQ(uint32_t{record.value}, 0xABCD0000 | (0u << 2) | 2u)
      << "state 2 wraps to 0; other bits kept";
}

}  // namespace
