#include <deque>
#include <functional>

#include "editor/search_request.h"
#include "editor_globals_guard.h"
#include "editor_support.h"
#include "platform/views/commands.h"

namespace {

// Both results are offsets into the block, with 0xFFFF standing for no occurrence.
struct ScanCase {
  const char* block;
  const char* pattern;
  uint16_t exact;
  uint16_t folded;
};

// Folding applies to the letters a to z only. "[" and "{" differ by the same bit as a letter's two
// cases, as do "@" and "`", yet "{" in "[{" must be found at 1, not 0. "aab" in "aaab" fails on
// its third byte at offset 0 and must still be found at 1.
TEST(EditorSearchScans, FindTheFirstOccurrence) {
  // clang-format off
  const ScanCase cases[] = {
      {"aabx", "ab", 1, 1},          {"xCATx", "cat", 0xFFFF, 1}, {"cAt", "Cat", 0xFFFF, 0},
      {"\x84", "\x8E", 0xFFFF, 0xFFFF}, {"abc", "", 0xFFFF, 0xFFFF}, {"ab", "abc", 0xFFFF, 0xFFFF},
      {"", "a", 0xFFFF, 0xFFFF},     {"aaab", "aab", 1, 1},       {"abcabc", "cab", 2, 2},
      {"xyz", "z", 2, 2},            {"[{", "{", 1, 1},           {"@`", "`", 1, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto* block = reinterpret_cast<const uint8_t*>(c.block);
    const auto size = static_cast<uint16_t>(std::strlen(c.block));
    EXPECT_EQ(ScanExact(block, size, c.pattern), c.exact) << c.block << " / " << c.pattern;
    EXPECT_EQ(ScanFolded(block, size, c.pattern), c.folded) << c.block << " / " << c.pattern;
  }
}

// Trying every start offset in turn, as the scans are defined.
uint16_t ScanByEveryOffset(const std::string& block, const std::string& pattern, bool folded) {
  // Bytes above 127 pass through unchanged whether char is signed or not, since they are either
  // negative or greater than 'z'.
  auto fold = [folded](char c) {
    return folded && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  };
  // Without the test for an empty pattern the loop would report a match at offset 0.
  if (pattern.empty() || block.size() < pattern.size()) return 0xFFFF;
  for (size_t o = 0; o + pattern.size() <= block.size(); ++o) {
    size_t i = 0;
    while (i < pattern.size() && fold(block[o + i]) == fold(pattern[i])) ++i;
    // Blocks here have at most 65520 bytes, so a real offset fits 16 bits and cannot be mistaken
    // for 0xFFFF.
    if (i == pattern.size()) return static_cast<uint16_t>(o);
  }
  return 0xFFFF;
}

// Blocks and patterns drawn from few bytes, letters in both cases among them
// and their neighbours outside the letters, so that partial matches, near
// misses in case and repeats abound; the scans must agree with trying every
// offset, at every length up to blocks of the largest text.
TEST(EditorSearchScans, AgreeWithTryingEveryOffset) {
  const char alphabet[] = {'a', 'A', 'b',    'B',    'z',  'Z',  '@', '`',
                           '[', '{', '\x84', '\x8E', '\r', '\n', ' ', '\xFF'};
  // The fixed seed makes each run draw the same data, so a round number in a failure message is
  // enough to reproduce it.
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t range) {
    // Unsigned arithmetic wraps, which the generator relies on. The low eight bits are dropped
    // because they repeat with short periods. A range of zero would divide by zero.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  for (int round = 0; round < 4000; ++round) {
    // Mostly short blocks, now and then one of the largest size.
    const size_t size = round % 500 == 0 ? 65520 : next(64);
    // This gives 2 to 16 usable bytes. A small count yields long repeats and many partial matches,
    // a large one brings in the neighbours of the letters and the high bytes.
    const uint32_t letters = 2 + next(sizeof alphabet - 1);  // how many bytes are used
    std::string block(size, ' ');
    for (char& c : block) c = alphabet[next(letters)];
    // Lengths run from 0 to 8, so empty patterns and patterns longer than the block come up too.
    std::string pattern(next(9), ' ');
    for (char& c : pattern) c = alphabet[next(letters)];
    // Every other pattern is cut from the block, flipped in case at random.
    if (round % 2 == 0 && size > 0) {
      // The start lies inside the block, so at least one byte is cut; substr shortens the piece
      // when fewer than the 1 to 12 requested remain.
      const size_t at = next(static_cast<uint32_t>(size));
      pattern = block.substr(at, 1 + next(12));
      for (char& c : pattern) {
        // Flipping bit 0x20 swaps the case of an ASCII letter, so the folded scan must find this
        // pattern while the exact scan may miss it.
        if (next(2) == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
      }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
    const auto n = static_cast<uint16_t>(block.size());
    // An assertion rather than an expectation, so the first disagreement ends the test instead of
    // flooding the log over the remaining rounds.
    ASSERT_EQ(ScanExact(bytes, n, pattern), ScanByEveryOffset(block, pattern, false))
        << "round " << round << ": " << pattern << " in " << block.substr(0, 80);
    ASSERT_EQ(ScanFolded(bytes, n, pattern), ScanByEveryOffset(block, pattern, true))
        << "round " << round << ": " << pattern << " in " << block.substr(0, 80);
  }
}

// A prompt hook that records its requests and answers from a script (cmCancel
// once the script is used up); dialog requests copy in a prepared request.
class ScriptedPrompt {
 public:
  // The hook is a plain function without a context argument, so the static pointer is how it finds
  // its object. Only one ScriptedPrompt may exist at a time: a second would take over the pointer,
  // and its destructor would clear it for both.
  ScriptedPrompt() {
    installed = this;
    EditorPrompt = &Answer;
  }
  // The hook is taken out before the pointer is cleared, so Answer cannot run with a null object.
  // It goes back to NullEditorPrompt, not to whatever was installed before.
  ~ScriptedPrompt() {
    EditorPrompt = NullEditorPrompt;
    installed = nullptr;
  }
  // A copy's destructor would uninstall the hook while the original was still in use.
  ScriptedPrompt(const ScriptedPrompt&) = delete;
  ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

  std::deque<uint16_t> answers;
  std::vector<int16_t> requests;
  std::vector<uintptr_t> arguments;
  TSearchRequest find;
  TReplaceRequest replace;
  // Runs as each request comes, before it is answered.
  std::function<void()> onRequest;

 private:
  static uint16_t Answer(int16_t request, void* info) {
    ScriptedPrompt& self = *installed;
    if (self.onRequest) self.onRequest();
    self.requests.push_back(request);
    self.arguments.push_back(reinterpret_cast<uintptr_t>(info));
    if (request == dlgFind) *static_cast<TSearchRequest*>(info) = self.find;
    if (request == dlgReplace) *static_cast<TReplaceRequest*>(info) = self.replace;
    if (self.answers.empty()) return cmCancel;
    uint16_t answer = self.answers.front();
    self.answers.pop_front();
    return answer;
  }
  static inline ScriptedPrompt* installed = nullptr;
};

class EditorSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SearchText.clear();
    ReplaceText.clear();
    EditorOptions = srPromptOnReplace | optBackupFiles;
  }
  // Each call replaces the previous editor, so a reference returned earlier dangles from then on.
  // The view shows 30 columns by 5 rows, and the last argument limits the buffer to 400 bytes.
  TTextEditor& Make(const std::string& text, uint16_t cursor = 0) {
    editor = std::make_unique<TTextEditor>(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 400);
    LoadText(*editor, text);
    PlaceCursor(*editor, cursor);
    return *editor;
  }
  TEditorGlobalsGuard globals;
  std::unique_ptr<TTextEditor> editor;
};

struct WordCase {
  const char* text;
  const char* pattern;
  int found;  // offset, or -1
};

// The underscore counts as a word character, the hyphen and parentheses do not. In "aaa aa" the
// pair at 0 is followed by an "a" and the pair at 1 is preceded by one, so the first acceptable
// offset is 4.
TEST_F(EditorSearchTest, WholeWordsRejectCandidatesTouchingWordCharacters) {
  // clang-format off
  const WordCase cases[] = {
      {"concatenate", "cat", -1}, {"cat_1", "cat", -1}, {"cat-1", "cat", 0}, {"(cat)", "cat", 1},
      {"the cat", "cat", 4},      {"aaa aa", "aa", 4},  {"xcat cat", "cat", 5},
  };
  // clang-format on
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
  // The occurrences are at 0, 8 and 16. Starting from 5, the first is never selected, not even
  // when the third run reaches the end, which shows there is no wrapping.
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
  // The dialog hands back replace bits on purpose: StartFind has to drop srDoReplace, or the run
  // would write the "X" set below into the text.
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
  // Answers to the replace questions only; the cmOK for the dialog itself is put in front of them
  // by the test.
  std::vector<uint16_t> answers;
  const char* text;
  const char* search;
  const char* replacement;
  const char* result;
  std::vector<int16_t> requests;
};

TEST_F(EditorSearchTest, ReplaceWithAndWithoutPromptOnceOrAll) {
  // With "a" replaced by "aa" the search must resume behind the inserted text, or it would keep
  // finding its own output. A replace-all that finds nothing stays silent, while a single
  // replacement reports dlgSearchFailed. After cmNo the run moves on to the next occurrence; after
  // cmCancel it stops, keeping what was already replaced.
  const ReplaceCase cases[] = {
      {"one, no prompt", 0, {}, "a-a-a", "a", "b", "b-a-a", {dlgReplace}},
      {"all, no prompt", srReplaceAll, {}, "a-a-a", "a", "b", "b-b-b", {dlgReplace}},
      {"all doubling", srReplaceAll, {}, "a-a-a", "a", "aa", "aa-aa-aa", {dlgReplace}},
      {"all, nothing there", srReplaceAll, {}, "xyz", "a", "b", "xyz", {dlgReplace}},
      {"one, nothing there", 0, {}, "xyz", "a", "b", "xyz", {dlgReplace, dlgSearchFailed}},
      {"all, prompt: yes no yes",
       srReplaceAll | srPromptOnReplace,
       {cmYes, cmNo, cmYes},
       "a-a-a",
       "a",
       "b",
       "b-a-b",
       {dlgReplace, dlgReplacePrompt, dlgReplacePrompt, dlgReplacePrompt}},
      {"all, prompt: cancel ends",
       srReplaceAll | srPromptOnReplace,
       {cmYes, cmCancel},
       "a-a-a",
       "a",
       "b",
       "b-a-a",
       {dlgReplace, dlgReplacePrompt, dlgReplacePrompt}},
      {"one, prompt: no",
       srPromptOnReplace,
       {cmNo},
       "a-a",
       "a",
       "b",
       "a-a",
       {dlgReplace, dlgReplacePrompt}},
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
    // The bit stays set even when nothing was replaced, so searching again repeats a replacement
    // and not a find.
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

// An editor that counts the times it shows its state: each refresh of the
// view puts the cursor in place.
class TShowCountingEditor : public TTextEditor {
 public:
  explicit TShowCountingEditor(uint16_t bufferSize = 400)
      : TTextEditor(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, bufferSize) {}
  void ResetCursor() override { ++shown; }
  int shown = 0;
};

// Find and Replace strings are UTF-8, as the dialogs hold them: code-page
// text is searched for the code-page bytes of a character and takes the
// code-page bytes of the replacement, as typing would put them there.
TEST_F(EditorSearchTest, ReplaceTextGoesIntoEachTextAsItHoldsCharacters) {
  struct Case {
    const char* what;
    std::string text, searched, replacement, result;
  };
  const Case cases[] = {
      {"code page", "caf\x82 x\xFF", "x", "\xC3\xA9", "caf\x82 \x82\xFF"},
      {"code page, searched by its character", "caf\x82\xFF", "\xC3\xA9", "e", "cafe\xFF"},
      {"code page, a character it lacks left out", "a-b\xFF", "-", "\xE6\x97\xA5", "ab\xFF"},
      {"UTF-8", "caf\xC3\xA9 x", "x", "\xC3\xA9", "caf\xC3\xA9 \xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompt prompt;
    editor = std::make_unique<TTextEditor>(TRect(0, 0, 30, 5), nullptr, nullptr, nullptr, 400);
    LoadText(*editor, c.text);
    SearchText = c.searched;
    ReplaceText = c.replacement;
    EditorOptions = srDoReplace | srReplaceAll | srCaseSensitive;
    editor->RunSearchReplace();
    EXPECT_EQ(TextOf(*editor), c.result);
  }
}

// A replace-all whose replacement stops fitting reports it once and ends:
// the occurrences after it would fail the same way, each with its message.
TEST_F(EditorSearchTest, AReplacementThatDoesNotFitIsReportedOnceAndEndsTheRun) {
  ScriptedPrompt prompt;
  TShowCountingEditor* shown = nullptr;
  auto counting = std::make_unique<TShowCountingEditor>(11);
  shown = counting.get();
  editor = std::move(counting);
  LoadText(*editor, "a-a-a-a-a");
  editor->undoEnabled = false;
  editor->SetState(sfFocused, true);
  shown->shown = 0;
  std::vector<int> shownAtMessage;
  prompt.onRequest = [&] { shownAtMessage.push_back(shown->shown); };
  SearchText = "a";
  ReplaceText = "bb";
  EditorOptions = srDoReplace | srReplaceAll;
  editor->RunSearchReplace();
  // Two replacements fit the 11 bytes, the third does not.
  EXPECT_EQ(TextOf(*editor), "bb-bb-a-a-a");
  EXPECT_EQ(prompt.requests, std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_EQ(shownAtMessage, std::vector<int>{1}) << "the text is shown before the message";
  EXPECT_FALSE(editor->HasSelectedText());
}

// One search from the cursor: the first occurrence at or after it that the
// options accept, selected with the cursor at its end; nothing changes when
// there is none.
TEST_F(EditorSearchTest, SearchForwardSelectsTheFirstAcceptableOccurrenceFromTheCursor) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t cursor;
    std::string pattern;
    uint16_t options;
    int found;  // offset, or -1
  };
  // Folding is simply the absence of srCaseSensitive, so whole-word searches without that bit also
  // ignore case, and words | folded is the same as words.
  const uint16_t exact = srCaseSensitive, folded = 0, words = srWholeWords;
  const std::string eighty(80, 'q');
  // A candidate at the cursor is still judged by the byte before it: in "xcat" from 1 the "x"
  // rules it out. Length is measured against what follows the cursor, so "efg" from 4 in "abcdef"
  // has only two bytes left and fails, while "def" from 3 fits exactly.
  const Case cases[] = {
      {"ab in aabx, exact", "aabx", 0, "ab", exact, 1},
      {"ab in aabx, folded", "aabx", 0, "ab", folded, 1},
      {"Cat finds cat", "a cat", 0, "Cat", folded, 2},
      {"Cat finds CAT", "a CAT", 0, "Cat", folded, 2},
      {"Cat finds cAt", "a cAt", 0, "Cat", folded, 2},
      {"Cat with the case on misses cat", "a cat", 0, "Cat", exact, -1},
      {"\x84 does not find \x8E", "x\x8E", 0, "\x84", folded, -1},
      {"\x8E does not find \x84", "x\x84", 0, "\x8E", folded, -1},
      {"bytes above 127 find themselves", "caf\x82!", 0, "CAF\x82", folded, 0},
      {"not in concatenate", "concatenate", 0, "cat", words, -1},
      {"not in cat_1", "cat_1", 0, "cat", words, -1},
      {"in cat-1", "cat-1", 0, "cat", words, 0},
      {"in (cat)", "(cat)", 0, "cat", words, 1},
      {"at the very start", "cat and", 0, "cat", words, 0},
      {"at the very end", "and cat", 0, "cat", words, 4},
      {"a word in other case", "a CAT.", 0, "cat", words | folded, 2},
      {"after a rejection one character on", "aaa aa", 0, "aa", words, 4},
      {"a word character before the cursor counts", "xcat", 1, "cat", words, -1},
      {"a word character after the found text", "cat1 cat", 0, "cat", words, 5},
      {"before the cursor is never found", "cat dog", 1, "cat", folded, -1},
      {"at the cursor is found", "dog cat", 4, "cat", folded, 4},
      {"never wraps around", "cat dog cat", 9, "cat", folded, -1},
      {"a pattern longer than the rest", "abcdef", 4, "efg", folded, -1},
      {"a pattern as long as the rest", "abcdef", 3, "def", exact, 3},
      {"a pattern longer than the text", "ab", 0, "abc", folded, -1},
      {"an empty pattern", "abc", 0, "", folded, -1},
      {"an empty text", "", 0, "a", folded, -1},
      {"a line break in the pattern", "a\r\nb", 0, "\r\nB", folded, 1},
      {"80 characters at the end", "x" + eighty, 0, eighty, exact, 1},
      {"a partial match, then the match", "aaab", 0, "AAB", folded, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTextEditor& e = Make(c.text, c.cursor);
    const bool found = e.SearchForward(c.pattern, c.options);
    EXPECT_EQ(found, c.found >= 0);
    if (c.found >= 0) {
      EXPECT_EQ(e.selFirst, c.found);
      EXPECT_EQ(e.selLast, c.found + c.pattern.size());
      EXPECT_EQ(e.cursorOffset, e.selLast);
    } else {
      // A failed search leaves the cursor where it was with an empty selection there, which is why
      // all three offsets are equal.
      EXPECT_EQ(e.cursorOffset, c.cursor);
      EXPECT_EQ(e.selFirst, c.cursor);
      EXPECT_EQ(e.selLast, c.cursor);
    }
    EXPECT_EQ(TextOf(e), c.text);
    EXPECT_EDITOR_SOUND(e);
  }
}

// A run with the globals as a find, a replacement or a replace-all would
// leave them, from a cursor inside the text.
TEST_F(EditorSearchTest, RunsFromTheCursorFindReplaceOrReplaceAll) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t cursor;
    std::string search, replacement;
    uint16_t options;
    // No cmOK is needed here because the run is started directly, without a dialog.
    std::vector<uint16_t> answers;  // to the replace questions
    std::string result;
    std::vector<int16_t> requests;
    uint16_t selFirst, selLast;  // the cursor at selLast
  };
  // srDoReplace decides the kind of run; srReplaceAll without it has no effect, so a find with
  // that bit still stops at one occurrence.
  const uint16_t find = 0, once = srDoReplace, all = srDoReplace | srReplaceAll;
  // In "aabb" the "ab" at 1 becomes "a", giving "aab" with the cursor at 2. The new "ab" starts at
  // 1, before the cursor, and is left alone. After a No the occurrence stays selected, so three
  // refusals in "a-a-a" end with 4 to 5 selected, while a replacement leaves an empty selection
  // behind the new text.
  const uint16_t ask = srPromptOnReplace;
  // clang-format off
  const Case cases[] = {
      {"a find selects the next one",
       "one two one", 1, "one", "X", find, {}, "one two one", {}, 8, 11},
      {"a find with replace all left set stops at one",
       "one one one", 1, "one", "X", srReplaceAll | ask, {}, "one one one", {}, 4, 7},
      {"a find that fails reports it and moves nothing",
       "abc", 1, "z", "X", find, {}, "abc", {dlgSearchFailed}, 1, 1},
      {"an empty search string is never found",
       "abc", 0, "", "X", find, {}, "abc", {dlgSearchFailed}, 0, 0},
      {"nor replaced",
       "abc", 0, "", "X", once, {}, "abc", {dlgSearchFailed}, 0, 0},
      {"and ends a replace-all silently",
       "abc", 0, "", "X", all, {}, "abc", {}, 0, 0},
      {"a pattern longer than the rest",
       "abcdef", 4, "efg", "X", once, {}, "abcdef", {dlgSearchFailed}, 4, 4},
      {"replace-all only after the cursor",
       "a-a-a", 1, "a", "b", all, {}, "a-b-b", {}, 5, 5},
      {"replace once takes the next only",
       "a-a-a", 1, "a", "b", once, {}, "a-b-a", {}, 3, 3},
      {"the question answered Cancel replaces nothing",
       "a-a-a", 0, "a", "b", once | ask, {cmCancel}, "a-a-a", {dlgReplacePrompt}, 0, 1},
      {"without replace all No handles one",
       "a-a-a", 0, "a", "b", once | ask, {cmNo}, "a-a-a", {dlgReplacePrompt}, 0, 1},
      {"No to each, then the end is silent",
       "a-a-a", 0, "a", "b", all | ask, {cmNo, cmNo, cmNo}, "a-a-a",
       {dlgReplacePrompt, dlgReplacePrompt, dlgReplacePrompt}, 4, 5},
      {"Cancel ends the run at once",
       "a-a-a", 0, "a", "b", all | ask, {cmNo, cmCancel, cmYes}, "a-a-a",
       {dlgReplacePrompt, dlgReplacePrompt}, 2, 3},
      {"a replacement holding the search string, Yes to each",
       "a-a-a", 0, "a", "aa", all | ask, {cmYes, cmYes, cmYes}, "aa-aa-aa",
       {dlgReplacePrompt, dlgReplacePrompt, dlgReplacePrompt}, 8, 8},
      {"a new occurrence before the cursor is not searched again",
       "aabb", 0, "ab", "a", all, {}, "aab", {}, 2, 2},
      {"an empty replacement deletes",
       "a-a-a", 0, "a", "", all, {}, "--", {}, 2, 2},
      {"whole words only",
       "cat concat cat", 0, "cat", "dog", all | srWholeWords, {}, "dog concat dog", {}, 14, 14},
      {"case folded",
       "Cat cAT", 0, "cat", "dog", all, {}, "dog dog", {}, 7, 7},
      {"case sensitive",
       "Cat cat", 0, "cat", "dog", all | srCaseSensitive, {}, "Cat dog", {}, 7, 7},
      {"across lines",
       "ab\r\nab\r\nab", 3, "AB", "xyz", all, {}, "ab\r\nxyz\r\nxyz", {}, 12, 12},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompt prompt;
    prompt.answers.assign(c.answers.begin(), c.answers.end());
    TTextEditor& e = Make(c.text, c.cursor);
    SearchText = c.search;
    ReplaceText = c.replacement;
    EditorOptions = c.options;
    e.RunSearchReplace();
    EXPECT_EQ(TextOf(e), c.result);
    EXPECT_EQ(prompt.requests, c.requests);
    EXPECT_EQ(e.selFirst, c.selFirst);
    // An answer left over in the script, like the final cmYes after a cmCancel, goes unused; the
    // selection shows where the run stopped.
    EXPECT_EQ(e.selLast, c.selLast);
    EXPECT_EQ(e.cursorOffset, c.selLast);
    EXPECT_EQ(EditorOptions, c.options) << "a run leaves the options alone";
    EXPECT_EDITOR_SOUND(e);
  }
}

// Search again repeats the kind of the last request: after a Replace with
// replace all, a whole replace-all from the cursor; after a Find, a find.
TEST_F(EditorSearchTest, SearchAgainRepeatsTheLastKindOfRequest) {
  ScriptedPrompt prompt;
  TTextEditor& e = Make("a-a-a-a");
  prompt.replace.searchText.Set("a");
  prompt.replace.replaceText.Set("b");
  prompt.replace.options = srReplaceAll;
  prompt.answers = {cmOK};
  e.StartReplace();
  EXPECT_EQ(TextOf(e), "b-b-b-b");
  // New occurrences after the cursor are found by the repeated run.
  PlaceCursor(e, 1);
  // The text is now "b-a-a-b-b-b", with two occurrences for the repeated run to replace.
  Insert(e, "-a-a");
  // A run only goes forward, so the cursor has to be back in front of the inserted text.
  PlaceCursor(e, 0);
  e.RunSearchReplace();
  EXPECT_EQ(TextOf(e), "b-b-b-b-b-b");
  // The second run took its strings and options from the globals and opened no dialog.
  EXPECT_EQ(prompt.requests, (std::vector<int16_t>{dlgReplace}));

  prompt.find.text.Set("b");
  prompt.find.options = srReplaceAll;
  prompt.answers = {cmOK};
  PlaceCursor(e, 0);
  e.StartFind();
  EXPECT_EQ(e.selFirst, 0);
  // The find left "b" at 0 selected and the cursor at 1, so the next one found is at 2.
  e.RunSearchReplace();
  EXPECT_EQ(e.selFirst, 2) << "a find again, not a replacement";
  EXPECT_EQ(TextOf(e), "b-b-b-b-b-b");
}

// A dialog answered Cancel takes nothing from its record and searches nothing.
TEST_F(EditorSearchTest, CancelledDialogsChangeNothing) {
  ScriptedPrompt prompt;
  TTextEditor& e = Make("old text old");
  SearchText = "text";
  ReplaceText = "word";
  EditorOptions = srPromptOnReplace | optBackupFiles;
  // The prepared records differ from the globals in both strings and in the options, so anything
  // taken from them would show below.
  prompt.find.text.Set("old");
  prompt.find.options = srCaseSensitive;
  prompt.replace.searchText.Set("old");
  prompt.replace.replaceText.Set("new");
  prompt.replace.options = srReplaceAll;
  prompt.answers = {cmCancel, cmCancel};
  e.StartFind();
  e.StartReplace();
  EXPECT_EQ(prompt.requests, (std::vector<int16_t>{dlgFind, dlgReplace}));
  EXPECT_EQ(SearchText, "text");
  EXPECT_EQ(ReplaceText, "word");
  // Comparing the whole value also shows that a cancelled Replace does not set srDoReplace.
  EXPECT_EQ(EditorOptions, srPromptOnReplace | optBackupFiles);
  EXPECT_EQ(TextOf(e), "old text old");
  EXPECT_EQ(e.cursorOffset, 0);
  EXPECT_FALSE(e.HasSelectedText());
}

// The record goes to the dialog filled from the globals, the bits the dialog
// does not show included, and the options come back with only the kind of
// request changed.
TEST_F(EditorSearchTest, TheDialogsGetTheGlobalsAndOnlyTheKindBitIsSet) {
  struct Seen {
    std::string search, replacement;
    uint16_t options = 0;
  };
  // Static storage lets the lambda use it without a capture; a capturing lambda would not convert
  // to the plain function pointer the hook needs.
  static Seen seen;
  TEditorPrompt recording = [](int16_t request, void* info) -> uint16_t {
    if (request == dlgFind) {
      auto* r = static_cast<TSearchRequest*>(info);
      seen = {r->text.Get(), "", r->options};
      // The dialog changes one option itself, so the test can tell that the returned options are
      // used and not the ones sent in.
      r->options = static_cast<uint16_t>(r->options | srWholeWords);
      return cmOK;
    }
    if (request == dlgReplace) {
      auto* r = static_cast<TReplaceRequest*>(info);
      seen = {r->searchText.Get(), r->replaceText.Get(), r->options};
      return cmOK;
    }
    return cmCancel;
  };
  EditorPrompt = recording;
  TTextEditor& e = Make("nothing here");
  SearchText = std::string(80, 's');
  ReplaceText = "r\x82";
  // The values below follow from this one: 0x8118 goes to Find, the dialog adds srWholeWords
  // (0x0002), and clearing srDoReplace (0x0010) gives 0x810A. Replace receives that and sets the
  // bit again, 0x811A. The 0x8000 must survive both trips.
  EditorOptions = srDoReplace | srReplaceAll | optBackupFiles | 0x8000;
  e.StartFind();
  EXPECT_EQ(seen.search, std::string(80, 's'));
  EXPECT_EQ(seen.options, 0x8118);
  EXPECT_EQ(EditorOptions, 0x810A) << "Find clears the replace bit and keeps the rest";
  e.StartReplace();
  EXPECT_EQ(seen.search, std::string(80, 's'));
  EXPECT_EQ(seen.replacement, "r\x82");
  EXPECT_EQ(seen.options, 0x810A);
  EXPECT_EQ(EditorOptions, 0x811A) << "Replace sets it";
}

// The replace question learns where the text cursor stands on the screen
// after the search has brought the found text into view.
TEST_F(EditorSearchTest, TheReplaceQuestionGetsTheCursorAfterTheViewHasFollowed) {
  ScriptedPrompt prompt;
  std::string text;
  for (int line = 0; line < 20; ++line) {
    text += line == 15 ? "  needle" : line == 16 ? "needle" : "hay";
    text += "\r\n";
  }
  TTextEditor& e = Make(text);
  e.MoveTo(3, 4);
  SearchText = "needle";
  ReplaceText = "pin";
  EditorOptions = srDoReplace | srReplaceAll | srPromptOnReplace;
  prompt.answers = {cmYes, cmYes};
  e.RunSearchReplace();
  ASSERT_EQ(prompt.requests, (std::vector<int16_t>{dlgReplacePrompt, dlgReplacePrompt}));
  // Line 15 was out of the five rows shown: it comes to the middle row, 2,
  // screen row 4 + 2, the cursor after "  needle" in column 3 + 8. The next
  // line is shown already: row 3, column 3 + 6.
  EXPECT_EQ(prompt.arguments[0], (uintptr_t{6} << 16) | 11u);
  EXPECT_EQ(prompt.arguments[1], (uintptr_t{7} << 16) | 9u);
  EXPECT_EQ(e.scrollOrigin.y, 13);
}

// A replace-all is shown once, when it ends, however many it replaced; with
// questions the text is shown as it stands before each of them, and at the
// end only when something changed after the last.
TEST_F(EditorSearchTest, ReplaceAllShowsTheTextOnceAtTheEndAndBeforeEachQuestion) {
  struct Case {
    const char* name;
    uint16_t options;
    std::deque<uint16_t> answers;
    const char* result;
    std::vector<int> shownAtQuestions;
    int shownInAll;
  };
  // clang-format off
  const Case cases[] = {
      {"no questions",    srReplaceAll,                     {},                   "b-b-b-b-b", {},        1},
      {"yes to each",     srReplaceAll | srPromptOnReplace, {cmYes, cmYes, cmYes}, "b-b-b",     {1, 2, 3}, 4},
      {"no, then cancel", srReplaceAll | srPromptOnReplace, {cmNo, cmCancel},     "a-a-a",     {1, 2},    2},  // nothing new to show
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompt prompt;
    TShowCountingEditor e;
    LoadText(e, c.answers.empty() ? "a-a-a-a-a" : "a-a-a");
    PlaceCursor(e, 0);
    e.SetState(sfFocused, true);
    e.shown = 0;
    std::vector<int> shownAtQuestions;
    prompt.onRequest = [&] { shownAtQuestions.push_back(e.shown); };
    prompt.answers = c.answers;
    SearchText = "a";
    ReplaceText = "b";
    EditorOptions = srDoReplace | c.options;
    e.RunSearchReplace();
    EXPECT_EQ(TextOf(e), c.result);
    EXPECT_EQ(shownAtQuestions, c.shownAtQuestions);
    EXPECT_EQ(e.shown, c.shownInAll);
  }
}

}  // namespace
