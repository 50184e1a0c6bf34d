/*
 * Checks how the editor turns a file's line breaks into its text and back. The first tests call
 * the conversion functions on plain strings: a file without a CR is held with each LF as CR LF and
 * written back with LFs, while a file with a CR anywhere keeps its bytes. The fixture tests send
 * files through a fake file service into TTextFileEditor, edit by text offset, save and compare
 * bytes. Prompts land in the shared `calls`, which has to be emptied before a load whose prompts
 * are compared. The last test reads the result from a headless screen.
 */
#include "editor/line_breaks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "editor_globals_guard.h"
#include "editor_support.h"
#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/views/commands.h"
#include "platform/windows/desktop.h"
#include "tests/support/fake_file_service.h"
#include "tests/support/headless.h"

namespace {

using namespace std::string_literals;

// Views the string's bytes as unsigned without copying them, so the pointer is good only while `s`
// lives unchanged. No length travels with it: the callers pass size() beside it.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// ---------------------------------------------------------------------------
// The conversions

TEST(LineBreaks, AFileWithoutACrIsAnLFFileAndItsLFsTakeTwoBytesInTheText) {
  struct Case {
    const char* what;
    std::string file;
    TLineBreaks kind;
    // For an lf file this is the file's size plus one for each LF: "one\ntwo\n" has 8 bytes and 2
    // LFs, so 10. For a crlf file it is the size as it stands: "one\ntwo\r\nthree\n" is 4 + 5 + 6
    // = 15 bytes, and its bare LFs add nothing.
    size_t textLength;
  };
  const Case cases[] = {
      {"LF lines", "one\ntwo\n", TLineBreaks::lf, 10},
      {"no final line break", "one\ntwo", TLineBreaks::lf, 8},
      {"empty lines only", "\n\n\n", TLineBreaks::lf, 6},
      {"no line break at all", "one", TLineBreaks::lf, 3},
      {"empty", "", TLineBreaks::lf, 0},
      {"CR LF lines", "one\r\ntwo\r\n", TLineBreaks::crlf, 10},
      {"one CR among LFs", "one\ntwo\r\nthree\n", TLineBreaks::crlf, 15},
      {"a lone CR", "one\rtwo", TLineBreaks::crlf, 7},
      {"a CR at the very end", "one\ntwo\r", TLineBreaks::crlf, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One CR decides the kind wherever it stands, even as the last byte after an LF, so the scan
    // may not stop at the first line break it meets.
    EXPECT_EQ(LineBreaksOf(Bytes(c.file), c.file.size()), c.kind);
    EXPECT_EQ(TextLengthOf(c.kind, Bytes(c.file), c.file.size()), c.textLength);
  }
}

// The conversion shares one buffer between source and result. The file's bytes sit at the end, the
// longer text grows into the room in front of them, and both end at the same place.
TEST(LineBreaks, AnLFFileBecomesCRLFTextInPlaceAtTheEndOfItsBlock) {
  struct Case {
    std::string file;
    std::string text;
  };
  const Case cases[] = {
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"\none", "\r\none"},
      {"\n\n", "\r\n\r\n"},
      {"a\n\nb\n\xc3\xa9\n", "a\r\n\r\nb\r\n\xc3\xa9\r\n"},
      {"no break", "no break"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The file's bytes at the end of a block with room before them, and a
    // guard byte before the room that must stay.
    std::string block = "#" + std::string(c.text.size() - c.file.size(), '?') + c.file;
    // The same length sizes the room and is passed on to the conversion. For "one\ntwo\n" the
    // block is 1 guard byte, 10 - 8 = 2 bytes of room and the 8 file bytes, 11 in all.
    const size_t length = TextLengthOf(TLineBreaks::lf, Bytes(c.file), c.file.size());
    ASSERT_EQ(length, c.text.size());
    // The pointer passed is one past the block's last byte, and both lengths count back from it. A
    // write beyond the text's length would hit the '#' in front, which the next check would show.
    LFBytesToText(reinterpret_cast<uint8_t*>(block.data()) + block.size(), c.file.size(), length);
    EXPECT_EQ(block, "#" + c.text);
  }
}

// TextToLFBytes takes the text as two pieces, the parts before and after the editor's gap. A CR
// that ends the first piece has to be paired with an LF that starts the second.
TEST(LineBreaks, EachCRLFOfTheTextIsWrittenAsOneLFWhereverTheGapSplitsIt) {
  struct Case {
    std::string text;
    std::string file;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", "one\ntwo\n"},
      {"a\r\n\r\nb", "a\n\nb"},
      // Only an edit puts a lone CR or a lone LF there: written as it is.
      {"lone\rCR", "lone\rCR"},
      {"lone\nLF", "lone\nLF"},
      {"a\r\r\nb", "a\r\nb"},
      {"a\r\n\nb", "a\n\nb"},
      {"\r\n", "\n"},
      {"\r", "\r"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Both ends are included, so either piece may be empty, and every CR LF is cut in half once.
    // In "a\r\r\nb" the first CR has no LF of its own and stays, while the second makes a pair
    // with the LF, which gives "a\r\nb".
    for (size_t split = 0; split <= c.text.size(); ++split) {
      SCOPED_TRACE(testing::Message() << '"' << c.text << "\" split at " << split);
      EXPECT_EQ(TextToLFBytes(std::string_view(c.text).substr(0, split),
                              std::string_view(c.text).substr(split)),
                c.file);
    }
  }
}

// ---------------------------------------------------------------------------
// Files read, edited and saved

// One request that reached the prompt hook, with the sizes of a file too
// large to edit.
struct TooLargeCall {
  int16_t request;
  std::string name;
  uint64_t fileBytes, textBytes;
  // Lets EXPECT_EQ compare whole vectors of calls, so a missing, extra or reordered prompt fails
  // as well as a wrong field.
  bool operator==(const TooLargeCall&) const = default;
};

// GoogleTest finds this by argument lookup and prints the fields in a failed comparison; without
// it the struct would show as raw bytes.
void PrintTo(const TooLargeCall& call, std::ostream* os) {
  *os << "{" << call.request << ", \"" << call.name << "\", " << call.fileBytes << ", "
      << call.textBytes << "}";
}

// Global because the prompt hook is a plain function with no object to keep state in. The
// fixture's constructor empties it, and a test that loads several files in a loop and expects
// prompts has to empty it again itself.
std::vector<TooLargeCall> calls;

// Stands in for the user at each prompt: notes the request and answers Cancel. `info` is read as a
// TFileTooLarge for that one request; the others are noted with an empty name and zero sizes. The
// name is copied into a string, so the note does not depend on `info` afterwards.
uint16_t RecordCall(int16_t request, void* info) {
  TooLargeCall call{request, "", 0, 0};
  if (request == dlgFileTooLarge && info) {
    const auto& refused = *static_cast<const TFileTooLarge*>(info);
    call = {request, std::string(refused.fileName), refused.fileBytes, refused.textBytes};
  }
  calls.push_back(call);
  return cmCancel;
}

// Lines of `width` letters and an LF, `lines` of them: "aaaa\nbbbb\n..."
std::string LFLines(int lines, int width) {
  // The result has lines * (width + 1) bytes, and its CR LF text has `lines` more. So 520 lines of
  // 124 letters are 65,000 bytes in the file and 65,520 in the editor.
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += std::string(width, static_cast<char>('a' + i % 26)) + "\n";
  return text;
}

// Gives each test its own file service and known editor globals. `globals` is the first member, so
// it is built before the constructor body changes any option and destroyed after `files`.
class LineBreakFilesTest : public ::testing::Test {
 protected:
  LineBreakFilesTest() {
    SetFileSystem(&files);
    EditorOptions = optBackupFiles;
    ClipboardEditor = nullptr;
    calls.clear();
    EditorPrompt = RecordCall;
  }
  // The destructor body runs before the members go, so the global pointer is dropped while `files`
  // still exists.
  ~LineBreakFilesTest() override { SetFileSystem(nullptr); }

  // The file has to be written before the editor is built, because the constructor loads it and
  // the callers look at `valid` straight away.
  std::unique_ptr<TTextFileEditor> OpenWith(const std::string& name, const std::string& bytes) {
    files.WriteFile(name, bytes);
    return std::make_unique<TTextFileEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, name);
  }
  // Saves as F2 does.
  static void Save(TTextFileEditor& e) {
    TEvent event = TEvent::Command(cmSave);
    e.HandleEvent(event);
  }

  TEditorGlobalsGuard globals;
  TFakeFileService files;
};

// A word is typed far from the special bytes of each kind of file; after the
// save every byte outside the edit is as it was.
TEST_F(LineBreakFilesTest, AnEditAndASaveChangeNoByteOutsideTheEdit) {
  struct Case {
    const char* what;
    std::string file;  // holds "middle" once, where the word goes in after it
    TLineBreaks kind;
  };
  // clang-format off
  const Case cases[] = {
      {"LF lines", "first\nthe middle line\nlast\n", TLineBreaks::lf},
      {"CR LF lines", "first\r\nthe middle line\r\nlast\r\n", TLineBreaks::crlf},
      {"mixed lines", "first\r\nthe middle line\nlast\r\nend\n", TLineBreaks::crlf},
      {"a lone CR", "first\rthe middle line\nlast\n", TLineBreaks::crlf},
      {"Latin-1", "caf\xe9\nthe middle line\nna\xefve \xa9\xff\n", TLineBreaks::lf},
      {"a byte order mark", "\xef\xbb\xbf" "first\nthe middle line\nlast\n", TLineBreaks::lf},
      {"invalid UTF-8 inside", "first \xc3\nthe middle line\n\x80\xc0\xaf \xed\xa0\x80\n",
       TLineBreaks::lf},
      {"no final line break", "first\nthe middle line\nlast", TLineBreaks::lf},
      {"no line break at all", "the middle line", TLineBreaks::lf},
      {"NUL and control bytes", "\x00\x1a\n the middle line\x7f\n\x1b[0m"s, TLineBreaks::lf},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = OpenWith("round.txt", c.file);
    ASSERT_TRUE(e->valid);
    EXPECT_EQ(e->lineBreaks, c.kind);
    // The position is looked up in the text, not in the file, because offsets differ once LFs are
    // widened. In "first\nthe middle line" the word starts at 10 in the file but at 11 in the
    // text, so the cursor goes to 17.
    const std::string text = TextOf(*e);
    const size_t middle = text.find("middle");
    ASSERT_NE(middle, std::string::npos);
    PlaceCursor(*e, static_cast<uint16_t>(middle + 6));
    for (char ch : std::string(" EDIT")) e->TypeCharacter(static_cast<uint8_t>(ch));
    Save(*e);
    // Built from the file's own bytes and never from the editor's text, so a conversion that
    // damaged a byte on the way in or out cannot also damage the expectation.
    std::string expected = c.file;
    expected.insert(expected.find("middle") + 6, " EDIT");
    EXPECT_EQ(files.ReadFile("round.txt"), expected);
    // The backup holds the bytes from before the save. From the second case on, a round.BAK from
    // the case before is already there and has to be replaced.
    EXPECT_EQ(files.ReadFile("round.BAK"), c.file);
    EXPECT_FALSE(e->modified);
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(LineBreakFilesTest, AnLFFileIsHeldAsCRLFAndEditsAtItsLineBreaksAreWrittenBack) {
  struct Case {
    const char* what;
    std::string file;
    std::string text;  // as the editor holds it
    // Offsets in these edits count the CR LF text. In "ab\r\ncd\r\n" the first break takes 2 and
    // 3, and "cd" starts at 4.
    std::function<void(TTextFileEditor&)> edit;
    std::string saved;
  };
  const Case cases[] = {
      {"a line broken with Enter", "ab\ncd\n", "ab\r\ncd\r\n",
       [](TTextFileEditor& e) {
         PlaceCursor(e, 1);
         e.BreakLine();
       },
       "a\nb\ncd\n"},
      {"a line joined by Delete at its end", "ab\ncd\n", "ab\r\ncd\r\n",
       [](TTextFileEditor& e) {
         PlaceCursor(e, 2);
         // NextCharOf(2) has to step over the CR and LF together, to 4. A step of one byte would
         // leave a lone LF, and the saved file would still have two lines.
         e.DeleteSpan(2, e.NextCharOf(2), false);
       },
       "abcd\n"},
      {"a line joined by Backspace at the next one's start", "ab\ncd\n", "ab\r\ncd\r\n",
       [](TTextFileEditor& e) {
         PlaceCursor(e, 4);
         // The mirror of the case above: PrevCharOf(4) has to go back over both bytes, to 2.
         e.DeleteSpan(e.PrevCharOf(4), 4, false);
       },
       "abcd\n"},
      {"the LF of a break deleted alone leaves a lone CR", "ab\ncd", "ab\r\ncd",
       [](TTextFileEditor& e) {
         PlaceCursor(e, 3);
         // Removes the LF by itself. The CR left behind has no partner, so the save writes it
         // unchanged, although the file then holds a CR and would load as crlf.
         e.DeleteSpan(3, 4, false);
       },
       "ab\rcd"},
      {"the CR of a break deleted alone leaves a lone LF", "ab\ncd", "ab\r\ncd",
       [](TTextFileEditor& e) {
         PlaceCursor(e, 2);
         e.DeleteSpan(2, 3, false);
       },
       "ab\ncd"},
      {"CR LF pasted in the middle of a line", "abcd", "abcd",
       [](TTextFileEditor& e) {
         PlaceCursor(e, 2);
         Insert(e, "1\r\n2\r\n");
       },
       "ab1\n2\ncd"},
      {"the gap left between a CR and its LF", "ab\ncd\n", "ab\r\ncd\r\n",
       [](TTextFileEditor& e) { PlaceCursor(e, 3); }, "ab\ncd\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = OpenWith("lines.txt", c.file);
    ASSERT_TRUE(e->valid);
    EXPECT_EQ(TextOf(*e), c.text);
    // Checked before the edit, so that damage done by loading is not put down to the edit.
    EXPECT_EDITOR_SOUND(*e);
    c.edit(*e);
    EXPECT_TRUE(e->WriteToFile());
    EXPECT_EQ(files.ReadFile("lines.txt"), c.saved);
  }
}

TEST_F(LineBreakFilesTest, TheLimitCountsTheTextsBytesAndATooLargeFileSaysSo) {
  struct Case {
    const char* what;
    std::string file;
    bool loads;
    uint16_t capacity;
    std::vector<TooLargeCall> reported;  // the name is filled in below
  };
  // The prompt reports the full path, while the editor below is opened by the bare name.
  const std::string name = files.PathOf("sized.txt");
  // clang-format off
  const Case cases[] = {
      {"65,000 bytes in 520 LF lines fill the editor exactly", LFLines(520, 124), true, 65520, {}},
      {"one byte more is one too many", LFLines(520, 124) + "z", false, 4096,
       {{dlgFileTooLarge, name, 65001, 65521}}},
      {"64,000 bytes in 2,000 LF lines", LFLines(2000, 31), false, 4096,
       {{dlgFileTooLarge, name, 64000, 66000}}},
      {"65,521 bytes of CR LF lines", std::string(65519, 'x') + "\r\n", false, 4096,
       {{dlgFileTooLarge, name, 65521, 65521}}},
      {"122 KB, not read", LFLines(1000, 124), false, 4096,
       {{dlgFileTooLarge, name, 125000, 125000}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share `calls`; without this a refusal from one case would be counted again in the
    // next.
    calls.clear();
    auto e = OpenWith("sized.txt", c.file);
    EXPECT_EQ(e->valid, c.loads);
    EXPECT_EQ(e->capacity, c.capacity);
    // The limit is on the text, not the file: 65,000 bytes load as exactly MaxEditBytes, while
    // 64,000 bytes with 2,000 LFs would need 66,000 and are refused. A refused editor keeps its
    // first 4,096 byte buffer and holds no text.
    EXPECT_EQ(e->textLength, c.loads ? MaxEditBytes : 0);
    EXPECT_EQ(calls, c.reported);
    EXPECT_EDITOR_SOUND(*e);
  }
  // Refused files must be closed too, whether they were turned down before or after reading.
  EXPECT_EQ(files.OpenHandles(), 0u);
}

TEST_F(LineBreakFilesTest, NoRoomForTheLongerTextIsStillOutOfMemory) {
  // 4,000 bytes fit the first block; their 200 LFs as CR LF do not.
  ScopedBufferMemory memory(4096 + 100);
  auto e = OpenWith("grows.txt", LFLines(200, 19));
  EXPECT_FALSE(e->valid);
  // The file is 200 * 20 = 4,000 bytes and its text 4,200, more than the 4,196 allowed. That is
  // far below the editor's limit, so the prompt must be the memory one and must come once.
  EXPECT_EQ(calls, (std::vector<TooLargeCall>{{dlgOutOfMemory, "", 0, 0}}));
  EXPECT_EQ(e->textLength, 0);
  EXPECT_EDITOR_SOUND(*e);
}

TEST_F(LineBreakFilesTest, NewTextsAreLFFilesAndSaveAsKeepsTheKind) {
  auto untitled =
      std::make_unique<TTextFileEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, "");
  EXPECT_EQ(untitled->lineBreaks, TLineBreaks::lf);
  Insert(*untitled, "new\r\ntext\r\n");
  // Sets the name directly, which gives the save a target without the Save As dialog.
  untitled->fileName = files.PathOf("new.txt");
  EXPECT_TRUE(untitled->WriteToFile());
  EXPECT_EQ(files.ReadFile("new.txt"), "new\ntext\n");

  // A name that names no file yet starts a new text.
  auto missing = std::make_unique<TTextFileEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr,
                                                   "missing.txt", TMissingFile::startEmpty);
  EXPECT_EQ(missing->lineBreaks, TLineBreaks::lf);

  struct Case {
    std::string file;
    std::string saved;
  };
  const Case cases[] = {
      {"one\ntwo\n", "zero\none\ntwo\n"},
      {"one\r\ntwo\r\n", "zero\r\none\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto e = OpenWith("kept.txt", c.file);
    Insert(*e, "zero\r\n");
    // The kind belongs to the loaded editor, not to the name: the CR LF just inserted is written
    // as LF or as CR LF depending on the file first read.
    e->fileName = files.PathOf("other.txt");
    EXPECT_TRUE(e->WriteToFile());
    EXPECT_EQ(files.ReadFile("other.txt"), c.saved);
    EXPECT_EQ(files.ReadFile("kept.txt"), c.file);
  }
}

TEST_F(LineBreakFilesTest, AStoredLFFileComesBackWithItsCursorAndSelectionWhereTheyWere) {
  // The stream can rebuild the editor only from a registered type, so this comes before the
  // reading.
  RegisterTextEditorTypes();
  const std::string file = "alpha\nbeta\ngamma\ndelta\n";
  auto original = OpenWith("stored.txt", file);
  // "gamma" selected with the cursor at its start: offsets past two CR LFs.
  original->SelectRange(13, 18, /*cursorAtStart=*/true);
  ASSERT_EQ(SelectedTextOf(*original), "gamma");
  TMemoryStream out;
  out.Put(original.get());
  ASSERT_TRUE(out.Ok());

  TMemoryStream in(out.Bytes());
  auto e = in.GetAs<TTextFileEditor>();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->valid);
  EXPECT_EQ(e->lineBreaks, TLineBreaks::lf);
  EXPECT_EQ(SelectedTextOf(*e), "gamma");
  EXPECT_EQ(e->cursorOffset, 13);
  EXPECT_EQ(e->cursorCell, (TTextPoint{0, 2}));
  EXPECT_TRUE(e->WriteToFile());
  EXPECT_EQ(files.ReadFile("stored.txt"), file);
}

// ---------------------------------------------------------------------------
// On the screen

TEST(LineBreaksOnScreen, AnLFFileShowsItsLinesAndTheIndicatorCountsThem) {
  TEditorGlobalsGuard globals;
  TFakeFileService files;
  SetFileSystem(&files);
  THeadless platform;
  TTestApplication app;
  files.WriteFile("lf.txt", "one\ntwo\n\tthree\n");
  Desktop->Insert(std::make_unique<TTextWindow>(TRect(0, 0, 40, 10), files.PathOf("lf.txt"), 1));
  // The display has to be brought up to date before its cells are read.
  app.FlushScreen();
  // The window's text area starts at screen (1, 2), under the menu bar.
  EXPECT_EQ(platform.display.Text(1, 2, 8), "one     ");
  EXPECT_EQ(platform.display.Text(1, 3, 8), "two     ");
  // The tab fills the eight cells up to the next tab stop, and a CR of the held text must not show
  // as a character.
  EXPECT_EQ(platform.display.Text(1, 4, 14), "        three ");
  EXPECT_EQ(platform.display.Text(1, 5, 8), "        ");
  // Goes to the end of the text. Three line breaks put that on an empty fourth line, hence 4:1 in
  // the window's bottom frame.
  Deliver(app, TEvent::Key(kbCtrlPgDn));
  EXPECT_NE(platform.display.Text(0, 10, 20).find(" 4:1 "), std::string::npos)
      << platform.display.Text(0, 10, 20);
  // The checks above are all EXPECTs, which do not leave the test, so this line is reached even
  // after a failure and the global never points to a dead `files`.
  SetFileSystem(nullptr);
}

}  // namespace
