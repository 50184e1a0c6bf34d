/*
 * Tests an editor tied to a file: how its buffer grows and shrinks, how it loads and saves, what
 * it asks before closing, which commands it takes and how it is stored in a stream. The editor
 * reaches the disk through a global file service and the user through a global prompt hook; here a
 * fake with failure switches and a recording hook take their places. A typical test writes a file,
 * opens an editor on it, edits, sets a failure or an answer, and then compares the editor, the
 * directory and the list of requests. Failures are switched on after loading when the save is
 * under test, since loading uses the same service. Tests that need a clean directory for each case
 * install a fake of their own and must put the fixture's back before it goes away.
 */
#include "editor/text_file_editor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor/text_window.h"
#include "editor_globals_guard.h"
#include "editor_support.h"
#include "platform/streams/stream.h"
#include "platform/views/commands.h"
#include "platform/views/group.h"
#include "tests/support/fake_file_service.h"

namespace {

// One request that reached the prompt hook: its code and, for the requests
// about a file, the name its argument pointed to.
struct PromptCall {
  int16_t request;
  std::string name;
  // Lets whole lists of calls be compared at once, which checks their number and order along with
  // their content.
  bool operator==(const PromptCall&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to print calls in failure
// messages.
void PrintTo(const PromptCall& call, std::ostream* os) {
  *os << "{" << call.request << ", \"" << call.name << "\"}";
}

// The prompt hook for these tests: records every request, answers each code
// as told (cmCancel when not told, like the null hook), and on an answered
// save-as puts the chosen name where the argument points.
class ScriptedPrompt {
 public:
  // The hook is a plain function pointer and cannot carry an object, so the state is static. It
  // may still hold what an earlier test left, hence the clearing. Two of these objects at a time
  // would share one record.
  ScriptedPrompt() {
    calls.clear();
    answers.clear();
    chosenName.reset();
    nullArgumentSeen = false;
    EditorPrompt = &Answer;
  }
  ~ScriptedPrompt() { EditorPrompt = NullEditorPrompt; }
  ScriptedPrompt(const ScriptedPrompt&) = delete;
  ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

  void AnswerWith(int16_t request, uint16_t answer) { answers[request] = answer; }
  // Sets the answer as well, because a chosen name is ignored while save-as is still answered with
  // cmCancel.
  void ChooseName(const std::string& name) {
    chosenName = name;
    answers[dlgSaveAs] = cmOK;
  }
  const std::vector<PromptCall>& Calls() const { return calls; }
  // Whether a request about a file came without its name.
  bool NullArgumentSeen() const { return nullArgumentSeen; }
  // Forgets the calls alone. Answers and the chosen name stay in force, so a test that loops over
  // cases has to set them again where they differ.
  void Clear() { calls.clear(); }

 private:
  static uint16_t Answer(int16_t request, void* info) {
    const bool aboutAFile =
        (request >= dlgReadError && request <= dlgSaveAs) || request == dlgFileChanged;
    std::string name;
    if (aboutAFile) {
      if (info)
        name = *static_cast<std::string*>(info);
      else
        nullArgumentSeen = true;
    } else if (request == dlgOutOfMemory && info) {
      // Running out of memory has no argument. If one comes, this text takes the place of the
      // empty name and the comparison in the test fails.
      name = "(unexpected argument)";
    }
    // Noted before the chosen name is put in, so a save-as is recorded with the name the editor
    // offered and not with the one it got back.
    calls.push_back({request, name});
    const auto found = answers.find(request);
    const uint16_t answer = found == answers.end() ? uint16_t{cmCancel} : found->second;
    // A cancelled save-as leaves the argument alone, as a user's Cancel would.
    if (request == dlgSaveAs && answer != cmCancel && chosenName && info) {
      *static_cast<std::string*>(info) = *chosenName;
    }
    return answer;
  }

  static inline std::vector<PromptCall> calls;
  static inline std::map<int16_t, uint16_t> answers;
  static inline std::optional<std::string> chosenName;
  static inline bool nullArgumentSeen = false;
};

// Lines that are all different, so a block of text moved to a wrong place
// never reads back as the right text: "00000 brown fox\r\n", "00001 ..."
std::string NumberedLines(size_t length) {
  std::string text;
  for (int line = 0; text.size() < length; ++line) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%05d brown fox\r\n", line);
    text += buffer;
  }
  // The loop stops at the first whole line that reaches the length, so the last line may have to
  // be cut. For 4096 bytes it makes 241 lines, 4097 bytes, and drops one.
  text.resize(length);
  return text;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  // A file that cannot be examined gives 0, which differs from the modes the tests expect. The
  // mask below removes the file type and leaves the permission bits.
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Turns every failure switch of the fake off again.
void Heal(TFakeFileService& f) {
  f.refuseOpen = f.refuseCreate = f.failRead = f.failWrite = f.failSync = f.failClose = false;
  f.failRename = f.failDelete = f.failLink = false;
  // A negative value means no limit; 0 would be a full disk.
  f.diskSpace = -1;
}

// Every test gets its own temporary directory as the current one, the
// backup option on, and the editors' globals put back afterwards whatever
// happens.
class TextFileEditorTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the guard has already saved the globals that
  // are changed here.
  TextFileEditorTest() {
    SetFileSystem(&files);
    EditorOptions = srPromptOnReplace | optBackupFiles;
    ClipboardEditor = nullptr;
  }
  // The body of a destructor runs before its members are destroyed, so the global pointer is
  // cleared while files still exists.
  ~TextFileEditorTest() override { SetFileSystem(nullptr); }

  // The constructor loads the file at once. Failure switches, memory limits and answers that are
  // to affect loading must be set before this call.
  std::unique_ptr<TTextFileEditor> Open(const std::string& name) {
    return std::make_unique<TTextFileEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, name);
  }
  // An editor on `name` holding `content`, loaded from the file.
  std::unique_ptr<TTextFileEditor> OpenWith(const std::string& name, const std::string& content) {
    files.WriteFile(name, content);
    return Open(name);
  }
  std::string Path(const std::string& name) const { return files.PathOf(name); }
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (const std::string& name : files.FileNames()) {
      if (name.rfind(".qlm-", 0) == 0) found.push_back(name);
    }
    return found;
  }

  // Declared first and therefore destroyed last: the globals are put back after the prompt and the
  // file service are gone.
  TEditorGlobalsGuard globals;
  TFakeFileService files;
  ScriptedPrompt prompt;
};

// ---------------------------------------------------------------------------
// The buffer's size

TEST(TextFileEditorSizing, RoundedBufferSizeStepsBy4096UpTo61440ThenTakesTheMost) {
  // Sizes are rounded up to a multiple of 4096, and even an empty text gets one step. 61440 is 15
  // steps; a sixteenth would be 65536, which does not fit in 16 bits, so anything above 61440 gets
  // the largest buffer, 65520.
  const struct {
    uint32_t needed;
    uint16_t size;
  } cases[] = {
      {0, 4096},    {1, 4096},      {4095, 4096},   {4096, 4096},   {4097, 8192},
      {8192, 8192}, {61439, 61440}, {61440, 61440}, {61441, 65520}, {65520, 65520},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundedBufferSize(c.needed), c.size) << c.needed;
}

TEST_F(TextFileEditorTest, TheBufferFollowsTheTextWhileTypingAndDeleting) {
  auto e = OpenWith("grow.txt", std::string(4000, 'a'));
  ASSERT_TRUE(e->valid);
  // Each step, then the text length and the capacity it must leave.
  const struct {
    const char* what;
    std::function<void(TTextFileEditor&)> step;
    uint16_t length;
    uint16_t capacity;
  } steps[] = {
      {"loaded", [](TTextFileEditor&) {}, 4000, 4096},
      {"cursor in the middle", [](TTextFileEditor& t) { PlaceCursor(t, 2000); }, 4000, 4096},
      {"filled exactly", [](TTextFileEditor& t) { Insert(t, std::string(96, 'b')); }, 4096, 4096},
      {"one byte more", [](TTextFileEditor& t) { Insert(t, "c"); }, 4097, 8192},
      {"filled again", [](TTextFileEditor& t) { Insert(t, std::string(4095, 'd')); }, 8192, 8192},
      {"a third step", [](TTextFileEditor& t) { Insert(t, "e"); }, 8193, 12288},
      {"the run undone", [](TTextFileEditor& t) { t.UndoLastEdit(); }, 4000, 4096},
      // Deleted text kept for undo still takes room...
      {"all deleted",
       [](TTextFileEditor& t) {
         t.SelectRange(0, 4000, false);
         t.DeleteSelection();
       },
       0, 4096},
      {"and put back", [](TTextFileEditor& t) { t.UndoLastEdit(); }, 4000, 4096},
      {"a large paste",
       [](TTextFileEditor& t) {
         // The cursor is set to the end so that the paste follows the old text: 4000 + 5000 = 9000
         // bytes need 12288.
         PlaceCursor(t, 4000);
         Insert(t, std::string(5000, 'f'));
       },
       9000, 12288},
      // Bytes the run typed itself are dropped when deleted again: no undo
      // needs them, so the buffer shrinks at once.
      {"the paste partly deleted again",
       [](TTextFileEditor& t) {
         // Takes back 3000 of the 5000 pasted bytes. The 6000 that remain fit in 8192, with
         // nothing kept beside them.
         t.SelectRange(6000, 9000, false);
         t.DeleteSelection();
       },
       6000, 8192},
      {"older text deleted, kept for undo",
       [](TTextFileEditor& t) {
         // Moving the cursor first ends the typing run, so the 5000 bytes deleted next count as
         // older text and are kept. Text and kept bytes together are 1000 + 5000 = 6000, which
         // still need 8192 although the text alone would fit in 4096.
         PlaceCursor(t, 0);
         t.SelectRange(1000, 6000, false);
         t.DeleteSelection();
       },
       1000, 8192},
      // ...until a cursor move drops it.
      {"the cursor moved", [](TTextFileEditor& t) { PlaceCursor(t, 0); }, 1000, 4096},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step(*e);
    EXPECT_EQ(e->textLength, s.length);
    EXPECT_EQ(e->capacity, s.capacity);
    EXPECT_EDITOR_SOUND(*e);
  }
  // What was typed or pasted has gone again, and the rest is the start of the loaded text.
  EXPECT_EQ(TextOf(*e), std::string(1000, 'a'));
  EXPECT_TRUE(prompt.Calls().empty());
}

// An undo whose kept text lies at the end of the gap while the buffer
// grows or is asked to resize must get exactly that text back.
TEST_F(TextFileEditorTest, UndoAcrossAStepRestoresTextAndKeptBytesExactly) {
  const struct {
    const char* what;
    size_t length;
    uint16_t cursor;
    std::function<void(TTextFileEditor&)> edit;
    uint16_t capacityAfterEdit;
    uint16_t keptFrom, keptTo;  // the original's bytes kept for undo after the edit
    // The selection after the undo. It covers the text that was put back; where nothing had been
    // deleted it is empty and stands where the typing began.
    uint16_t firstRestored, lastRestored;
    uint16_t capacityAfterUndo;
  } cases[] = {
      // The undo's own insertion needs less room than the kept bytes and the
      // text together: a resize that forgot them would lose them.
      {"a short typing over a long selection", 8190, 3100,
       [](TTextFileEditor& t) {
         // Leaves 8190 - 100 + 5 = 8095 bytes of text and 100 kept ones. Together that is 8195,
         // just over 8192, so the buffer grows to 12288. After the undo the 8190 original bytes
         // fit in 8192 again.
         t.SelectRange(3000, 3100, false);
         Insert(t, "HELLO");
       },
       12288, 3000, 3100, 3000, 3100, 8192},
      {"backspaces, then typing past the step", 4096, 3000,
       [](TTextFileEditor& t) {
         // Deleting 10 bytes before the cursor moves them into the kept part, so 4086 + 10 still
         // fill the buffer exactly. The single typed byte makes 4097 and forces the step.
         t.DeleteSpan(2990, 3000, false);
         Insert(t, "Z");
       },
       8192, 2990, 3000, 2990, 3000, 4096},
      {"deletes forward, then typing past the step", 4096, 100,
       [](TTextFileEditor& t) {
         // The deleted bytes lie after the cursor this time. With 11 typed bytes the need is 4086
         // + 11 + 10 = 4107.
         t.DeleteSpan(100, 110, false);
         Insert(t, "0123456789X");
       },
       8192, 100, 110, 100, 110, 4096},
      {"typing at the end past the step", 4090, 4090,
       [](TTextFileEditor& t) { Insert(t, "0123456789"); }, 8192, 0, 0, 4090, 4090, 4096},
      {"a whole selection replaced by more than it held", 61000, 61000,
       [](TTextFileEditor& t) {
         // The 61000 kept bytes and the 500 new ones make 61500, more than 61440, so the buffer
         // goes to its largest size. The undo brings it back to 61440.
         t.SelectRange(0, 61000, false);
         Insert(t, std::string(500, 'r'));
       },
       65520, 0, 61000, 0, 61000, 61440},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string original = NumberedLines(c.length);
    auto e = OpenWith("undo.txt", original);
    ASSERT_TRUE(e->valid);
    // The position decides on which side of the cursor the deleted bytes lie: at 3000 the span
    // 2990 to 3000 is before it, at 100 the span 100 to 110 is after it.
    PlaceCursor(*e, c.cursor);
    c.edit(*e);
    EXPECT_EQ(e->capacity, c.capacityAfterEdit);
    EXPECT_EDITOR_SOUND(*e);
    // Checked before the undo, so bytes damaged by the resize are told apart from an undo that
    // puts them back wrongly.
    EXPECT_EQ(KeptTextOf(*e), original.substr(c.keptFrom, c.keptTo - c.keptFrom));
    e->UndoLastEdit();
    EXPECT_EQ(TextOf(*e), original);
    EXPECT_EQ(e->selFirst, c.firstRestored);
    EXPECT_EQ(e->selLast, c.lastRestored);
    EXPECT_EQ(e->capacity, c.capacityAfterUndo);
    EXPECT_EDITOR_SOUND(*e);
  }
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(TextFileEditorTest, AGrowthTheMemoryRefusesReportsAndChangesNothing) {
  // Enough for the first buffer and 1000 bytes more. The file fills that buffer, so one typed byte
  // needs the step to 8192, which cannot be had.
  ScopedBufferMemory memory(4096 + 1000);
  const std::string text = NumberedLines(4096);
  auto e = OpenWith("full.txt", text);
  ASSERT_TRUE(e->valid);
  PlaceCursor(*e, 2000);
  EXPECT_FALSE(Insert(*e, "x"));
  EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgOutOfMemory, ""}}));
  EXPECT_EQ(TextOf(*e), text);
  EXPECT_EQ(e->capacity, 4096);
  EXPECT_EQ(e->cursorOffset, 2000);
  EXPECT_FALSE(e->modified);
  // The failed growth may neither lose the old buffer nor hold on to a part of a new one.
  EXPECT_EQ(memory.Memory().InUse(), 4096u);
  EXPECT_EDITOR_SOUND(*e);
  // Deleting needs no room and still works.
  e->DeleteSpan(1990, 2000, false);
  // The failure did not leave the editor unusable: ten of the 4096 bytes are gone and the text now
  // counts as changed.
  EXPECT_EQ(e->textLength, 4086);
  EXPECT_TRUE(e->modified);
  EXPECT_EDITOR_SOUND(*e);
}

TEST_F(TextFileEditorTest, NoRoomForTheBufferOrTheFileLeavesTheEditorNotValid) {
  files.WriteFile("big.txt", NumberedLines(5000));
  {
    // Less than the smallest buffer of 4096, so the constructor fails before it comes to the file.
    ScopedBufferMemory memory(1000);
    auto e = Open("big.txt");
    EXPECT_FALSE(e->valid);
    EXPECT_FALSE(e->Valid(cmValid));
    // Without a buffer nothing is read, so only the memory is reported.
    EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgOutOfMemory, ""}}));
    EXPECT_EDITOR_SOUND(*e);
  }
  prompt.Clear();
  {
    // Now the first buffer fits, but the 5000 bytes of the file need 8192. The editor keeps its
    // 4096 and stays empty, and the shortage is reported once, not a second time as a read error.
    ScopedBufferMemory memory(4096 + 100);
    auto e = Open("big.txt");
    EXPECT_FALSE(e->valid);
    EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgOutOfMemory, ""}}));
    EXPECT_EQ(e->textLength, 0);
    EXPECT_EQ(e->capacity, 4096);
    EXPECT_EDITOR_SOUND(*e);
  }
  // The file may have been opened before the room ran out; it has to be closed on that way out
  // too.
  EXPECT_EQ(files.OpenHandles(), 0u);
}

// ---------------------------------------------------------------------------
// Construction and loading

TEST_F(TextFileEditorTest, AnEmptyNameMakesAnUntitledEmptyEditor) {
  // No name means no file is looked for, so nothing is reported and nothing is made on disk, yet
  // the editor is valid and can be typed in.
  auto e = Open("");
  EXPECT_TRUE(e->valid);
  EXPECT_EQ(e->fileName, "");
  EXPECT_EQ(e->textLength, 0);
  EXPECT_EQ(e->capacity, 4096);
  EXPECT_FALSE(e->modified);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_TRUE(files.FileNames().empty());
}

TEST_F(TextFileEditorTest, NamesAreMadeFullPathsWithTheirCaseAndBytesKept) {
  // Needed because one of the files is written into this directory.
  std::filesystem::create_directory(Path("sub"));
  // Names lose their dots and double slashes but nothing else: "./sub/../README" becomes README in
  // the current directory. Case, blanks and a leading dash stay, and so do bytes that are not
  // valid UTF-8.
  const struct {
    const char* given;
    const char* file;  // in the temporary directory
  } cases[] = {
      {"Notes.TXT", "Notes.TXT"},
      {"./sub/../README", "README"},
      {"sub//deep.txt", "sub/deep.txt"},
      {"my notes.txt", "my notes.txt"},
      {"-n", "-n"},
      {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
      {"r\xe9sum\xe9\x80\xff", "r\xe9sum\xe9\x80\xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    // The content names its file, so reading a different file than the one asked for would show.
    const std::string content = std::string("text of ") + c.file;
    files.WriteFile(c.file, content);
    auto e = Open(c.given);
    EXPECT_TRUE(e->valid);
    EXPECT_EQ(e->fileName, Path(c.file));
    EXPECT_EQ(TextOf(*e), content);
    EXPECT_FALSE(e->modified);
    EXPECT_EDITOR_SOUND(*e);
  }
  // An absolute name is taken as it is.
  auto e = Open(Path("Notes.TXT"));
  EXPECT_EQ(e->fileName, Path("Notes.TXT"));
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(TextFileEditorTest, FilesLoadUpToTheLargestTextAndNoFurther) {
  // 65520 bytes are the most a buffer holds. With one more the file is refused as a whole and not
  // cut, and the buffer stays at its first 4096 because no room is made for a text that will not
  // be loaded.
  const struct {
    size_t size;
    bool loads;
    uint16_t capacity;
  } cases[] = {
      {0, true, 4096},      {1, true, 4096},      {4096, true, 4096},   {4097, true, 8192},
      {61441, true, 65520}, {65520, true, 65520}, {65521, false, 4096}, {200000, false, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    prompt.Clear();
    const std::string content = NumberedLines(c.size);
    auto e = OpenWith("sized.txt", content);
    EXPECT_EQ(e->valid, c.loads);
    EXPECT_EQ(e->capacity, c.capacity);
    EXPECT_EQ(TextOf(*e), c.loads ? content : "");
    EXPECT_EQ(e->cursorOffset, 0);
    // The name is empty because this request passes a record and not a plain name, and the
    // scripted hook does not look into it.
    const std::vector<PromptCall> expected =
        c.loads ? std::vector<PromptCall>{} : std::vector<PromptCall>{{dlgFileTooLarge, ""}};
    EXPECT_EQ(prompt.Calls(), expected);
    EXPECT_EDITOR_SOUND(*e);
  }
  EXPECT_EQ(files.OpenHandles(), 0u);
}

TEST_F(TextFileEditorTest, AFullBufferRefusesInsertionsButNotDeletions) {
  const std::string content = NumberedLines(65520);
  auto e = OpenWith("largest.txt", content);
  ASSERT_TRUE(e->valid);
  // The text takes up the whole of the largest buffer, so there is no gap left to type into.
  EXPECT_EQ(e->gapLength, 0);
  // Memory is not limited in this test. The refusal comes from the largest buffer size, and it is
  // reported with the same request as a lack of memory.
  EXPECT_FALSE(Insert(*e, "x"));
  EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgOutOfMemory, ""}}));
  EXPECT_EQ(TextOf(*e), content);
  PlaceCursor(*e, 65520);
  e->DeleteSpan(65510, 65520, false);
  EXPECT_EQ(TextOf(*e), content.substr(0, 65510));
  EXPECT_EDITOR_SOUND(*e);
}

TEST_F(TextFileEditorTest, TheFilesBytesAreTheTextsBytesBothWays) {
  static constexpr char kBytes[] = "one\r\ntwo\nlone LF\r\rtab\there\x1a\0\x80\xff end";
  static constexpr char kSaved[] = "one\r\n\x1atwo\nlone LF\r\rtab\there\x1a\0\x80\xff end";
  // Built from the array's size because the text has a zero byte in it, where a plain C string
  // would end. One is taken off for the terminator.
  const std::string content(kBytes, sizeof kBytes - 1);
  auto e = OpenWith("raw.bin", content);
  ASSERT_TRUE(e->valid);
  EXPECT_EQ(TextOf(*e), content);
  // With the cursor inside, the text goes out in two pieces around the gap.
  PlaceCursor(*e, 5);
  // Offset 5 is just behind the first CR LF. The added control byte, like the one already in the
  // text, is stored as it is and does not end the file.
  Insert(*e, "\x1a");
  EXPECT_TRUE(e->WriteToFile());
  EXPECT_EQ(files.ReadFile("raw.bin"), std::string(kSaved, sizeof kSaved - 1));
}

TEST_F(TextFileEditorTest, WhatCannotBeLoadedIsReportedWithItsName) {
  std::filesystem::create_directory(Path("folder"));
  // Opening a pipe for reading normally blocks until a writer comes, so an editor that simply
  // opened it would hang this test.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  files.WriteFile("readable.txt", "text");
  // Directories nested until the current directory's path is 250 bytes long.
  std::string deep = files.Root();
  while (deep.size() < 250) {
    deep += "/" + std::string(std::min<size_t>(50, 250 - deep.size() - 1), 'd');
    ASSERT_TRUE(std::filesystem::create_directory(deep));
  }
  // 305 bytes in all, well over the limit of 255.
  const std::string tooLong = "/" + std::string(300, 'x') + ".txt";
  struct Case {
    const char* what;
    std::function<void(TFakeFileService&)> setUp;
    std::string given;
    std::string reported;
  };
  // In the last case the name itself is short, but joined to the directory it makes 250 + 1 + 10 =
  // 261 bytes. Reports carry the full path where one could be made and otherwise the name as
  // given.
  const Case cases[] = {
      {"a missing file", {}, "missing.txt", Path("missing.txt")},
      {"no permission", [](TFakeFileService& f) { f.refuseOpen = true; }, "readable.txt",
       Path("readable.txt")},
      {"a read error", [](TFakeFileService& f) { f.failRead = true; }, "readable.txt",
       Path("readable.txt")},
      {"a directory", {}, "folder", Path("folder")},
      {"a pipe", {}, "pipe", Path("pipe")},  // refused without waiting for a writer
      // A path is never cut to a shorter one, which would name another file:
      // it is refused under the name it was given.
      {"a path over 255 bytes", {}, tooLong, tooLong},
      {"a relative name that makes a path too long",
       [deep](TFakeFileService& f) { f.ChangeDirectory(deep); }, "abcdef.txt", "abcdef.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases without preparation hold an empty function, and calling that would throw.
    if (c.setUp) c.setUp(files);
    prompt.Clear();
    auto e = Open(c.given);
    EXPECT_FALSE(e->valid);
    EXPECT_FALSE(e->Valid(cmValid));
    // One request and no more: a file that cannot be loaded must not be reported twice on its way
    // out.
    EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgReadError, c.reported}}));
    EXPECT_FALSE(prompt.NullArgumentSeen());
    EXPECT_EQ(e->textLength, 0);
    EXPECT_FALSE(e->modified);
    // A refused name that is too long must not end up as the editor's own.
    EXPECT_LE(e->fileName.size(), 255u);
    EXPECT_EDITOR_SOUND(*e);
    EXPECT_EQ(files.OpenHandles(), 0u);
    // The switches and the current directory belong to the shared fake, so they are put back
    // before the next case.
    Heal(files);
    files.ChangeDirectory(files.Root());
  }
}

TEST_F(TextFileEditorTest, AFileThatMayNotBeWrittenIsNotLoaded) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  files.WriteFile("locked.txt", "read only");
  ASSERT_EQ(::chmod(Path("locked.txt").c_str(), 0444), 0);
  // The owner may still read the file, so the refusal comes from the missing right to write: the
  // editor turns the file down at loading and not first at saving.
  auto e = Open("locked.txt");
  EXPECT_FALSE(e->valid);
  EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgReadError, Path("locked.txt")}}));
}

TEST_F(TextFileEditorTest, APathOfTheLongestLengthLoadsAndSaves) {
  // Fills the path up to 255 bytes: the root, one slash, the letters and four bytes of extension.
  const std::string name = std::string(255 - files.Root().size() - 1 - 4, 'n') + ".txt";
  ASSERT_EQ(Path(name).size(), 255u);
  auto e = OpenWith(name, "long");
  ASSERT_TRUE(e->valid);
  EXPECT_EQ(e->fileName, Path(name));
  // The cursor is at the start after loading, so the text is put in front.
  Insert(*e, "so ");
  EXPECT_TRUE(e->WriteToFile());
  EXPECT_EQ(files.ReadFile(name), "so long");
  EXPECT_TRUE(prompt.Calls().empty());
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(TextFileEditorTest, SavingKeepsThePreviousVersionOnlyWithBackupsOn) {
  const struct {
    const char* what;
    uint16_t options;
    bool olderBackup;  // a notes.BAK exists before the save
    std::vector<std::string> filesAfter;
    const char* backupAfter;
  } cases[] = {
      {"backups on", optBackupFiles, false, {"notes.BAK", "notes.txt"}, "old text"},
      {"backups on, an older backup", optBackupFiles, true, {"notes.BAK", "notes.txt"}, "old text"},
      {"backups off", 0, false, {"notes.txt"}, ""},
      {"backups off, an older backup", 0, true, {"notes.BAK", "notes.txt"}, "older text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a directory of its own, so a backup left by one case cannot be taken for that
    // of the next.
    TFakeFileService fresh;
    SetFileSystem(&fresh);
    EditorOptions = static_cast<uint16_t>(srPromptOnReplace | c.options);
    fresh.WriteFile("notes.txt", "old text");
    if (c.olderBackup) fresh.WriteFile("notes.BAK", "older text");
    auto e = Open("notes.txt");
    ASSERT_TRUE(e->valid);
    PlaceCursor(*e, 8);
    Insert(*e, " and new");
    EXPECT_TRUE(e->modified);
    EXPECT_TRUE(e->SaveText());
    EXPECT_FALSE(e->modified);
    EXPECT_EQ(fresh.ReadFile("notes.txt"), "old text and new");
    EXPECT_EQ(fresh.FileNames(), c.filesAfter);
    // Reading a file that is not there gives an empty string, which is what the case without any
    // backup expects. With backups off an older backup is left as it was.
    EXPECT_EQ(fresh.ReadFile("notes.BAK"), c.backupAfter);
    EXPECT_TRUE(prompt.Calls().empty());
    // The editor goes first, while its file service is still installed. Then the fixture's service
    // is put back, before the local one is destroyed at the end of the turn.
    e.reset();
    SetFileSystem(&files);
  }
}

TEST_F(TextFileEditorTest, TheBackupHoldsTheTextAsItWasBeforeTheLatestSave) {
  auto e = OpenWith("NOTES.TXT", "first");
  PlaceCursor(*e, 5);
  Insert(*e, ", second");
  ASSERT_TRUE(e->SaveText());
  // The backup is the file as it was on disk before this save. With the second save it moves on to
  // "first, second", so it is always one save behind.
  EXPECT_EQ(files.ReadFile("NOTES.BAK"), "first");
  Insert(*e, ", third");
  ASSERT_TRUE(e->SaveText());
  EXPECT_EQ(files.ReadFile("NOTES.TXT"), "first, second, third");
  EXPECT_EQ(files.ReadFile("NOTES.BAK"), "first, second");
  // Saving unchanged text still writes it, and the backup follows.
  ASSERT_TRUE(e->SaveText());
  EXPECT_EQ(files.ReadFile("NOTES.BAK"), "first, second, third");
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"NOTES.BAK", "NOTES.TXT"}));
}

TEST_F(TextFileEditorTest, TheBackupNameReplacesTheExtension) {
  // What follows the last dot is replaced, so "archive.tar.gz" gives "archive.tar.BAK". A name
  // without a dot, or with one only at its start, gets the ending added. If the result is the
  // file's own name, no backup is made.
  const struct {
    const char* file;
    std::vector<std::string> filesAfter;
  } cases[] = {
      {"report.txt", {"report.BAK", "report.txt"}},
      {"Makefile", {"Makefile", "Makefile.BAK"}},
      {"archive.tar.gz", {"archive.tar.BAK", "archive.tar.gz"}},
      {".profile", {".profile", ".profile.BAK"}},
      // A backup saved again has no backup of its own, and is not lost.
      {"notes.BAK", {"notes.BAK"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TFakeFileService fresh;
    SetFileSystem(&fresh);
    fresh.WriteFile(c.file, "before");
    auto e = Open(c.file);
    ASSERT_TRUE(e->valid);
    PlaceCursor(*e, 6);
    Insert(*e, " and after");
    EXPECT_TRUE(e->SaveText());
    EXPECT_EQ(fresh.FileNames(), c.filesAfter);
    EXPECT_EQ(fresh.ReadFile(c.file), "before and after");
    for (const std::string& name : c.filesAfter) {
      if (name != c.file) {
        EXPECT_EQ(fresh.ReadFile(name), "before");
      }
    }
    e.reset();
    SetFileSystem(&files);
  }
}

TEST_F(TextFileEditorTest, SavingKeepsTheFilesAccessRights) {
  for (mode_t mode : {mode_t{0600}, mode_t{0755}, mode_t{0640}}) {
    SCOPED_TRACE(mode);
    auto e = OpenWith("script.sh", "echo hi\n");
    // Changed after loading, so the save has to go by the rights the file has at that moment.
    ASSERT_EQ(::chmod(Path("script.sh").c_str(), mode), 0);
    Insert(*e, "#!/bin/sh\n");
    EXPECT_TRUE(e->SaveText());
    EXPECT_EQ(ModeOf(Path("script.sh")), mode);
    // From the second turn on a backup with the rights of the turn before is already there; the
    // new one replaces it, rights included.
    EXPECT_EQ(ModeOf(Path("script.BAK")), mode);
  }
}

// Watches the owner's side of a save as: the title broadcast, and the name
// the editor has at that moment.
class TitleWatcher : public TGroup {
 public:
  TitleWatcher() : TGroup(TRect(0, 0, 80, 23)) {}
  void HandleEvent(TEvent& event) override {
    // The kind of event is tested before the command, because the message part has a meaning only
    // for events of that kind.
    if (event.what == evBroadcast && event.message.command == cmEdUpdateTitle) {
      auto* editor = static_cast<TTextFileEditor*>(event.message.infoPtr);
      // Copies the name at once, which shows whether the editor already had its new name when it
      // sent the broadcast.
      titles.push_back(editor ? editor->fileName : "(no editor)");
    }
    // The event still goes to the group's own handling, so watching changes nothing for the views
    // inside.
    TGroup::HandleEvent(event);
  }
  std::vector<std::string> titles;
};

TEST_F(TextFileEditorTest, AnUntitledTextIsSavedUnderTheNameTheUserChooses) {
  files.WriteFile("other.txt", "theirs");
  // The cases share one directory, so the expected lists grow from case to case. The directory
  // "sub" does not exist here: the dots are resolved in the name itself, without asking the disk.
  const struct {
    const char* chosen;
    const char* file;
    std::vector<std::string> filesAfter;
  } cases[] = {
      {"fresh.txt", "fresh.txt", {"fresh.txt", "other.txt"}},
      {"./sub/../Second.Txt", "Second.Txt", {"Second.Txt", "fresh.txt", "other.txt"}},
      {"other.txt", "other.txt", {"Second.Txt", "fresh.txt", "other.BAK", "other.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    prompt.Clear();
    prompt.ChooseName(c.chosen);
    TitleWatcher owner;
    // The owner keeps the editor and the pointer is just for use here. The editor needs an owner
    // in this test because the title broadcast is received there.
    auto* e = owner.Adopt(
        std::make_unique<TTextFileEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, ""));
    Insert(*e, "words");
    EXPECT_TRUE(e->SaveText());
    // Saving onto "other.txt", which exists, brings no further question from the editor; the text
    // that was there goes to the backup.
    EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgSaveAs, ""}}));
    EXPECT_EQ(e->fileName, Path(c.file));
    EXPECT_EQ(owner.titles, std::vector<std::string>{Path(c.file)});
    EXPECT_FALSE(e->modified);
    EXPECT_EQ(files.ReadFile(c.file), "words");
    EXPECT_EQ(files.FileNames(), c.filesAfter);
  }
  EXPECT_EQ(files.ReadFile("other.BAK"), "theirs");
}

TEST_F(TextFileEditorTest, SaveAsOffersTheCurrentNameAndMovesTheEditorToTheNewOne) {
  auto e = OpenWith("first.txt", "text");
  Insert(*e, "more ");
  prompt.ChooseName("second.txt");
  EXPECT_TRUE(e->SaveTextAs());
  // The current full path is offered as the starting point, while the name that comes back may be
  // relative and is made full by the editor.
  EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgSaveAs, Path("first.txt")}}));
  EXPECT_EQ(e->fileName, Path("second.txt"));
  // The text moves on to the new file and the old one keeps what was last saved in it.
  EXPECT_EQ(files.ReadFile("first.txt"), "text");
  EXPECT_EQ(files.ReadFile("second.txt"), "more text");
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"first.txt", "second.txt"}));
}

TEST_F(TextFileEditorTest, ACancelledSaveAsChangesNothing) {
  // Tried with and without a name. The hook has been told no answer here, so it cancels.
  for (const char* name : {"", "kept.txt"}) {
    SCOPED_TRACE(name);
    prompt.Clear();
    if (*name) files.WriteFile(name, "on disk");
    auto e = Open(name);
    Insert(*e, "typed ");
    const std::string before = e->fileName;
    EXPECT_FALSE(e->SaveTextAs());
    EXPECT_EQ(e->fileName, before);
    EXPECT_TRUE(e->modified);
    EXPECT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].request, dlgSaveAs);
  }
  // The untitled editor made no file, and the cancelled save did not even make a backup of the
  // other.
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"kept.txt"}));
  EXPECT_EQ(files.ReadFile("kept.txt"), "on disk");
}

TEST_F(TextFileEditorTest, ASaveAsNameTooLongForAPathIsRefusedUncut) {
  auto e = OpenWith("short.txt", "text");
  Insert(*e, "x");
  // 304 bytes, too long even before the directory is added.
  const std::string tooLong = std::string(300, 'y') + ".txt";
  prompt.ChooseName(tooLong);
  TitleWatcher owner;
  EXPECT_FALSE(e->SaveTextAs());
  // The refusal comes after the choice, as a create error with the whole name, so the user sees
  // what was typed.
  EXPECT_EQ(prompt.Calls(),
            (std::vector<PromptCall>{{dlgSaveAs, Path("short.txt")}, {dlgCreateError, tooLong}}));
  EXPECT_EQ(e->fileName, Path("short.txt"));
  EXPECT_TRUE(e->modified);
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"short.txt"}));
}

TEST_F(TextFileEditorTest, TheClipboardStaysUntitledAfterASaveAs) {
  auto clip = Open("");
  // An editor becomes the clipboard through this pointer alone. Its text is written to the chosen
  // file, but the editor does not take the name, and without a name a later Save asks for one
  // again.
  ClipboardEditor = clip.get();
  Insert(*clip, "clipped");
  prompt.ChooseName("clip.txt");
  EXPECT_TRUE(clip->SaveTextAs());
  EXPECT_EQ(files.ReadFile("clip.txt"), "clipped");
  EXPECT_EQ(clip->fileName, "");
}

// A file that another program has changed since the text was read or saved
// is not replaced without a question; No writes nothing.
TEST_F(TextFileEditorTest, AFileChangedOnDiskIsOverwrittenOnlyAfterAYes) {
  namespace fs = std::filesystem;
  // The three changes differ in what gives them away: the size, the time, or neither. In the last
  // case size and time agree, so it is the identity of the file that has to be compared.
  const struct {
    const char* what;
    std::function<void(TFakeFileService&)> change;
  } cases[] = {
      {"another size", [](TFakeFileService& f) { f.WriteFile("notes.txt", "theirs, longer"); }},
      {"the same size, a later time",
       [](TFakeFileService& f) {
         const auto time = fs::last_write_time(f.PathOf("notes.txt"));
         f.WriteFile("notes.txt", "ours");
         // The time is set by hand, one second later, because two writes close together could get
         // the same time stamp.
         fs::last_write_time(f.PathOf("notes.txt"), time + std::chrono::seconds(1));
       }},
      {"another file put in its place, size and time kept",
       [](TFakeFileService& f) {
         // The time is taken from the file as loaded and given to the new one. Both hold four
         // bytes, and the rename then puts the new file in the old one's place.
         const auto time = fs::last_write_time(f.PathOf("notes.txt"));
         f.WriteFile("theirs", "ours");
         fs::last_write_time(f.PathOf("theirs"), time);
         fs::rename(f.PathOf("theirs"), f.PathOf("notes.txt"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint16_t answer : {uint16_t{cmNo}, uint16_t{cmCancel}, uint16_t{cmYes}}) {
      SCOPED_TRACE(answer);
      // Writes the file anew and loads it, so each answer starts from a file the editor knows.
      auto e = OpenWith("notes.txt", "ours");
      Insert(*e, "more of ");
      c.change(files);
      const std::string theirs = files.ReadFile("notes.txt");
      prompt.Clear();
      prompt.AnswerWith(dlgFileChanged, answer);
      // Cancel counts like No here: the save fails, the file keeps the other program's text and
      // the editor's text still counts as changed.
      EXPECT_EQ(e->SaveText(), answer == cmYes);
      EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgFileChanged, Path("notes.txt")}}));
      EXPECT_EQ(files.ReadFile("notes.txt"), answer == cmYes ? "more of ours" : theirs);
      EXPECT_EQ(e->modified, answer != cmYes);
      if (answer != cmYes) continue;
      // The file is the text's own again: the next save asks nothing.
      Insert(*e, "still ");
      prompt.Clear();
      EXPECT_TRUE(e->SaveText());
      EXPECT_TRUE(prompt.Calls().empty());
      // The cursor stayed behind the first insertion, so the new word lands in the middle. A save
      // must remember the state of the file it has just written, or this one would have asked
      // again.
      EXPECT_EQ(files.ReadFile("notes.txt"), "more of still ours");
    }
  }
}

// The question guards the save of the close question too, and a file made
// under a name that named none when the text started empty counts as changed.
TEST_F(TextFileEditorTest, TheSaveOfTheCloseQuestionAsksAboutAChangedFileToo) {
  // With this option a name without a file gives a valid, empty editor and no read error. The
  // editor then knows that there was no file, and finding one at the save counts as a change.
  auto e = std::make_unique<TTextFileEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr,
                                             "later.txt", TMissingFile::startEmpty);
  Insert(*e, "mine");
  files.WriteFile("later.txt", "made meanwhile");
  prompt.AnswerWith(dlgSaveModified, cmYes);
  prompt.AnswerWith(dlgFileChanged, cmNo);
  // Yes to saving and No to overwriting leave the text unsaved, so closing has to be refused;
  // otherwise the text would be lost.
  EXPECT_FALSE(e->Valid(cmClose));
  EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgSaveModified, Path("later.txt")},
                                                     {dlgFileChanged, Path("later.txt")}}));
  EXPECT_EQ(files.ReadFile("later.txt"), "made meanwhile");
  EXPECT_TRUE(e->modified);
}

// Nothing to ask: the file as the text left it, gone since, or another file
// chosen in Save as.
TEST_F(TextFileEditorTest, NoQuestionWhereNothingOnDiskWouldBeLost) {
  // The first save follows a load and the second a save, the two moments at which the editor takes
  // note of its file. Before the third the file is gone, so there is nothing to overwrite and it
  // is made again.
  auto e = OpenWith("notes.txt", "ours");
  Insert(*e, "a ");
  EXPECT_TRUE(e->SaveText());
  Insert(*e, "b ");
  EXPECT_TRUE(e->SaveText());
  std::filesystem::remove(Path("notes.txt"));
  Insert(*e, "c ");
  EXPECT_TRUE(e->SaveText());
  EXPECT_EQ(files.ReadFile("notes.txt"), "a b c ours");
  files.WriteFile("other.txt", "someone's");
  prompt.ChooseName(Path("other.txt"));
  EXPECT_TRUE(e->SaveTextAs());
  EXPECT_EQ(files.ReadFile("other.txt"), "a b c ours");
  // The hook would answer such a question with cmCancel, so it would also have made one of the
  // saves above fail.
  for (const PromptCall& call : prompt.Calls()) EXPECT_NE(call.request, dlgFileChanged);
}

TEST_F(TextFileEditorTest, AFailedSaveReportsAndLeavesTextFileAndNoTemporaryFile) {
  const std::string text = "the new text, long enough";  // the cursor splits it 8 + 17
  struct Case {
    const char* what;
    std::function<void(TFakeFileService&)> breakIt;
    int16_t request;
  };
  // The text has 25 bytes and goes out in two pieces around the gap. Room for 3 fails inside the
  // first piece, room for 8 takes exactly that piece and fails at the second, and room for 24
  // leaves out the last byte. Trouble before the first byte is a create error; from the first
  // write to the rename it is a write error.
  const Case cases[] = {
      {"create refused", [](TFakeFileService& f) { f.refuseCreate = true; }, dlgCreateError},
      {"the file may not be opened", [](TFakeFileService& f) { f.refuseOpen = true; },
       dlgCreateError},
      {"the file replaced by a directory",
       [](TFakeFileService& f) {
         std::filesystem::remove(f.PathOf("notes.txt"));
         std::filesystem::create_directory(f.PathOf("notes.txt"));
       },
       dlgCreateError},
      {"a write error", [](TFakeFileService& f) { f.failWrite = true; }, dlgWriteError},
      {"the disk full at the first write", [](TFakeFileService& f) { f.diskSpace = 0; },
       dlgWriteError},
      {"the disk full within the first write", [](TFakeFileService& f) { f.diskSpace = 3; },
       dlgWriteError},
      {"the disk full at the second write", [](TFakeFileService& f) { f.diskSpace = 8; },
       dlgWriteError},
      {"the disk full one byte short", [](TFakeFileService& f) { f.diskSpace = 24; },
       dlgWriteError},
      {"sync fails", [](TFakeFileService& f) { f.failSync = true; }, dlgWriteError},
      // Only a file with a name of its own closes before it is in place.
      {"close fails",
       [](TFakeFileService& f) {
         f.failClose = true;
         f.refuseUnnamed = true;
       },
       dlgWriteError},
      {"rename fails", [](TFakeFileService& f) { f.failRename = true; }, dlgWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakeFileService fresh;
    SetFileSystem(&fresh);
    fresh.WriteFile("notes.txt", "the old text");
    auto e = Open("notes.txt");
    ASSERT_TRUE(e->valid);
    // Selects the twelve old bytes so that the insertion replaces them all.
    e->SelectRange(0, 12, false);
    Insert(*e, text);
    PlaceCursor(*e, 8);
    // Switched on after loading and editing, since a refused open would otherwise stop the editor
    // from loading at all.
    c.breakIt(fresh);
    prompt.Clear();
    EXPECT_FALSE(e->SaveText());
    EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{c.request, fresh.PathOf("notes.txt")}}));
    EXPECT_TRUE(e->modified);
    EXPECT_EQ(TextOf(*e), text);
    EXPECT_EQ(e->fileName, fresh.PathOf("notes.txt"));
    // In the case where a directory took the file's place there is no old text left to compare.
    if (!fresh.IsDirectory(fresh.PathOf("notes.txt"))) {
      EXPECT_EQ(fresh.ReadFile("notes.txt"), "the old text");
    }
    for (const std::string& name : fresh.FileNames()) {
      // Searching backwards from position 0 can match only at the start, so this tests for the
      // prefix of the temporary files.
      EXPECT_NE(name.rfind(".qlm-", 0), 0u) << name;
    }
    EXPECT_EQ(fresh.OpenHandles(), 0u);
    EXPECT_EDITOR_SOUND(*e);
    // Once the disk is well again the same text saves.
    Heal(fresh);
    // The editor must be able to try again after a failure. The backup then holds the old text,
    // which shows that the failed attempt did not use it up.
    if (!fresh.IsDirectory(fresh.PathOf("notes.txt"))) {
      EXPECT_TRUE(e->SaveText());
      EXPECT_EQ(fresh.ReadFile("notes.txt"), text);
      EXPECT_EQ(fresh.ReadFile("notes.BAK"), "the old text");
    }
    e.reset();
    SetFileSystem(&files);
  }
}

TEST_F(TextFileEditorTest, PermissionBitsThatForbidSavingGiveTheCreateError) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  std::filesystem::create_directory(Path("shut"));
  files.WriteFile("shut/inside.txt", "inside");
  files.WriteFile("locked.txt", "locked");
  auto inside = Open("shut/inside.txt");
  auto locked = Open("locked.txt");
  ASSERT_TRUE(inside->valid);
  ASSERT_TRUE(locked->valid);
  // Without the right to write in the directory no entry can be made in it. The right is given
  // back before the checks, as the directory could not be emptied at clean-up otherwise.
  ASSERT_EQ(::chmod(Path("shut").c_str(), 0555), 0);
  // The directory around this file may be written to, so the file could be replaced by a rename
  // despite its own bits. The save must respect the bits and refuse.
  ASSERT_EQ(::chmod(Path("locked.txt").c_str(), 0444), 0);
  Insert(*inside, "x");
  Insert(*locked, "x");
  EXPECT_FALSE(inside->SaveText());
  EXPECT_FALSE(locked->SaveText());
  ::chmod(Path("shut").c_str(), 0755);
  EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgCreateError, Path("shut/inside.txt")},
                                                     {dlgCreateError, Path("locked.txt")}}));
  EXPECT_EQ(files.ReadFile("shut/inside.txt"), "inside");
  EXPECT_EQ(files.ReadFile("locked.txt"), "locked");
  EXPECT_TRUE(inside->modified);
  EXPECT_TRUE(locked->modified);
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"locked.txt", "shut"}));
  // The one entry is the file itself, so no temporary file was left in the subdirectory, which the
  // list of the root above does not show.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("shut")),
                          std::filesystem::directory_iterator()),
            1);
}

// ---------------------------------------------------------------------------
// May it close?

TEST_F(TextFileEditorTest, TheCloseQuestionIsAskedOnlyAboutChangedText) {
  struct Case {
    const char* what;
    const char* file;   // "" for an untitled editor
    bool change;        // whether the text is changed before the question
    uint16_t answer;    // to the save question
    bool breakTheDisk;  // whether the save fails
    bool result;
    // Written short because the directory differs for each case; the full paths are made just
    // before the comparison.
    std::vector<PromptCall> calls;  // names relative to the directory
    bool modifiedAfter;
    const char* onDisk;  // what the file holds afterwards
  };
  // clang-format off
  const Case cases[] = {
      {"unchanged",
       "a.txt", false, cmCancel, false, true, {}, false, "text"},
      {"Yes saves",
       "a.txt", true, cmYes, false, true, {{dlgSaveModified, "a.txt"}}, false, "new text"},
      {"Yes, but the save fails",
       "a.txt", true, cmYes, true, false, {{dlgSaveModified, "a.txt"}, {dlgWriteError, "a.txt"}},
       true, "text"},
      {"No closes unsaved, the text still changed",
       "a.txt", true, cmNo, false, true, {{dlgSaveModified, "a.txt"}}, true, "text"},
      {"Cancel stays",
       "a.txt", true, cmCancel, false, false, {{dlgSaveModified, "a.txt"}}, true, "text"},
      {"another answer closes",
       "a.txt", true, cmOK, false, true, {{dlgSaveModified, "a.txt"}}, true, "text"},
      {"untitled, unchanged",
       "", false, cmCancel, false, true, {}, false, ""},
      {"untitled, Yes and a name",
       "", true, cmYes, false, true, {{dlgSaveUntitled, ""}, {dlgSaveAs, ""}}, false, "new "},
      {"untitled, No",
       "", true, cmNo, false, true, {{dlgSaveUntitled, ""}}, true, ""},
      {"untitled, Cancel",
       "", true, cmCancel, false, false, {{dlgSaveUntitled, ""}}, true, ""},
  };
  // clang-format on
  for (const uint16_t command : {uint16_t{cmClose}, uint16_t{cmQuit}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (command == cmClose ? " (close)" : " (quit)"));
      TFakeFileService fresh;
      SetFileSystem(&fresh);
      fresh.WriteFile("a.txt", "text");
      auto e = Open(c.file);
      ASSERT_TRUE(e->valid);
      if (c.change) Insert(*e, "new ");
      prompt.Clear();
      // Both questions get the same answer; which of them is asked depends on whether the editor
      // has a name.
      prompt.AnswerWith(dlgSaveModified, c.answer);
      prompt.AnswerWith(dlgSaveUntitled, c.answer);
      prompt.ChooseName("b.txt");
      // Switched on after the file was loaded, so that it hits the save alone.
      if (c.breakTheDisk) fresh.failWrite = true;
      EXPECT_EQ(e->Valid(command), c.result);
      std::vector<PromptCall> expected = c.calls;
      for (PromptCall& call : expected) {
        if (!call.name.empty()) call.name = fresh.PathOf(call.name);
      }
      EXPECT_EQ(prompt.Calls(), expected);
      EXPECT_EQ(e->modified, c.modifiedAfter);
      // Without a save there is no b.txt, and reading it gives the empty string in the table.
      EXPECT_EQ(fresh.ReadFile(*c.file ? "a.txt" : "b.txt"), c.onDisk);
      // Whether an editor is valid is settled by loading. Unsaved text or a failed save does not
      // change it.
      EXPECT_TRUE(e->Valid(cmValid));
      e.reset();
      SetFileSystem(&files);
    }
  }
}

TEST_F(TextFileEditorTest, TheValidityQuestionAsksNothing) {
  files.WriteFile("a.txt", "text");
  auto loaded = Open("a.txt");
  Insert(*loaded, "changed ");
  auto missing = Open("missing.txt");
  // Opening the second editor has reported a read error, which is not what this test counts.
  prompt.Clear();
  EXPECT_TRUE(loaded->Valid(cmValid));
  EXPECT_FALSE(missing->Valid(cmValid));
  EXPECT_TRUE(prompt.Calls().empty());
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(TextFileEditorTest, SaveAndSaveAsCommandsAreTheEditorsOwn) {
  struct Case {
    const char* what;
    const char* file;
    TEvent event;
    bool cleared;
    std::vector<int16_t> requests;
    const char* savedAs;  // the file the text went to, or none
    const char* content;  // what it holds
  };
  // The broadcast has the number of the save command but is another kind of event, so it must pass
  // by untouched, as must commands that belong to others.
  const Case cases[] = {
      {"Save", "a.txt", TEvent::Command(cmSave), true, {}, "a.txt", "more text"},
      {"Save, untitled", "", TEvent::Command(cmSave), true, {dlgSaveAs}, "b.txt", "more "},
      {"Save as", "a.txt", TEvent::Command(cmSaveAs), true, {dlgSaveAs}, "b.txt", "more text"},
      {"another command", "a.txt", TEvent::Command(cmQuit), false, {}, nullptr, nullptr},
      {"a broadcast of the same number",
       "a.txt",
       TEvent::Broadcast(cmSave),
       false,
       {},
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakeFileService fresh;
    SetFileSystem(&fresh);
    fresh.WriteFile("a.txt", "text");
    auto e = Open(c.file);
    Insert(*e, "more ");
    prompt.Clear();
    // Set for all cases: a save-as that should not happen would then make b.txt and show in the
    // list of files.
    prompt.ChooseName("b.txt");
    // Handling an event may clear it, so a copy is sent and the table keeps the kind it started
    // with.
    TEvent event = c.event;
    e->HandleEvent(event);
    EXPECT_EQ(event.what, c.cleared ? uint16_t{evNothing} : c.event.what);
    std::vector<int16_t> requests;
    for (const PromptCall& call : prompt.Calls()) requests.push_back(call.request);
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(e->modified, c.savedAs == nullptr);
    if (c.savedAs) {
      EXPECT_EQ(fresh.ReadFile(c.savedAs), c.content);
    } else {
      EXPECT_EQ(fresh.FileNames(), std::vector<std::string>{"a.txt"});
    }
    e.reset();
    SetFileSystem(&files);
  }
}

TEST_F(TextFileEditorTest, SaveAndSaveAsAreEnabledOnlyWhileTheEditorIsActive) {
  auto e = Open("");
  // Both are enabled first, so that finding them disabled below is the work of the refresh.
  TView::EnableCommand(cmSave);
  TView::EnableCommand(cmSaveAs);
  e->RefreshCommandStates();
  EXPECT_FALSE(TView::CommandEnabled(cmSave));
  EXPECT_FALSE(TView::CommandEnabled(cmSaveAs));
  // The change of state alone must set the commands anew; the test makes no further call for it.
  e->SetState(sfActive, true);
  EXPECT_TRUE(TView::CommandEnabled(cmSave));
  EXPECT_TRUE(TView::CommandEnabled(cmSaveAs));
  EXPECT_TRUE(TView::CommandEnabled(cmEdFind));  // the editor's own states are set too
  e->SetState(sfActive, false);
  EXPECT_FALSE(TView::CommandEnabled(cmSave));
  EXPECT_FALSE(TView::CommandEnabled(cmSaveAs));
}

// ---------------------------------------------------------------------------
// The stored form

class StoredFileEditorTest : public TextFileEditorTest {
 protected:
  // Runs once before these tests. The stream can write and read the editor only after its type is
  // registered.
  static void SetUpTestSuite() { RegisterTextEditorTypes(); }

  static std::vector<uint8_t> Stored(const TTextFileEditor& e) {
    TMemoryStream s;
    s.Put(&e);
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and cannot be used in
    // a function that has to return one.
    EXPECT_TRUE(s.Ok());
    return s.Bytes();
  }
  static std::unique_ptr<TTextFileEditor> Reloaded(std::vector<uint8_t> bytes) {
    // The stream takes over the bytes and starts at their beginning. It must stay in order even if
    // the editor's file cannot be read, since that is the editor's trouble and not the record's.
    TMemoryStream s(std::move(bytes));
    auto e = s.GetAs<TTextFileEditor>();
    EXPECT_TRUE(s.Ok());
    return e;
  }
};

// The record after the plain editor's (type, 22-byte view record, three
// peers, capacity and the undo flag: 33 bytes): the name with its length
// byte, then selection start, selection end and cursor.
TEST_F(StoredFileEditorTest, TheRecordEndsWithNameSelectionAndCursor) {
  auto e = Open("");
  const auto untitled = Stored(*e);
  // 40 bytes: the 33 of the plain editor, a length byte of 0 and three words of 0.
  ASSERT_EQ(untitled.size(), 33u + 1 + 6);
  EXPECT_EQ(untitled[0], 72);
  EXPECT_EQ(untitled[1], 0);
  EXPECT_EQ(std::vector<uint8_t>(untitled.begin() + 33, untitled.end()),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0}));

  files.WriteFile("ab.txt", std::string(300, 'z'));
  auto named = Open("ab.txt");
  // Both offsets need two bytes, so a wrong byte order would show. 0x0120 is 288, inside the 300
  // bytes of text. With the cursor at the start, the third word repeats the first.
  named->SelectRange(0x0102, 0x0120, /*cursorAtStart=*/true);
  const auto bytes = Stored(*named);
  const std::string name = Path("ab.txt");
  ASSERT_EQ(bytes.size(), 33u + 1 + name.size() + 6);
  EXPECT_EQ(bytes[33], name.size());
  EXPECT_EQ(std::string(bytes.begin() + 34, bytes.begin() + 34 + static_cast<long>(name.size())),
            name);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 6, bytes.end()),
            (std::vector<uint8_t>{0x02, 0x01, 0x20, 0x01, 0x02, 0x01}));
}

TEST_F(StoredFileEditorTest, ALoadedEditorReadsItsFileAgainAndTakesBackItsSelection) {
  const std::string text = "alpha beta gamma";
  struct Case {
    const char* what;
    uint16_t first, last;
    bool cursorAtStart;
    std::string reread;  // the file's text by the time the editor is loaded
    uint16_t firstAfter, lastAfter, cursorAfter;
  };
  // The text is cut to eight bytes in two of the cases. A selection from 6 to 8 just fits and is
  // kept; one from 6 to 10 does not, and then all three offsets become 0 instead of being moved to
  // the new end.
  const Case cases[] = {
      {"cursor at the start", 6, 10, true, text, 6, 10, 6},
      {"cursor at the end", 6, 10, false, text, 6, 10, 10},
      {"a cursor alone", 3, 3, false, text, 3, 3, 3},
      {"the file changed, the selection still inside", 6, 8, false, "alpha be", 6, 8, 8},
      {"the file shortened under the selection", 6, 10, false, "alpha be", 0, 0, 0},
      {"the file emptied", 3, 3, false, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto original = OpenWith("stored.txt", text);
    original->SelectRange(c.first, c.last, c.cursorAtStart);
    const auto bytes = Stored(*original);
    // Written after the editor was stored, so the loaded text can only come from the file.
    files.WriteFile("stored.txt", c.reread);
    prompt.Clear();
    auto e = Reloaded(bytes);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->valid);
    EXPECT_EQ(e->fileName, Path("stored.txt"));
    EXPECT_EQ(TextOf(*e), c.reread);
    EXPECT_EQ(e->selFirst, c.firstAfter);
    EXPECT_EQ(e->selLast, c.lastAfter);
    EXPECT_EQ(e->cursorOffset, c.cursorAfter);
    EXPECT_FALSE(e->modified);
    EXPECT_TRUE(prompt.Calls().empty());
    EXPECT_EDITOR_SOUND(*e);
  }
}

TEST_F(StoredFileEditorTest, TheRestoredCursorIsBroughtIntoView) {
  const std::string text = NumberedLines(17 * 200);  // 200 lines
  auto original = OpenWith("long.txt", text);
  original->SelectRange(17 * 150, 17 * 150 + 5, false);
  auto e = Reloaded(Stored(*original));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->cursorOffset, 17 * 150 + 5);
  EXPECT_TRUE(e->IsCursorLineVisible());
  EXPECT_GT(e->scrollOrigin.y, 130);
}

TEST_F(StoredFileEditorTest, TheBufferFollowsTheRereadFileNotTheStoredSize) {
  auto original = OpenWith("shrinks.txt", NumberedLines(9000));
  // The record holds this capacity, but the reread file has ten bytes, so following the record
  // would keep a buffer three times as large as needed.
  ASSERT_EQ(original->capacity, 12288);
  const auto bytes = Stored(*original);
  files.WriteFile("shrinks.txt", "ten bytes!");
  auto e = Reloaded(bytes);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->capacity, 4096);
  EXPECT_EQ(TextOf(*e), "ten bytes!");
}

TEST_F(StoredFileEditorTest, AnUntitledEditorComesBackEmptyWithoutTouchingAFile) {
  auto original = Open("");
  // The record has no place for text, so typed text that was not saved is not brought back, and
  // the loaded editor counts as unchanged.
  Insert(*original, "never saved");
  const auto bytes = Stored(*original);
  prompt.Clear();
  auto e = Reloaded(bytes);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->valid);
  EXPECT_EQ(e->fileName, "");
  EXPECT_EQ(e->textLength, 0);
  EXPECT_EQ(e->capacity, 4096);
  EXPECT_EQ(e->cursorOffset, 0);
  EXPECT_FALSE(e->modified);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_TRUE(files.FileNames().empty());
}

TEST_F(StoredFileEditorTest, AStoredFileThatCannotBeReadLeavesTheLoadedEditorNotValid) {
  auto original = OpenWith("gone.txt", "soon gone");
  // A selection is stored too, to show that it is not applied to the empty text left when the file
  // cannot be read.
  original->SelectRange(2, 4, false);
  const auto bytes = Stored(*original);
  std::filesystem::remove(Path("gone.txt"));
  prompt.Clear();
  auto e = Reloaded(bytes);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->Valid(cmValid));
  EXPECT_EQ(prompt.Calls(), (std::vector<PromptCall>{{dlgReadError, Path("gone.txt")}}));
  EXPECT_EQ(e->textLength, 0);
  EXPECT_EQ(e->cursorOffset, 0);
  EXPECT_EDITOR_SOUND(*e);
}

TEST_F(StoredFileEditorTest, AStoredNameIsNeverReadAsAShorterOne) {
  // A name of the longest length comes back whole.
  const std::string longName = std::string(255 - files.Root().size() - 1, 'L');
  auto original = OpenWith(longName, "long");
  ASSERT_TRUE(original->valid);
  auto e = Reloaded(Stored(*original));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->fileName, Path(longName));
  EXPECT_EQ(TextOf(*e), "long");

  // A NUL byte inside a stored name would make the system see the name up to
  // it: "ab" must not be read for "ab\0c.txt".
  files.WriteFile("ab", "another file");
  files.WriteFile("abXc.txt", "the file");
  auto named = Open("abXc.txt");
  auto bytes = Stored(*named);
  // The name starts at byte 34, behind its length byte. The root, a slash and "ab" come before the
  // X, which adds the root's length and 3.
  const size_t x = 34 + files.Root().size() + 3;
  ASSERT_EQ(bytes[x], 'X');
  // The length byte is left alone, so the record still claims the whole name, now with a zero byte
  // inside.
  bytes[x] = 0;
  prompt.Clear();
  auto hostile = Reloaded(bytes);
  ASSERT_NE(hostile, nullptr);
  // The file "ab" exists and could be read, so an editor that took the name up to the zero byte
  // would be valid here and hold the wrong text.
  EXPECT_FALSE(hostile->valid);
  EXPECT_EQ(hostile->textLength, 0);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].request, dlgReadError);
}

}  // namespace
