#include <deque>

#include "editor/search_request.h"
#include "editor_support.h"
#include "platform/views/commands.h"

namespace {

struct ScanCase {
  const char* block;
  const char* pattern;
  uint16_t exact;
  uint16_t folded;
};

TEST(EditorSearchScans, FindTheFirstOccurrence) {
  const ScanCase cases[] = {
      {"aabx", "ab", 1, 1},          {"xCATx", "cat", 0xFFFF, 1}, {"cAt", "Cat", 0xFFFF, 0},
      {"\x84", "\x8E", 0xFFFF, 0xFFFF}, {"abc", "", 0xFFFF, 0xFFFF}, {"ab", "abc", 0xFFFF, 0xFFFF},
      {"", "a", 0xFFFF, 0xFFFF},     {"aaab", "aab", 1, 1},       {"abcabc", "cab", 2, 2},
      {"xyz", "z", 2, 2},            {"[{", "{", 1, 1},           {"@`", "`", 1, 1},
  };
  for (const auto& c : cases) {
    const auto* block = reinterpret_cast<const uint8_t*>(c.block);
    const auto size = static_cast<uint16_t>(std::strlen(c.block));
    EXPECT_EQ(ScanExact(block, size, c.pattern), c.exact) << c.block << " / " << c.pattern;
    EXPECT_EQ(ScanFolded(block, size, c.pattern), c.folded) << c.block << " / " << c.pattern;
  }
}

// A prompt hook that records its requests and answers from a script (cmCancel
// once the script is used up); dialog requests copy in a prepared request.
class ScriptedPrompt {
 public:
  ScriptedPrompt() {
    instance_ = this;
    EditorPrompt = &Answer;
  }
  ~ScriptedPrompt() {
    EditorPrompt = NullEditorPrompt;
    instance_ = nullptr;
  }
  ScriptedPrompt(const ScriptedPrompt&) = delete;
  ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

  std::deque<uint16_t> answers;
  std::vector<int16_t> requests;
  std::vector<uintptr_t> arguments;
  TSearchRequest find;
  TReplaceRequest replace;

 private:
  static uint16_t Answer(int16_t request, void* info) {
    ScriptedPrompt& self = *instance_;
    self.requests.push_back(request);
    self.arguments.push_back(reinterpret_cast<uintptr_t>(info));
    if (request == dlgFind) *static_cast<TSearchRequest*>(info) = self.find;
    if (request == dlgReplace) *static_cast<TReplaceRequest*>(info) = self.replace;
    if (self.answers.empty()) return cmCancel;
    uint16_t answer = self.answers.front();
    self.answers.pop_front();
    return answer;
  }
  static inline ScriptedPrompt* instance_ = nullptr;
};

class EditorSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SearchText.clear();
    ReplaceText.clear();
    EditorOptions = srPromptOnReplace | optBackupFiles;
  }
  void TearDown() override { SetUp(); }
  TTextEditor& Make(const std::string& text, uint16_t cursor = 0) {
    editor = std::make_unique<TTextEditor>(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 400);
    LoadText(*editor, text);
    PlaceCursor(*editor, cursor);
    return *editor;
  }
  std::unique_ptr<TTextEditor> editor;
};

struct WordCase {
  const char* text;
  const char* pattern;
  int found;  // offset, or -1
};

TEST_F(EditorSearchTest, WholeWordsRejectCandidatesTouchingWordCharacters) {
  const WordCase cases[] = {
      {"concatenate", "cat", -1}, {"cat_1", "cat", -1}, {"cat-1", "cat", 0}, {"(cat)", "cat", 1},
      {"the cat", "cat", 4},      {"aaa aa", "aa", 4},  {"xcat cat", "cat", 5},
  };
  for (const auto& c : cases) {
    TTextEditor& e = Make(c.text);
    bool found = e.SearchForward(c.pattern, srWholeWords | srCaseSensitive);
    EXPECT_EQ(found, c.found >= 0) << c.text;
    if (found) {
      EXPECT_EQ(e.selFirst, c.found) << c.text;
      EXPECT_EQ(e.cursorOffset, e.selLast);
    }
  }
}

TEST_F(EditorSearchTest, SearchAgainGoesForwardOnlyAndReportsTheEnd) {
  ScriptedPrompt prompt;
  TTextEditor& e = Make("cat dog cat dog cat", 5);
  SearchText = "CAT";
  e.RunSearchReplace();
  EXPECT_EQ(e.selFirst, 8);
  e.RunSearchReplace();
  EXPECT_EQ(e.selFirst, 16);
  EXPECT_TRUE(prompt.requests.empty());
  e.RunSearchReplace();
  EXPECT_EQ(prompt.requests, std::vector<int16_t>{dlgSearchFailed});
  EXPECT_EQ(e.selFirst, 16);  // the selection stays
  EXPECT_EQ(e.selLast, 19);
  // The case option makes "CAT" missing.
  PlaceCursor(e, 0);
  EditorOptions |= srCaseSensitive;
  e.RunSearchReplace();
  EXPECT_EQ(prompt.requests.size(), 2u);
}

TEST_F(EditorSearchTest, FindTakesTheDialogsAnswerAndNeverReplaces) {
  ScriptedPrompt prompt;
  TTextEditor& e = Make("one two one");
  prompt.find.text.Set("one");
  prompt.find.options = srReplaceAll | srDoReplace | srPromptOnReplace;
  prompt.answers = {cmOK};
  ReplaceText = "X";
  e.StartFind();
  EXPECT_EQ(SearchText, "one");
  EXPECT_EQ(EditorOptions & srDoReplace, 0);
  EXPECT_EQ(TextOf(e), "one two one");
  EXPECT_EQ(e.selFirst, 0);
  // With replace-all left set, a find still stops after one occurrence.
  EXPECT_EQ(e.selLast, 3);
  prompt.answers = {cmCancel};
  prompt.find.text.Set("two");
  e.StartFind();
  EXPECT_EQ(SearchText, "one");  // cancelled: nothing taken
}

struct ReplaceCase {
  const char* name;
  uint16_t options;
  std::vector<uint16_t> answers;
  const char* text;
  const char* search;
  const char* replacement;
  const char* result;
  std::vector<int16_t> requests;
};

TEST_F(EditorSearchTest, ReplaceWithAndWithoutPromptOnceOrAll) {
  const ReplaceCase cases[] = {
      {"one, no prompt", 0, {}, "a-a-a", "a", "b", "b-a-a", {dlgReplace}},
      {"all, no prompt", srReplaceAll, {}, "a-a-a", "a", "b", "b-b-b", {dlgReplace}},
      {"all doubling", srReplaceAll, {}, "a-a-a", "a", "aa", "aa-aa-aa", {dlgReplace}},
      {"all, nothing there", srReplaceAll, {}, "xyz", "a", "b", "xyz", {dlgReplace}},
      {"one, nothing there", 0, {}, "xyz", "a", "b", "xyz", {dlgReplace, dlgSearchFailed}},
      {"all, prompt: yes no yes", srReplaceAll | srPromptOnReplace, {cmYes, cmNo, cmYes}, "a-a-a", "a",
       "b", "b-a-b", {dlgReplace, dlgReplacePrompt, dlgReplacePrompt, dlgReplacePrompt}},
      {"all, prompt: cancel ends", srReplaceAll | srPromptOnReplace, {cmYes, cmCancel}, "a-a-a", "a", "b",
       "b-a-a", {dlgReplace, dlgReplacePrompt, dlgReplacePrompt}},
      {"one, prompt: no", srPromptOnReplace, {cmNo}, "a-a", "a", "b", "a-a", {dlgReplace, dlgReplacePrompt}},
      {"empty search string", srReplaceAll, {}, "abc", "", "b", "abc", {dlgReplace}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompt prompt;
    TTextEditor& e = Make(c.text);
    prompt.replace.searchText.Set(c.search);
    prompt.replace.replaceText.Set(c.replacement);
    prompt.replace.options = c.options;
    prompt.answers = {cmOK};
    for (uint16_t a : c.answers) prompt.answers.push_back(a);
    e.StartReplace();
    EXPECT_EQ(TextOf(e), c.result);
    EXPECT_EQ(prompt.requests, c.requests);
    EXPECT_TRUE(EditorOptions & srDoReplace);
  }
}

TEST_F(EditorSearchTest, TheReplacePromptGetsTheCursorsScreenPlace) {
  ScriptedPrompt prompt;
  TTextEditor& e = Make("xx\r\n  abc");
  e.MoveTo(3, 4);
  SearchText = "abc";
  ReplaceText = "d";
  EditorOptions = srDoReplace | srPromptOnReplace;
  prompt.answers = {cmYes};
  e.RunSearchReplace();
  ASSERT_EQ(prompt.requests, std::vector<int16_t>{dlgReplacePrompt});
  // The cursor after "abc": column 5 of line 1, so screen (3 + 5, 4 + 1).
  EXPECT_EQ(prompt.arguments[0], (uintptr_t{5} << 16) | 8u);
  EXPECT_EQ(TextOf(e), "xx\r\n  d");
}

TEST_F(EditorSearchTest, AReplacementThatDoesNotFitIsReportedAndTheRunGoesOn) {
  ScriptedPrompt prompt;
  editor = std::make_unique<TTextEditor>(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 7);
  LoadText(*editor, "a-a-a");
  editor->undoEnabled = false;
  SearchText = "a";
  ReplaceText = "bb";
  EditorOptions = srDoReplace | srReplaceAll;
  editor->RunSearchReplace();
  // Two replacements fit the 7 bytes, the third does not.
  EXPECT_EQ(TextOf(*editor), "bb-bb-a");
  EXPECT_EQ(prompt.requests, std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_FALSE(editor->HasSelectedText());
}

}  // namespace
