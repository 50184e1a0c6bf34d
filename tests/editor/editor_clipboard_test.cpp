#include "editor_support.h"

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

}  // namespace
