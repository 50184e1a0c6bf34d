/*
 * Plays scripted key and mouse input against a ten-item list box in a dialog and checks its focus,
 * scrolling, drawing and choices. Most tests build a ListDialog, queue input on `platform` and
 * then call Run, which plays the script until Esc ends the dialog. Then callbacks copy state into
 * locals between the actions, because the dialog and its controls are gone once Run returns; the
 * checks use those copies. Tests that put a dialog on the Desktop themselves also take it off
 * again, and the data record test needs no dialog.
 */
#include <string>
#include <vector>

#include "platform/dialogs/button.h"
#include "platform/dialogs/list_viewer.h"
#include "platform/windows/scroll_bar.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

using ListBoxTest = DialogsTest;

// Notes the list items chosen through cmListItemSelected.
class TChoiceNote : public TView {
 public:
  // The handler below depends on broadcasts being in the mask.
  TChoiceNote() : TView(TRect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
  void HandleEvent(TEvent& event) override {
    if (event.what == evBroadcast && event.message.command == cmListItemSelected) {
      // The cast is unchecked, so it relies on the sender putting a TListViewer in infoPtr. The
      // event is not cleared: noting a choice does not use it up.
      auto* list = static_cast<TListViewer*>(event.message.infoPtr);
      chosen.push_back(list->focused);
    }
  }
  // Item numbers in the order they were chosen, repeats included.
  std::vector<int> chosen;
};

// A dialog at desktop (10,5) with a list box of 4 rows at dialog (3,2)
// (screen (13,8)) and its vertical scroll bar, holding 10 items.
struct ListDialog {
  // The struct holds bare pointers and frees nothing, so a test has to hand the dialog on, either
  // to Run or to the Desktop. The scroll bar is adopted before the list is built because the
  // list's constructor takes its pointer.
  explicit ListDialog(int16_t columns = 1) {
    dialog = new TDialog(TRect(10, 5, 50, 15), "Pick");
    note = dialog->Adopt(std::make_unique<TChoiceNote>());
    bar = dialog->Adopt(std::make_unique<TScrollBar>(TRect(23, 2, 24, 6)));
    auto ownedList = std::make_unique<TListBox>(TRect(3, 2, 23, 6), columns, bar);
    // Taken before the move below, which leaves ownedList null.
    list = ownedList.get();
    std::vector<std::string> items;
    for (int i = 0; i < 10; ++i) items.push_back("item " + std::to_string(i));
    list->NewList(items);
    dialog->Insert(std::move(ownedList));
    dialog->Insert(std::make_unique<TButton>(TRect(26, 6, 36, 8), "O~K~", cmOK, bfDefault));
    // Done once the controls are in. The key tests count on the list having the focus when their
    // script starts.
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  TChoiceNote* note;
  TScrollBar* bar;
  TListBox* list;
};

// Screen cell of the list's top left corner. The column is 10 + 3; the row is 5 + 2 plus one more,
// because desktop row 0 is screen row 1.
constexpr int kListX = 13, kListY = 8;

TEST_F(ListBoxTest, KeysMoveTheFocusedItemWithinTheList) {
  struct Case {
    const char* name;
    TScript keys;
    int16_t focused;
    int16_t top;
  };
  // The top item moves only as far as is needed to keep the focus among the four rows. Five Downs
  // reach item 5, so the top becomes 5 - 3 = 2. PgDn moves by four: to item 4 with top 1, then to
  // item 8 with top 5. PgUp from there returns to item 4, which is now above the top, so the top
  // becomes 4.
  const Case cases[] = {
      {"Down", [](THeadless& p) { p.Key("Down").Key("Down"); }, 2, 0},
      {"Down past the last row scrolls",
       [](THeadless& p) {
         for (int i = 0; i < 5; ++i) p.Key("Down");
       },
       5, 2},
      {"Up at the top stays", [](THeadless& p) { p.Key("Up"); }, 0, 0},
      {"PgDn", [](THeadless& p) { p.Key("PgDn"); }, 4, 1},
      {"PgDn twice then PgUp", [](THeadless& p) { p.Key("PgDn").Key("PgDn").Key("PgUp"); }, 4, 4},
      {"End goes to the last shown row", [](THeadless& p) { p.Key("End"); }, 3, 0},
      {"Ctrl+PgDn goes to the last item", [](THeadless& p) { p.Key("Ctrl+PgDn"); }, 9, 6},
      {"Ctrl+PgUp back to the first", [](THeadless& p) { p.Key("Ctrl+PgDn").Key("Ctrl+PgUp"); }, 0,
       0},
      {"Down at the end stays", [](THeadless& p) { p.Key("Ctrl+PgDn").Key("Down"); }, 9, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run uses up the dialog, so each case builds a new one and starts again at item 0.
    ListDialog d;
    int16_t focused = -1, top = -1, barValue = -1;
    c.keys(platform);
    platform.Then([&] {
      focused = d.list->focused;
      top = d.list->topItem;
      barValue = d.bar->value;
    });
    platform.Key("Esc");
    Run(d.dialog);
    EXPECT_EQ(focused, c.focused);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(barValue, c.focused) << "the scroll bar follows the focus";
  }
}

TEST_F(ListBoxTest, EnterSpaceAndADoubleClickChooseTheFocusedItem) {
  ListDialog d;
  std::vector<int> chosen;
  // Down and Enter choose item 1, Down and Space choose item 2, and the double click on the fourth
  // row both focuses and chooses item 3.
  platform.Key("Down").Key("Enter").Key("Down").Key("Space");
  platform.DoubleClick(kListX + 2, kListY + 3);
  platform.Then([&] { chosen = d.note->chosen; }).Key("Esc");
  Run(d.dialog);
  EXPECT_EQ(chosen, (std::vector<int>{1, 2, 3}));
}

TEST_F(ListBoxTest, TheListIsDrawnWithTheFocusedItemHighlighted) {
  ListDialog d;
  std::string rows[4];
  uint8_t focusedAttr = 0, normalAttr = 0, unfocusedListAttr = 0;
  // After Down, item 1 has the focus while item 0 shows the normal colour. Column 2 lies inside
  // the item text. Tab later takes the focus out of the list, and the same cell is read again for
  // its third colour.
  platform.Key("Down").Then([&] {
    for (int i = 0; i < 4; ++i) rows[i] = Text(kListX, kListY + i, 20);
    focusedAttr = Attr(kListX + 2, kListY + 1);
    normalAttr = Attr(kListX + 2, kListY);
  });
  platform.Key("Tab").Then([&] { unfocusedListAttr = Attr(kListX + 2, kListY + 1); }).Key("Esc");
  Run(d.dialog);
  // One leading blank, six characters of text and 13 blanks fill the list's 20 columns.
  EXPECT_EQ(rows[0], " item 0" + std::string(13, ' '));
  EXPECT_EQ(rows[3], " item 3" + std::string(13, ' '));
  EXPECT_EQ(focusedAttr, DialogColor(25));
  EXPECT_EQ(normalAttr, DialogColor(24));
  EXPECT_EQ(unfocusedListAttr, DialogColor(28)) << "the focused item stays marked as selected";
}

TEST_F(ListBoxTest, TheScrollBarAndTheMouseMoveTheFocus) {
  ListDialog d;
  int16_t afterBar = -1, afterClick = -1, afterDrag = -1;
  // Dialog row 0 is screen row 6, and the bar's last row is dialog row 5, hence 6 + 5.
  platform.Click(10 + 23, 6 + 5).Then([&] { afterBar = d.list->focused; });  // the down arrow
  platform.Click(kListX + 4, kListY + 2).Then([&] { afterClick = d.list->focused; });
  // The button goes down on item 0 and is released on item 3; the focus must follow the mouse to
  // the end of the drag.
  platform.Drag(kListX + 4, kListY, kListX + 4, kListY + 3).Then([&] {
    afterDrag = d.list->focused;
  });
  platform.Key("Esc");
  Run(d.dialog);
  EXPECT_EQ(afterBar, 1);
  EXPECT_EQ(afterClick, 2);
  EXPECT_EQ(afterDrag, 3);
}

TEST_F(ListBoxTest, TheWheelScrollsOneItemANotchAndNeitherFocusesNorChooses) {
  struct Step {
    int notches;
    int16_t top;
  };
  struct Case {
    int16_t columns;
    std::vector<Step> steps;
  };
  // Ten items in four rows: one column stops with item 6 on top, two with item 2.
  const Case cases[] = {
      {1, {{1, 1}, {2, 3}, {5, 6}, {-1, 5}, {-9, 0}}},
      {2, {{1, 1}, {5, 2}, {-1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    ListDialog d(c.columns);
    std::vector<int16_t> tops, focused;
    // With one column the notches 1, 2, 5, -1, -9 give the tops 1, 3, 6 (8 is cut to 6), 5 and 0.
    // With two columns eight items show, so the top stops at 10 - 8 = 2.
    for (const Step& step : c.steps) {
      platform.Wheel(kListX + 2, kListY + 1, step.notches).Then([&] {
        tops.push_back(d.list->topItem);
        focused.push_back(d.list->focused);
      });
    }
    std::string row0;
    // One more notch after the steps: one column goes from top 0 to 1, two columns from 1 to 2,
    // which is why the expected text differs.
    platform.Wheel(kListX + 2, kListY, 1).Then([&] { row0 = Text(kListX, kListY, 8); });
    // Over the OK button the wheel presses nothing: Esc still ends the dialog.
    // What was chosen is read while the dialog is still there: ending it
    // destroys it.
    bool nothingChosen = false;
    platform.Wheel(10 + 28, 5 + 6, 1)
        .Then([&] { nothingChosen = d.note->chosen.empty(); })
        .Key("Esc");
    EXPECT_EQ(Run(d.dialog), cmCancel);
    std::vector<int16_t> expectedTops;
    for (const Step& step : c.steps) expectedTops.push_back(step.top);
    EXPECT_EQ(tops, expectedTops);
    // Item 0 keeps the focus even after the wheel has scrolled it out of view.
    EXPECT_EQ(focused, std::vector<int16_t>(c.steps.size(), 0));
    EXPECT_EQ(row0, c.columns == 1 ? " item 1 " : " item 2 ");
    EXPECT_TRUE(nothingChosen);
  }
}

TEST_F(ListBoxTest, ColumnsFillTopToBottomAndLeftRightJumpAColumn) {
  ListDialog d(2);
  std::string row0;
  int16_t afterRight = -1;
  platform.Then([&] { row0 = Text(kListX, kListY, 20); });
  // Right moves by one column of four rows, from item 0 to item 4.
  platform.Key("Right").Then([&] { afterRight = d.list->focused; }).Key("Esc");
  Run(d.dialog);
  // The first column takes 10 cells, the divider one and the second column the remaining 9.
  EXPECT_EQ(row0, " item 0   " + Glyphs("\xB3") + " item 4  ");
  EXPECT_EQ(afterRight, 4);
}

// A damaged desktop file can give two lists one scroll bar that takes the
// focus. Activating their window shows and hides that bar as each list comes
// to it; the selection moving with it must not start the lists over again.
TEST_F(ListBoxTest, ListsSharingAFocusableScrollBarFollowTheirWindowWithoutEnd) {
  auto ownedDialog = std::make_unique<TDialog>(TRect(10, 5, 50, 15), "Shared");
  auto* dialog = ownedDialog.get();
  auto ownedBar = std::make_unique<TScrollBar>(TRect(23, 2, 24, 6));
  auto* bar = ownedBar.get();
  // This flag is what lets the bar take the focus, the condition the test is about.
  bar->options |= ofSelectable;
  auto ownedFirst = std::make_unique<TListBox>(TRect(3, 2, 23, 4), 1, bar);
  auto* first = ownedFirst.get();
  auto ownedSecond = std::make_unique<TListBox>(TRect(3, 4, 23, 6), 1, bar);
  dialog->Insert(std::move(ownedFirst));
  dialog->Insert(std::move(ownedSecond));
  dialog->Insert(std::move(ownedBar));
  first->Select();
  // Inserting the dialog activates it. If the lists kept restarting each other, this call would
  // not return.
  Desktop->Insert(std::move(ownedDialog));
  EXPECT_TRUE(dialog->GetState(sfActive));
  EXPECT_TRUE(bar->GetState(sfVisible)) << "shown while its lists are active";
  dialog->SetState(sfActive, false);
  EXPECT_FALSE(bar->GetState(sfVisible));
  // Delete hands the dialog back and reset destroys it, so the Desktop does not carry it into the
  // next test.
  Desktop->Delete(dialog).reset();
}

// A horizontal bar may run below zero (a stored one can); the items are then
// drawn from their first character.
TEST_F(ListBoxTest, AHorizontalBarBelowZeroShowsTheItemsFromTheirStart) {
  ListDialog d;
  auto ownedHBar = std::make_unique<TScrollBar>(TRect(3, 7, 23, 8));
  auto* hBar = ownedHBar.get();
  // The bar stands at -3 in a range from -5 to 5.
  hBar->SetParams(-3, -5, 5, 1, 1);
  d.dialog->Insert(std::move(ownedHBar));
  d.list->hScrollBar = hBar;
  // The Desktop takes over the bare pointer. No Run follows, so the test draws and flushes by hand
  // before it reads the screen.
  Desktop->Insert(std::unique_ptr<TDialog>(d.dialog));
  d.list->DrawView();
  app.FlushScreen();
  EXPECT_EQ(Text(kListX, kListY + 1, 8), " item 1 ");
  Desktop->Delete(d.dialog).reset();
}

TEST_F(ListBoxTest, TheDataRecordCarriesTheListAndTheFocusedItem) {
  std::vector<std::string> items = {"red", "green", "blue"};
  TListBox box(TRect(0, 0, 10, 3), 1, nullptr);
  EXPECT_EQ(box.DataSize(), sizeof(TListBoxRec));
  TListBoxRec in{&items, 2};
  box.SetData(&in);
  EXPECT_EQ(box.List(), items);
  EXPECT_EQ(box.focused, 2);
  TListBoxRec out;
  box.GetData(&out);
  ASSERT_NE(out.items, nullptr);
  EXPECT_EQ(*out.items, items);
  EXPECT_EQ(out.selection, 2);
  // A record without items empties the list, and its selection of 5 must not survive: the focus
  // falls back to 0.
  TListBoxRec empty{nullptr, 5};
  box.SetData(&empty);
  EXPECT_EQ(box.range, 0);
  EXPECT_EQ(box.focused, 0);
}

}  // namespace
