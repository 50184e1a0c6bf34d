#include "editor_support.h"
#include "platform/input/key_codes.h"

namespace {

class EditorClipboardTest : public ::testing::Test {
 protected:
  EditorClipboardTest()
      : clip(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 200),
        editor(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 200) {
    clip.undoEnabled = false;
    ClipboardEditor = &clip;
  }
  ~EditorClipboardTest() override { ClipboardEditor = nullptr; }

  TTextEditor clip;
  TTextEditor editor;
};

TEST_F(EditorClipboardTest, PasteInsertsTheLastCopyOnly) {
  LoadText(editor, "alpha beta");
  editor.SelectRange(0, 5, false);
  EXPECT_TRUE(editor.CopyToClipboard());
  editor.SelectRange(6, 10, true);
  EXPECT_TRUE(editor.CopyToClipboard());
  EXPECT_EQ(TextOf(clip), "beta");
  EXPECT_EQ(SelectedTextOf(clip), "beta");
  EXPECT_EQ(SelectedTextOf(editor), "beta");  // the source keeps its selection
  editor.SelectRange(0, 0, false);
  editor.PasteFromClipboard();
  EXPECT_EQ(TextOf(editor), "betaalpha beta");
  EXPECT_EQ(editor.cursorOffset, 4);
  EXPECT_FALSE(editor.HasSelectedText());
  EXPECT_FALSE(clip.modified);
  EXPECT_EQ(clip.undoDeleted + clip.undoInserted, 0);
}

TEST_F(EditorClipboardTest, UndoAfterCutAndPaste) {
  LoadText(editor, "keep cut this");
  editor.SelectRange(5, 9, false);
  editor.CutToClipboard();
  EXPECT_EQ(TextOf(editor), "keep this");
  editor.UndoLastEdit();
  EXPECT_EQ(TextOf(editor), "keep cut this");
  EXPECT_EQ(TextOf(clip), "cut ");
  editor.SelectRange(0, 4, false);
  editor.PasteFromClipboard();
  EXPECT_EQ(TextOf(editor), "cut  cut this");
  editor.UndoLastEdit();
  EXPECT_EQ(TextOf(editor), "keep cut this");
  EXPECT_EQ(SelectedTextOf(editor), "keep");
}

TEST_F(EditorClipboardTest, PartOfTheClipboardAndAnEmptyClipboardSelection) {
  LoadText(clip, "0123456789");
  clip.SelectRange(2, 5, false);
  editor.PasteFromClipboard();
  EXPECT_EQ(TextOf(editor), "234");
  // With nothing selected in the clipboard a copy goes in at its cursor.
  clip.SelectRange(5, 5, false);
  editor.SelectRange(0, 3, false);
  EXPECT_TRUE(editor.CopyToClipboard());
  EXPECT_EQ(TextOf(clip), "01234234" "56789");
}

TEST_F(EditorClipboardTest, TheClipboardNeitherCopiesToItselfNorPastesIntoItself) {
  LoadText(clip, "clip");
  clip.SelectRange(0, 4, false);
  EXPECT_FALSE(clip.CopyToClipboard());
  clip.PasteFromClipboard();
  EXPECT_EQ(TextOf(clip), "clip");
  ClipboardEditor = nullptr;
  LoadText(editor, "text");
  editor.SelectRange(0, 4, false);
  EXPECT_FALSE(editor.CopyToClipboard());
  editor.CutToClipboard();
  EXPECT_EQ(TextOf(editor), "text");
}

TEST_F(EditorClipboardTest, ACopyThatDoesNotFitLeavesTheSourceAndEmptiesTheClipSelection) {
  PromptRecorder prompts;
  TTextEditor small(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 6);
  small.undoEnabled = false;
  LoadText(small, "old");
  small.SelectRange(0, 3, false);
  ClipboardEditor = &small;
  LoadText(editor, "too long to fit");
  editor.SelectRange(0, 8, false);
  editor.CutToClipboard();
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_EQ(TextOf(editor), "too long to fit");
  EXPECT_EQ(TextOf(small), "old");
  EXPECT_FALSE(small.HasSelectedText());
}

// The clipboard keys reach the editor even while their commands are disabled
// (the key maps turn them into commands inside the editor): with nothing to
// copy or paste they must leave both texts alone.
TEST_F(EditorClipboardTest, ClipboardKeysWithNothingToCopyOrPasteChangeNothing) {
  const std::vector<std::vector<uint16_t>> copyKeys = {
      {kbCtrlIns}, {kbCtrlK, kbCtrlK}, {kbCtrlK, 'k'}, {kbShiftDel}, {kbCtrlK, 'y'}};
  for (const auto& keys : copyKeys) {
    LoadText(clip, "last clip");
    clip.SelectRange(0, 9, false);
    LoadText(editor, "some text");
    PlaceCursor(editor, 4);
    for (uint16_t key : keys) {
      TEvent event = TEvent::Key(key);
      editor.HandleEvent(event);
    }
    EXPECT_EQ(TextOf(clip), "last clip") << std::hex << keys.back();
    EXPECT_EQ(SelectedTextOf(clip), "last clip") << std::hex << keys.back();
    EXPECT_EQ(TextOf(editor), "some text") << std::hex << keys.back();
  }
  const std::vector<std::vector<uint16_t>> pasteKeys = {{kbShiftIns}, {kbCtrlK, 'c'}};
  for (const auto& keys : pasteKeys) {
    LoadText(clip, "clip");
    PlaceCursor(clip, 2);
    LoadText(editor, "some text");
    editor.SelectRange(0, 5, false);
    for (uint16_t key : keys) {
      TEvent event = TEvent::Key(key);
      editor.HandleEvent(event);
    }
    EXPECT_EQ(TextOf(editor), "some text") << std::hex << keys.back();
    EXPECT_EQ(SelectedTextOf(editor), "some ") << std::hex << keys.back();
    EXPECT_FALSE(editor.modified) << std::hex << keys.back();
  }
}

}  // namespace
