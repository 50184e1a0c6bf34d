/*
 * Writes editors to a memory stream and checks the bytes, then reads them back and checks the
 * objects. The record holds the view's data, references to the scroll bars and the indicator, the
 * capacity and the undo flag, but not the text. References are stored as sub-view numbers, so they
 * can be tested only with the editor inside a group that is stored whole. The last test loads with
 * too little memory, where an object must still come back but marked as not valid.
 */
#include "editor/cursor_indicator.h"
#include "editor_support.h"
#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"
#include "platform/views/group.h"
#include "platform/views/register_views.h"
#include "platform/windows/register_windows.h"
#include "platform/windows/scroll_bar.h"

namespace {

struct StoredEditorFixture : ::testing::Test {
  // Runs once, before the first test. The stream finds a type by its registered number, so this
  // must come before anything is stored or loaded.
  static void SetUpTestSuite() {
    RegisterViewCore();
    RegisterWindowsViews();
    RegisterTypeOnce<TTextEditor>(otTextEditor);
    RegisterTypeOnce<TCursorIndicator>(otCursorIndicator);
  }
};

// Does not check its range: from + count must lie within the bytes, so callers test the size
// first. The casts are there because iterator offsets are signed.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<long>(from),
                              bytes.begin() + static_cast<long>(from + count));
}

TEST_F(StoredEditorFixture, RecordIsTheViewRecordThenPeersCapacityAndUndoFlag) {
  TTextEditor e(TRect(1, 2, 41, 12), nullptr, nullptr, nullptr, 0x1234);
  // Switched off so that the record's last byte is 0; the group test below stores it as 1.
  e.undoEnabled = false;
  LoadText(e, "text is not stored");
  TMemoryStream s;
  s.Put(&e);
  const auto& bytes = s.Bytes();
  // Two bytes of type number, then 22 of view data and 9 of the editor's own: three references,
  // the capacity and the flag. The fixed offsets below are valid only for this size.
  ASSERT_EQ(bytes.size(), 2u + 31u);
  EXPECT_EQ(Slice(bytes, 0, 2), (std::vector<uint8_t>{70, 0}));
  // origin, size, cursor
  EXPECT_EQ(Slice(bytes, 2, 8), (std::vector<uint8_t>{1, 0, 2, 0, 40, 0, 10, 0}));
  EXPECT_EQ(bytes[2 + 12], gfGrowHiX | gfGrowHiY);
  EXPECT_EQ(Slice(bytes, 2 + 20, 2), (std::vector<uint8_t>{0x11, 0x03}));  // event mask
  // The missing peers are stored as three zero words, and the capacity 0x1234 goes low byte first.
  EXPECT_EQ(Slice(bytes, 2 + 22, 9), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x34, 0x12, 0}));
}

TEST_F(StoredEditorFixture, LoadingResolvesPeersAndHoldsUpdatesUntilExposed) {
  TGroup group(TRect(0, 0, 60, 20));
  auto ownedHbar = std::make_unique<TScrollBar>(TRect(2, 19, 50, 20));
  auto* hbar = ownedHbar.get();
  auto ownedVbar = std::make_unique<TScrollBar>(TRect(59, 1, 60, 19));
  auto* vbar = ownedVbar.get();
  auto ownedIndicator = std::make_unique<TCursorIndicator>(TRect(2, 19, 14, 20));
  auto* indicator = ownedIndicator.get();
  group.Insert(std::move(ownedHbar));
  group.Insert(std::move(ownedVbar));
  group.Insert(std::move(ownedIndicator));
  // Inserted last, so it is in front and gets number 1. The raw pointers taken above remain usable
  // because the group now owns the views.
  group.Insert(std::make_unique<TTextEditor>(TRect(1, 1, 59, 19), hbar, vbar, indicator, 500));

  TMemoryStream s;
  s.Put(&group);
  // Sub-views are numbered front first: editor 1, indicator 2, bars 3 and 4.
  const auto& bytes = s.Bytes();
  // The peers by number, horizontal bar 4, vertical bar 3 and indicator 2, then 500 as F4 01 and
  // the undo flag. They are searched for because their offset depends on the records before them.
  const std::vector<uint8_t> editorTail{4, 0, 3, 0, 2, 0, 0xF4, 0x01, 1};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), editorTail.begin(), editorTail.end()),
            bytes.end());

  // Writing left the position at the end.
  s.Seek(0);
  auto loaded = s.GetAs<TGroup>();
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->Count(), 4u);
  auto* e = dynamic_cast<TTextEditor*>(loaded->At(0));
  ASSERT_NE(e, nullptr);
  // The stored numbers count from 1 and At counts from 0, so number 4 is the view at index 3.
  EXPECT_EQ(e->horizScroll, loaded->At(3));
  EXPECT_EQ(e->vertScroll, loaded->At(2));
  EXPECT_EQ(static_cast<TView*>(e->indicatorView), loaded->At(1));
  EXPECT_EQ(e->capacity, 500);
  EXPECT_TRUE(e->undoEnabled);
  EXPECT_TRUE(e->valid);
  EXPECT_EQ(e->textLength, 0);
  // Nothing here exposes the loaded group, so the lock from loading is still in place and the
  // redraw is merely noted.
  EXPECT_EQ(e->lockDepth, 1);
  EXPECT_EQ(e->pendingUpdates, refreshView);  // held, not carried out
  EXPECT_EDITOR_SOUND(*e);
}

TEST_F(StoredEditorFixture, LoadingWithoutMemoryReportsAndLeavesAnInvalidEditor) {
  TTextEditor original(TRect(0, 0, 10, 5), nullptr, nullptr, nullptr, 4000);
  TMemoryStream s;
  s.Put(&original);
  s.Seek(0);
  PromptRecorder prompts;
  // Set after the original was built, as its 4000 bytes would not fit either. The loaded editor is
  // declared later and so is destroyed while this limit still exists.
  ScopedBufferMemory memory(1000);
  auto e = s.GetAs<TTextEditor>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_FALSE(e->valid);
  EXPECT_EQ(e->capacity, 0);
  EXPECT_FALSE(e->Valid(cmValid));
  EXPECT_EDITOR_SOUND(*e);
}

}  // namespace
