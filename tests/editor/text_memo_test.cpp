/*
 * Exercises a memo control in three settings: as a fixed-size data record, inside a running dialog
 * and on a stream. The record tests compare what GetData writes with a record built by hand, after
 * edits, after SetData and when the buffer was refused. The dialog tests place a memo before an
 * input line, then send keys and check text, focus, colours and out-of-memory prompts. The stream
 * tests store objects to bytes, change chosen fields and load them again, so the types have to be
 * registered before the first of them runs. The last test reads a dialog back from a seed file
 * that it can also write.
 */
#include "editor/text_memo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text_window.h"
#include "editor_support.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/register_dialogs.h"
#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/views/register_views.h"
#include "platform/windows/register_windows.h"
#include "platform/windows/scroll_bar.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

// A memo record of `capacity` + 2 bytes: the length field, `text`, zero bytes.
std::vector<uint8_t> MemoRecord(std::string_view text, uint16_t capacity) {
  // The text must not be longer than the capacity, since the copy below is not bounded.
  // MemoRecord("ab", 4) gives six bytes: 2, 0, 'a', 'b', 0, 0.
  std::vector<uint8_t> record(size_t{capacity} + 2, 0);
  const auto length = static_cast<uint16_t>(text.size());
  std::memcpy(record.data(), &length, 2);
  std::memcpy(record.data() + 2, text.data(), text.size());
  return record;
}

// The 0xAA filling makes a byte that GetData leaves unwritten show up as a difference from the
// zero bytes MemoRecord expects.
std::vector<uint8_t> RecordOf(TTextMemo& memo) {
  std::vector<uint8_t> record(memo.DataSize(), 0xAA);
  memo.GetData(record.data());
  return record;
}

// ---- The data record ----

TEST(TextMemoRecord, EmptyMemoWritesLengthZeroAndZeroBytes) {
  // Capacity 8 plus the two bytes of the length field gives the record size of 10.
  TTextMemo memo(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 8);
  EXPECT_EQ(memo.DataSize(), 10);
  EXPECT_EQ(RecordOf(memo), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// One edit of a loaded text. Equal selFirst and selLast make it a plain insertion, and an empty
// `typed` makes it a deletion.
struct EditedRecordCase {
  const char* name;
  const char* text;
  uint16_t selFirst, selLast;  // replaced by `typed`
  const char* typed;
  const char* record;  // the record's text
};

// Edits leave the gap, and the deleted bytes kept for undo at its end,
// anywhere in the buffer; the record holds the text in one piece.
const EditedRecordCase kEditedRecordCases[] = {
    {"insertion in the middle", "hello world", 5, 5, ",", "hello, world"},
    {"insertion at the start", "world", 0, 0, "hello ", "hello world"},
    {"insertion at the end", "hello", 5, 5, " world", "hello world"},
    {"replacement keeping the old text", "one two three", 4, 7, "2", "one 2 three"},
    {"deletion in the middle", "one two three", 3, 7, "", "one three"},
    {"line breaks", "a\r\nb", 1, 1, "\r\n", "a\r\n\r\nb"},
};

TEST(TextMemoRecord, EditedMemoGivesItsTextJoinedAcrossTheGap) {
  for (const auto& c : kEditedRecordCases) {
    SCOPED_TRACE(c.name);
    // 16 bytes leave room for the text and the undo bytes together: replacing "two" by "2" in 13
    // characters leaves 11 of text and 3 kept, 14 in total.
    TTextMemo memo(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 16);
    LoadText(memo, c.text);
    memo.SelectRange(c.selFirst, c.selLast, false);
    // An empty string has nothing to insert, so the deletion cases take their own path through
    // DeleteSelection.
    if (std::string_view(c.typed).empty()) {
      memo.DeleteSelection();
    } else {
      ASSERT_TRUE(Insert(memo, c.typed));
    }
    EXPECT_EDITOR_SOUND(memo);
    EXPECT_EQ(RecordOf(memo), MemoRecord(c.record, 16));
  }
}

// The insertion before SetData leaves the memo modified and with undo counts, so the zero and
// false values expected afterwards show that SetData resets them.
TEST(TextMemoRecord, SetDataTakesTheTextAsNewAtTheEndOfTheBuffer) {
  TTextMemo memo(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 12);
  LoadText(memo, "old text");
  PlaceCursor(memo, 4);
  ASSERT_TRUE(Insert(memo, "!"));
  const std::vector<uint8_t> record = MemoRecord("one\rtwo", 12);
  memo.SetData(record.data());
  EXPECT_EQ(TextOf(memo), "one\rtwo");
  // The 7 characters sit at the end of the 12-byte buffer, so they start at 12 - 7 = 5. The gap
  // lies before them because the cursor is at 0.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memo.bufferPtr) + 5, 7), "one\rtwo");
  EXPECT_EQ(memo.cursorOffset, 0);
  EXPECT_EQ(memo.selFirst, 0);
  EXPECT_EQ(memo.selLast, 0);
  // The lone CR in "one\rtwo" counts as a line break, which gives two lines.
  EXPECT_EQ(memo.contentExtent.y, 2);
  EXPECT_EQ(memo.undoDeleted, 0);
  EXPECT_EQ(memo.undoInserted, 0);
  EXPECT_FALSE(memo.modified);
  EXPECT_EDITOR_SOUND(memo);
  EXPECT_EQ(RecordOf(memo), record);
}

// The length field says 9 but the capacity is 4, so the text is cut to "abcd".
TEST(TextMemoRecord, LengthAboveTheCapacityTakesOnlyWhatTheRecordHolds) {
  TTextMemo memo(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 4);
  // Exactly DataSize bytes, so that a read beyond the record is caught.
  std::vector<uint8_t> record{9, 0, 'a', 'b', 'c', 'd'};
  memo.SetData(record.data());
  EXPECT_EQ(TextOf(memo), "abcd");
  EXPECT_EDITOR_SOUND(memo);
}

TEST(TextMemoRecord, MemoWithoutBufferHasAnEmptyRecord) {
  PromptRecorder prompts;
  // A budget of 10 bytes cannot supply the 100 the memo asks for. Both this and the recorder must
  // exist before the memo, because the request and its report happen in the constructor.
  ScopedBufferMemory memory(10);
  TTextMemo memo(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 100);
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_FALSE(memo.valid);
  // With no buffer only the two length bytes remain of the record.
  EXPECT_EQ(memo.DataSize(), 2);
  EXPECT_EQ(RecordOf(memo), (std::vector<uint8_t>{0, 0}));
  // The length claims 3 characters but no text follows it, so SetData may read nothing after the
  // length field here.
  const std::vector<uint8_t> record{3, 0};
  memo.SetData(record.data());
  EXPECT_EQ(memo.textLength, 0);
  EXPECT_EDITOR_SOUND(memo);
}

TEST(TextMemoRecord, BufferSizeIsCappedSoThatTheRecordSizeFits) {
  // 65533 + 2 = 65535, the largest value 16 bits can hold. With a larger capacity the record size
  // would wrap around.
  TTextMemo memo(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 0xFFFF);
  EXPECT_EQ(memo.capacity, 65533);
  EXPECT_EQ(memo.DataSize(), 65535);
}

// ---- In a dialog ----

// A dialog of 40 by 12 at the desktop's top left (screen row 1) holding a
// memo of 16 bytes and, after it, an input line of 10 characters; its record
// is the memo's 18 bytes and the input line's 11.
class MemoDialogTest : public DialogsTest {
 protected:
  // The memo is adopted before the input line, and that order decides both the layout of the
  // dialog's record and the Tab order. The final SelectNext leaves the memo current, which the
  // tests that type into it rely on.
  void Build(uint16_t capacity = 16) {
    dialog = new TDialog(TRect(0, 0, 40, 12), "Notes");
    memo = dialog->Adopt(
        std::make_unique<TTextMemo>(TRect(2, 2, 30, 6), nullptr, nullptr, nullptr, capacity));
    input = dialog->Adopt(std::make_unique<TInputLine>(TRect(2, 8, 20, 9), 10));
    dialog->SelectNext(false);
  }
  // Puts the dialog built on the desktop, which takes it.
  void Show() {
    Desktop->Insert(std::unique_ptr<TDialog>(dialog));
    // The colour checks read screen cells, so the drawing has to be flushed first.
    app.FlushScreen();
  }
  void Key(uint16_t keyCode, uint8_t shift = 0) { Deliver(app, TEvent::Key(keyCode, shift)); }
  // Takes a cell in the memo's own coordinates. Cell (0, 0) is screen column 2, row 3: the memo's
  // origin (2, 2) in a dialog that starts at row 1.
  uint8_t MemoAttr(int x, int y) const {
    const TPoint p = memo->MakeGlobal({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    return Attr(p.x, p.y);
  }

  TDialog* dialog = nullptr;
  // The dialog owns both controls, so these two pointers hold only as long as it lives.
  TTextMemo* memo = nullptr;
  TInputLine* input = nullptr;
};

TEST_F(MemoDialogTest, TabMovesTheFocusWhileOtherKeysEditTheMemo) {
  Build();
  // The memo's 18 bytes come first and the input line's 11 follow, 29 in total, matching the order
  // in which Build adds them.
  std::vector<uint8_t> record = MemoRecord("memo", 16);
  const std::vector<uint8_t> line = StringRecord("line", 10);
  record.insert(record.end(), line.begin(), line.end());
  ASSERT_EQ(dialog->DataSize(), record.size());

  // The keys and checks are set up before Run, and the checks happen between the keys while the
  // dialog is running. Enter puts a CR LF into the memo instead of closing the dialog.
  platform.Type("ab").Key(kbEnter).Then([&] {
    EXPECT_EQ(dialog->current, memo);
    EXPECT_EQ(TextOf(*memo), "ab\r\nmemo");
  });
  // Tab leaves the text as it was, so it is taken as a focus move and not inserted as a character.
  platform.Key(kbTab).Then([&] {
    EXPECT_EQ(dialog->current, input);
    EXPECT_EQ(TextOf(*memo), "ab\r\nmemo");
  });
  // Typing "xy" replaces the loaded "line" as a whole, as the final record shows.
  platform.Type("xy").Key(kbShiftTab).Then([&] { EXPECT_EQ(dialog->current, memo); });
  platform.Type("!").Command(cmOK);
  EXPECT_EQ(Run(dialog, record.data()), cmOK);

  // The memo kept its cursor while the input line had the focus, so "!" lands after the line
  // break, at offset 4.
  std::vector<uint8_t> expected = MemoRecord("ab\r\n!memo", 16);
  const std::vector<uint8_t> typedLine = StringRecord("xy", 10);
  expected.insert(expected.end(), typedLine.begin(), typedLine.end());
  EXPECT_EQ(record, expected);
}

TEST_F(MemoDialogTest, ColoursAreTheDialogsMemoEntries) {
  Build();
  const std::vector<uint8_t> record = MemoRecord("abcdef", 16);
  memo->SetData(record.data());
  // The end of the range is exclusive: cells 2 and 3 are highlighted and cell 4 has the normal
  // colour again.
  memo->SelectRange(2, 4, false);
  Show();
  // Dialog entries 26 and 27 of the gray dialog: yellow on blue, and blue on
  // light gray.
  EXPECT_EQ(DialogColor(26), 0x1E);
  EXPECT_EQ(DialogColor(27), 0x71);
  EXPECT_EQ(MemoAttr(0, 0), 0x1E);
  EXPECT_EQ(MemoAttr(2, 0), 0x71);
  EXPECT_EQ(MemoAttr(3, 0), 0x71);
  EXPECT_EQ(MemoAttr(4, 0), 0x1E);
  EXPECT_EQ(MemoAttr(27, 3), 0x1E);  // the blank rest of the memo
}

// A memo of the given capacity, the keys sent to it in turn, the text left afterwards and the
// prompts raised on the way.
struct FullMemoCase {
  const char* name;
  uint16_t capacity;
  const char* text;
  std::vector<uint16_t> keys;
  const char* result;
  std::vector<int16_t> requests;
};

// The buffer holds the text and the bytes kept for undo, never more.
const FullMemoCase kFullMemoCases[] = {
    {"a character into a full memo", 4, "abcd", {'x'}, "abcd", {dlgOutOfMemory}},
    {"the last free byte, then one more", 5, "abcd", {'x', 'y'}, "xabcd", {dlgOutOfMemory}},
    {"a line break needing two bytes", 5, "abcd", {kbEnter}, "abcd", {dlgOutOfMemory}},
    {"a deletion kept for undo fills the buffer", 4, "abcd", {kbDel, 'x'}, "bcd", {dlgOutOfMemory}},
};

// Deleting 'a' from "abcd" at capacity 4 leaves 3 bytes of text and 1 kept for undo, so the buffer
// is still full and 'x' is refused. A line break with one free byte is refused whole, without
// leaving a lone CR.
TEST_F(MemoDialogTest, TypingIntoAFullMemoIsRefusedAndLeavesTheText) {
  for (const auto& c : kFullMemoCases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case keeps the prompts of earlier cases out of the comparison.
    PromptRecorder prompts;
    Build(c.capacity);
    LoadText(*memo, c.text);
    Show();
    for (uint16_t key : c.keys) Key(key);
    EXPECT_EQ(TextOf(*memo), c.result);
    EXPECT_EQ(prompts.Requests(), c.requests);
    EXPECT_EDITOR_SOUND(*memo);
    // Delete hands the dialog back and reset destroys it, so the next case builds on a desktop
    // without it.
    Desktop->Delete(dialog).reset();
  }
}

// ---- On a stream ----

struct StoredMemoTest : ::testing::Test {
  // Loading finds a class by the type number in the stream, so the types must be registered once
  // before any test of this suite loads an object.
  static void SetUpTestSuite() {
    RegisterViewCore();
    RegisterWindowsViews();
    RegisterDialogs();
    RegisterTextEditorTypes();
  }
  // The stream form's fields, after the ObjType and the editor's record.
  static constexpr size_t kCapacityAt = 2 + 28;
  // The capacity takes bytes 30 and 31 and one undo byte follows, which puts the length at 33 and
  // the text at 35. These offsets hold only for a memo stored by itself, not for one inside a
  // dialog.
  static constexpr size_t kLengthAt = 2 + 31;
};

std::vector<uint8_t> Stored(const TStreamable& object) {
  TMemoryStream s;
  s.Put(&object);
  EXPECT_EQ(s.status, stOk);
  return s.Bytes();
}

// Writes the low byte first, as the stream form does. Both bytes must already exist in the vector.
void PatchU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

TEST_F(StoredMemoTest, RoundTripKeepsTheTextWithTheCursorAtTheStart) {
  TTextMemo memo(TRect(1, 1, 31, 9), nullptr, nullptr, nullptr, 40);
  LoadText(memo, "first\r\nthird");
  PlaceCursor(memo, 7);
  ASSERT_TRUE(Insert(memo, "second\r\n"));
  ASSERT_TRUE(memo.modified);

  const std::vector<uint8_t> bytes = Stored(memo);
  // The text is 7 + 8 + 5 = 20 bytes, one piece although the insertion left the gap inside it.
  // Stopping here on a wrong size keeps the indexing below in range.
  ASSERT_EQ(bytes.size(), 2u + 31u + 2u + 20u);
  EXPECT_EQ(bytes[0], 71);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[kCapacityAt], 40);
  EXPECT_EQ(bytes[kLengthAt], 20);
  EXPECT_EQ(bytes[kLengthAt + 1], 0);
  EXPECT_EQ(std::string(bytes.begin() + kLengthAt + 2, bytes.end()), "first\r\nsecond\r\nthird");

  TMemoryStream s(bytes);
  auto loaded = s.GetAs<TTextMemo>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(s.GetPos(), s.GetSize());
  EXPECT_TRUE(loaded->valid);
  EXPECT_EQ(loaded->capacity, 40);
  EXPECT_EQ(TextOf(*loaded), "first\r\nsecond\r\nthird");
  EXPECT_EQ(loaded->cursorOffset, 0);
  EXPECT_EQ(loaded->selLast, 0);
  EXPECT_EQ(loaded->contentExtent.y, 3);
  EXPECT_EQ(loaded->undoDeleted, 0);
  EXPECT_FALSE(loaded->modified);
  EXPECT_EQ(loaded->lockDepth, 1);  // held until first exposed, like any loaded editor
  EXPECT_EDITOR_SOUND(*loaded);
  // The original was modified and the loaded memo is not, yet both store to the same bytes, so
  // that flag is not part of the stream form.
  EXPECT_EQ(Stored(*loaded), bytes);
}

// A dialog with a memo and, after it, an input line: what a stored dialog
// holding a memo looks like.
std::unique_ptr<TDialog> MemoDialog(uint16_t capacity, const std::string& text) {
  auto dialog = std::make_unique<TDialog>(TRect(0, 0, 40, 12), "Notes");
  auto ownedMemo =
      std::make_unique<TTextMemo>(TRect(2, 2, 30, 6), nullptr, nullptr, nullptr, capacity);
  // The plain pointer is taken before ownership moves to the dialog and stays valid afterwards,
  // because the object itself does not move.
  auto* memo = ownedMemo.get();
  LoadText(*memo, text);
  dialog->Insert(std::move(ownedMemo));
  auto ownedInput = std::make_unique<TInputLine>(TRect(2, 8, 20, 9), 10);
  auto* input = ownedInput.get();
  input->SetText("after");
  dialog->Insert(std::move(ownedInput));
  return dialog;
}

TEST_F(StoredMemoTest, StoredDialogLoadsItsMemoAndTheControlAfterIt) {
  const std::vector<uint8_t> bytes = Stored(*MemoDialog(300, "kept\r\ntext"));
  TMemoryStream s(bytes);
  auto dialog = s.GetAs<TDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(s.GetPos(), s.GetSize());
  ASSERT_EQ(dialog->Count(), 3u);  // and the frame
  // The control inserted last comes first: the input line is at 0, the memo at 1 and the frame at
  // 2.
  auto* memo = dynamic_cast<TTextMemo*>(dialog->At(1));
  auto* input = dynamic_cast<TInputLine*>(dialog->At(0));
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(TextOf(*memo), "kept\r\ntext");
  EXPECT_EQ(memo->capacity, 300);
  EXPECT_EQ(input->data, "after");
  EXPECT_TRUE(dialog->Valid(cmOK));
}

TEST_F(StoredMemoTest, MemoRefusedItsBufferSkipsItsTextAndTheRestLoads) {
  // The dialog is stored before the budget is set, so that this memo still gets its 300 bytes and
  // only the loaded one is refused.
  const std::vector<uint8_t> bytes = Stored(*MemoDialog(300, "kept\r\ntext"));
  TMemoryStream s(bytes);
  PromptRecorder prompts;
  ScopedBufferMemory memory(100);
  auto dialog = s.GetAs<TDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(s.Ok());
  // The memo must step over its 10 bytes of text even without a buffer to put them in. Otherwise
  // the input line would be read from the middle of that text.
  EXPECT_EQ(s.GetPos(), s.GetSize());
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  ASSERT_EQ(dialog->Count(), 3u);  // and the frame
  auto* memo = dynamic_cast<TTextMemo*>(dialog->At(1));
  auto* input = dynamic_cast<TInputLine*>(dialog->At(0));
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(memo->valid);
  EXPECT_EQ(memo->textLength, 0);
  EXPECT_EDITOR_SOUND(*memo);
  EXPECT_EQ(input->data, "after");
  // The dialog is refused where it would be made.
  EXPECT_FALSE(dialog->Valid(cmValid));
}

// The two ways a load fails are kept apart: `rejected` is for field values the memo does not
// accept while the stream status stays stOk, and stReadError is for a stream that ends too early.
// `budget` is the buffer memory granted during the load.
struct BadStoredMemoCase {
  const char* name;
  uint16_t capacity;  // as stored
  uint16_t length;    // as stored; the stream holds the 3 bytes "abc"
  size_t budget;
  int16_t status;
  bool rejected;
};

// Store writes 16 as the capacity and "abc" as the text; these fields were
// changed since.
const BadStoredMemoCase kBadStoredMemoCases[] = {
    {"length one above the capacity", 16, 17, 1000, stOk, true},
    {"length far above the capacity", 16, 0xFFFF, 1000, stOk, true},
    {"length above the capacity of a memo refused its buffer", 16, 17, 8, stOk, true},
    {"capacity too large for a data record", 0xFFFF, 3, 1 << 20, stOk, true},
    {"text running past the end", 16, 16, 1000, stReadError, false},
    {"skipped text running past the end", 16, 16, 8, stReadError, false},
};

TEST_F(StoredMemoTest, BadLengthsAndCapacitiesFailTheObjectCleanly) {
  TTextMemo original(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 16);
  LoadText(original, "abc");
  const std::vector<uint8_t> stored = Stored(original);
  for (const auto& c : kBadStoredMemoCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = stored;
    PatchU16(bytes, kCapacityAt, c.capacity);
    PatchU16(bytes, kLengthAt, c.length);
    // The budget selects the path: 8 bytes refuse the 16-byte buffer, while 1 << 20 is ample, so
    // the case with capacity 0xFFFF fails for its value and not for lack of memory.
    ScopedBufferMemory memory(c.budget);
    TMemoryStream s(bytes);
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.Rejected(), c.rejected);
    // A failed load must return any buffer it took. The original memo does not count here, since
    // it got its buffer before this budget was in force.
    EXPECT_EQ(memory.Memory().InUse(), 0u);
  }
}

TEST_F(StoredMemoTest, BadMemoRejectsTheWholeDialog) {
  std::vector<uint8_t> bytes = Stored(*MemoDialog(16, "abc"));
  // Inside a dialog the memo's position depends on what is stored before it, so its fields are
  // found by their bytes.
  const std::vector<uint8_t> memoTail{16, 0, 1, 3, 0, 'a', 'b', 'c'};  // capacity, undo, length
  auto at = std::search(bytes.begin(), bytes.end(), memoTail.begin(), memoTail.end());
  ASSERT_NE(at, bytes.end());
  // The length comes 3 bytes into the match, after two of capacity and one of undo. 17 is one more
  // than the capacity of 16.
  PatchU16(bytes, static_cast<size_t>(at - bytes.begin()) + 3, 17);
  TMemoryStream s(bytes);
  EXPECT_EQ(s.GetAs<TDialog>(), nullptr);
  EXPECT_TRUE(s.Rejected());
}

// The desktop-file fuzzer's seed with a memo is this dialog stored: a memo
// with a vertical scroll bar, then an input line and a button. With
// QUILLMAR_WRITE_SEEDS set the test writes it first.
TEST_F(StoredMemoTest, FuzzerSeedHoldsADialogWithAMemo) {
  const std::filesystem::path seed = std::filesystem::path(__FILE__).parent_path() /
                                     "../../fuzz/corpus/desktop_file/dialog_with_memo";
  if (std::getenv("QUILLMAR_WRITE_SEEDS")) {
    TDialog dialog(TRect(10, 3, 50, 17), "Notes");
    // The bar is made first because the memo's constructor takes a pointer to it.
    auto* bar = dialog.Adopt(std::make_unique<TScrollBar>(TRect(31, 2, 32, 8)));
    auto ownedMemo = std::make_unique<TTextMemo>(TRect(2, 2, 31, 8), nullptr, bar, nullptr, 256);
    auto* memo = ownedMemo.get();
    LoadText(*memo, "First line\r\nSecond\tline\r\n\r\nlast");
    dialog.Insert(std::move(ownedMemo));
    auto ownedInput = std::make_unique<TInputLine>(TRect(2, 10, 20, 11), 20);
    auto* input = ownedInput.get();
    input->SetText("name");
    dialog.Insert(std::move(ownedInput));
    dialog.Insert(std::make_unique<TButton>(TRect(26, 10, 36, 12), "O~K~", cmOK, bfDefault));
    dialog.SelectNext(false);
    const std::vector<uint8_t> bytes = Stored(dialog);
    // The file is closed when this block ends, so the reading below sees the complete seed.
    std::ofstream out(seed, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::ifstream file(seed, std::ios::binary);
  ASSERT_TRUE(file) << seed;
  // The braces matter: with parentheses this line could be parsed as a function declaration.
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>()};
  TMemoryStream s(bytes);
  auto dialog = s.GetAs<TDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(s.GetPos(), s.GetSize());
  ASSERT_EQ(dialog->Count(), 5u);  // and the frame
  auto* memo = dynamic_cast<TTextMemo*>(dialog->At(2));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(TextOf(*memo), "First line\r\nSecond\tline\r\n\r\nlast");
  EXPECT_EQ(memo->vertScroll, dialog->At(3));
  EXPECT_NE(dynamic_cast<TInputLine*>(dialog->At(1)), nullptr);
}

}  // namespace
