/*
 * Checks the history store directly, then the history button that puts stored entries into an
 * input line. The store is global and keyed by a list number, so both fixtures clear it before and
 * after a test; the button uses list 10, which the tests fill and read themselves.
 */
#include "platform/dialogs/button.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

std::vector<std::string> Entries(uint16_t id) {
  std::vector<std::string> entries;
  for (int i = 0; i < HistoryCount(id); ++i) entries.push_back(HistoryStr(id, i));
  return entries;
}

class HistoryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearHistory(); }
  void TearDown() override { ClearHistory(); }
};

TEST_F(HistoryStoreTest, MostRecentFirstWithoutDuplicatesOrEmptyEntries) {
  HistoryAdd(10, "alpha");
  HistoryAdd(10, "beta");
  HistoryAdd(10, "");
  // Adding alpha again moves it to the front instead of storing it twice; before this the order
  // was beta, alpha.
  HistoryAdd(10, "alpha");
  HistoryAdd(11, "other list");
  EXPECT_EQ(Entries(10), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(Entries(11), (std::vector<std::string>{"other list"}));
  EXPECT_EQ(Entries(1), std::vector<std::string>{});
  EXPECT_EQ(HistoryStr(10, 2), "");
  EXPECT_EQ(HistoryStr(10, -1), "");
}

TEST_F(HistoryStoreTest, ALongListDropsItsOldestEntries) {
  // A list keeps its last 20 entries, the newest first.
  for (int i = 0; i < 25; ++i) HistoryAdd(1, "file" + std::to_string(i));
  ASSERT_EQ(HistoryCount(1), 20);
  EXPECT_EQ(HistoryStr(1, 0), "file24");
  // Of file0 to file24 the five oldest go, so index 19 holds number 24 - 19 = 5.
  EXPECT_EQ(HistoryStr(1, 19), "file5");
}

class HistoryButtonTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ClearHistory();
  }
  void TearDown() override {
    ClearHistory();
    DialogsTest::TearDown();
  }
};

// A dialog at desktop (10,5) with an input line at dialog (3,3)-(32,4), its
// history button at (32,3) (screen (42,9)) and a default OK button.
struct HistoryDialog {
  // The input line comes first because the history button needs its pointer. Nothing here frees
  // the dialog: a test must pass it to Run, and both pointers are dead once Run returns.
  HistoryDialog() {
    dialog = new TDialog(TRect(10, 5, 50, 17), "Find");
    input = dialog->Adopt(std::make_unique<TInputLine>(TRect(3, 3, 32, 4), 80));
    dialog->Insert(std::make_unique<THistory>(TRect(32, 3, 35, 4), input, 10));
    dialog->Insert(std::make_unique<TButton>(TRect(14, 9, 24, 11), "O~K~", cmOK, bfDefault));
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  TInputLine* input;
};

TEST_F(HistoryButtonTest, PressingOKRecordsTheInputLinesText) {
  HistoryAdd(10, "older");
  HistoryDialog d;
  std::vector<uint8_t> record = StringRecord("", 80);
  platform.Type("needle").Key("Enter");
  Run(d.dialog, record.data());
  EXPECT_EQ(Entries(10), (std::vector<std::string>{"needle", "older"}));
}

TEST_F(HistoryButtonTest, TheWindowListsTheEntriesAndPutsTheChosenOneIntoTheLine) {
  HistoryAdd(10, "third");
  HistoryAdd(10, "second");
  HistoryAdd(10, "first");
  HistoryDialog d;
  std::vector<uint8_t> record = StringRecord("typed", 80);
  std::string icon, row1, row2;
  TRect windowBounds;
  platform.Then([&] { icon = Text(42, 9, 3); });
  platform.Key("Down").Then([&] {
    // The window drops over the input line: entry 0 is what was typed.
    if (auto* window = dynamic_cast<THistoryWindow*>(d.dialog->current))
      windowBounds = window->GetBounds();
    // Dialog cell (3,3) on the screen: 10 + 3 = 13 across, 1 + 5 + 3 = 9 down.
    row1 = Text(13, 9, 10);
    row2 = Text(13, 10, 10);
  });
  // The window opens with entry 1, "first", focused, so one Down reaches entry 2, "second".
  platform.Key("Down").Key("Enter");  // the second entry after the typed one
  platform.Key("Enter");              // OK
  ASSERT_EQ(Run(d.dialog, record.data()), cmOK);
  EXPECT_EQ(icon, Glyphs("\xDE\x19\xDD"));
  // The line's (3,3)-(32,4) widened by one cell to the left, above and to the right, in dialog
  // coordinates.
  EXPECT_EQ(windowBounds, TRect(2, 2, 33, 10));
  EXPECT_EQ(row1, " typed    ");
  EXPECT_EQ(row2, " first    ");
  EXPECT_EQ(RecordString(record.data()), "second");
}

TEST_F(HistoryButtonTest, EscClosesTheWindowAndKeepsTheLine) {
  HistoryAdd(10, "entry");
  HistoryDialog d;
  std::vector<uint8_t> record = StringRecord("mine", 80);
  // Esc has to close just the window: were it to reach the dialog, the answer would be cmCancel.
  platform.Click(43, 9).Key("Esc").Key("Enter");
  ASSERT_EQ(Run(d.dialog, record.data()), cmOK);
  EXPECT_EQ(RecordString(record.data()), "mine");
}

}  // namespace
