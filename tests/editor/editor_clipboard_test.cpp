#include <random>

#include "editor_globals_guard.h"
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

  TTextEditor clip;
  TTextEditor editor;
  // Last, so that the globals are put back before the editors they may
  // point to go.
  TEditorGlobalsGuard globals;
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
  EXPECT_EQ(TextOf(clip),
            "01234234"
            "56789");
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

// A copy after a refused one is the whole clip: the refusal left the
// clipboard's text without a selection, so the next copy goes in at the
// clipboard's cursor and only its bytes are pasted.
TEST_F(EditorClipboardTest, ACopyAfterARefusedOneIsPastedAlone) {
  PromptRecorder prompts;
  TTextEditor small(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 10);
  small.undoEnabled = false;
  ClipboardEditor = &small;
  LoadText(editor, "0123456789abcd");
  editor.SelectRange(0, 4, false);
  EXPECT_TRUE(editor.CopyToClipboard());
  editor.SelectRange(0, 12, false);
  EXPECT_FALSE(editor.CopyToClipboard());
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_EQ(TextOf(small), "0123");
  EXPECT_FALSE(small.HasSelectedText());
  editor.SelectRange(12, 14, false);
  EXPECT_TRUE(editor.CopyToClipboard());
  EXPECT_EQ(TextOf(small), "0123cd");
  EXPECT_EQ(SelectedTextOf(small), "cd");
  EXPECT_EDITOR_SOUND(small);
  LoadText(editor, "");
  editor.PasteFromClipboard();
  EXPECT_EQ(TextOf(editor), "cd");
}

// The clipboard as its user sees it: its text, the part of it that a paste
// inserts, and its cursor, where a copy goes when nothing is selected.
struct ClipboardModel {
  std::string text;
  size_t first = 0, last = 0, cursor = 0;
  size_t capacity = 0;

  std::string Pasted() const { return text.substr(first, last - first); }
  void Select(size_t a, size_t b, bool cursorAtStart) {
    first = a;
    last = b;
    cursor = cursorAtStart ? a : b;
  }
  // A copy (selectText) or typing: the bytes replace the selection, or go in
  // at the cursor; a copy leaves them selected. Without room the text stays
  // and nothing is selected any more.
  bool Replace(const std::string& bytes, bool selectText) {
    if (text.size() - (last - first) + bytes.size() > capacity) {
      last = first;
      return false;
    }
    if (first == last) first = last = cursor;
    text.replace(first, last - first, bytes);
    cursor = first + bytes.size();
    if (!selectText) first = cursor;
    last = cursor;
    return true;
  }
};

// Random copies, cuts, pastes, selections in the clipboard and typing there,
// with a clipboard of a few bytes so that many copies are refused; after every
// step a paste must insert exactly what the model says.
TEST_F(EditorClipboardTest, PastesFollowTheClipboardModelThroughRefusedCopies) {
  PromptRecorder prompts;
  for (uint16_t capacity : {uint16_t{6}, uint16_t{10}, uint16_t{16}}) {
    SCOPED_TRACE("clipboard capacity " + std::to_string(capacity));
    TTextEditor small(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, capacity);
    small.undoEnabled = false;
    ClipboardEditor = &small;
    TTextEditor source(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 8000);
    TTextEditor target(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 100);
    ClipboardModel model;
    model.capacity = capacity;
    std::string sourceText;
    std::mt19937 rng(capacity);
    auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    auto randomText = [&](size_t length) {
      std::string s;
      for (size_t i = 0; i < length; ++i) s.push_back(static_cast<char>('a' + pick(26)));
      return s;
    };
    size_t refused = 0;
    for (int step = 0; step < 3000 && !HasFailure(); ++step) {
      if (sourceText.size() > 200 || step == 0) {
        sourceText = randomText(20 + pick(40));
        LoadText(source, sourceText);
      }
      std::string what;
      switch (pick(6)) {
        case 0:
        case 1: {  // copy or cut a random part of the source
          const bool cut = pick(2) == 0;
          size_t a = pick(sourceText.size() + 1);
          size_t b = std::min(sourceText.size(), a + pick(capacity + 4));
          source.SelectRange(static_cast<uint16_t>(a), static_cast<uint16_t>(b), pick(2) == 0);
          const std::string bytes = sourceText.substr(a, b - a);
          if (cut) {
            source.CutToClipboard();
          } else {
            source.CopyToClipboard();
          }
          if (!bytes.empty()) {
            const bool copied = model.Replace(bytes, /*selectText=*/true);
            if (copied && cut) sourceText.erase(a, b - a);
            refused += !copied;
          }
          what = (cut ? "cut \"" : "copy \"") + bytes + "\"";
          break;
        }
        case 2: {  // paste into the source
          size_t a = pick(sourceText.size() + 1);
          size_t b = std::min(sourceText.size(), a + pick(4));
          source.SelectRange(static_cast<uint16_t>(a), static_cast<uint16_t>(b), pick(2) == 0);
          source.PasteFromClipboard();
          if (model.first != model.last) sourceText.replace(a, b - a, model.Pasted());
          what = "paste into the source";
          break;
        }
        case 3:
        case 4: {  // select in the clipboard's window
          size_t a = pick(model.text.size() + 1);
          size_t b = a + pick(model.text.size() - a + 1);
          const bool atStart = pick(2) == 0;
          small.SelectRange(static_cast<uint16_t>(a), static_cast<uint16_t>(b), atStart);
          model.Select(a, b, atStart);
          what = "select " + std::to_string(a) + ".." + std::to_string(b) + " in the clipboard";
          break;
        }
        default: {  // type in the clipboard's window
          const char c = static_cast<char>('A' + pick(26));
          small.TypeCharacter(static_cast<uint8_t>(c));
          model.Replace(std::string(1, c), /*selectText=*/false);
          what = std::string("type ") + c + " in the clipboard";
          break;
        }
      }
      SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
      EXPECT_EDITOR_SOUND(small);
      EXPECT_EQ(TextOf(small), model.text);
      EXPECT_EQ(TextOf(source), sourceText);
      LoadText(target, "");
      target.PasteFromClipboard();
      EXPECT_EQ(TextOf(target), model.Pasted());
    }
    EXPECT_GT(refused, 0u);  // the budget was small enough to refuse copies
  }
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
