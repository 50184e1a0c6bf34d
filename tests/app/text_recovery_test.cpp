/*
 * Drives the whole program against recovery files, the copies of unsaved text that outlive a
 * killed program, and checks when they are written, offered and removed. The fixture plays both
 * sides: LeaveText plants a file as a dead program would, and FilesLeft reads back what the
 * running app wrote. Time is the platform's fake clock, so a delay passes only when a test
 * advances it and lets the app idle. Questions open inside calls such as OpenFiles and
 * StartRecovery, so their answers must be queued before the call that asks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "app/text_recovery.h"
#include "editor/line_breaks.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/system/process_table.h"
#include "platform/system/recovery_files.h"
#include "platform/windows/desktop.h"
#include "tests/app/app_fixture.h"
#include "tests/editor/editor_support.h"
#include "tests/support/message_box_reader.h"

namespace {

namespace fs = std::filesystem;

// A program of an earlier boot of the machine: it has ended, whatever its
// process id.
class TEndedProgram : public TProcessTable {
 public:
  TProcessStamp Self() override { return {4242, 77, "an earlier boot"}; }
  // Saying no for whatever stamp is asked about makes each file look abandoned, even one written
  // by the app under test in this same process.
  bool IsRunning(const TProcessStamp&) override { return false; }
};

// The whole program with its recovery files in a state directory of the
// test's own.
class TextRecoveryTest : public TAppFixture {
 protected:
  std::string StateDirectory() const { return PathOf("state/quillmar/recover/"); }

  // The recovery files in the state directory, as a program that has ended
  // would see them.
  std::vector<TRecoveryFile> FilesLeft(const std::string& fileName) {
    // Needs the state directory to exist, since directory_iterator throws on a missing one;
    // FileCount is the helper to use before anything has been written.
    TRecoveryFiles files(StateDirectory(), ended);
    std::vector<TRecoveryFile> left;
    for (const auto& entry : fs::directory_iterator(StateDirectory())) {
      TRecoveryFile file;
      // A file that Read refuses is skipped like one of another text, so an empty result does not
      // prove that the directory is empty.
      if (files.Read(entry.path().string(), file) && file.text.fileName == fileName)
        left.push_back(file);
    }
    return left;
  }
  size_t FileCount() const {
    if (!fs::exists(StateDirectory())) return 0;
    // The braces make a default directory_iterator, which is the end iterator.
    return static_cast<size_t>(std::distance(fs::directory_iterator(StateDirectory()), {}));
  }
  // Leaves a recovery file of `fileName` holding the text `bytes` of an LF
  // file, as a program that was killed would; returns its path.
  std::string LeaveText(const std::string& fileName, const std::string& bytes,
                        TCharacterSet charSet = TCharacterSet::utf8) {
    // Written under the ended program's stamp, so that an app started later takes the file for one
    // left behind. Its time comes from the platform's clock, which a test sets before calling
    // this.
    TRecoveryFiles files(StateDirectory(), ended);
    std::string path;
    EXPECT_TRUE(files.Write(path, {fileName, static_cast<uint8_t>(TLineBreaks::lf),
                                   static_cast<uint8_t>(charSet), bytes}));
    return path;
  }
  // Tells whether a path still names the same file: one replaced by a new file normally has
  // another inode number. Gives 0 when stat fails.
  static ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }
  // The edit window of `name` in the test's directory.
  TTextWindow* WindowOf(TDeskApp& app, const std::string& name) const {
    // Editors hold full paths, so `name` is relative to the test's directory. With two windows on
    // one file the first in EditWindows order is returned.
    for (TTextWindow* window : EditWindows(app)) {
      if (window->editor->fileName == PathOf(name)) return window;
    }
    return nullptr;
  }
  // Lets `ms` pass with the program idle.
  void Pass(TDeskApp& app, int64_t ms) {
    // The clock jumps in one step and the app idles once afterwards, so work that fell due in
    // between is done at the end of the span, not at its own moment.
    platform.clock.AdvanceMs(ms);
    app.Idle();
  }
  // Notes the message box in front, then answers it with `key`.
  void Answer(TSeenBox& seen, const char* key) {
    // Call it before the action that opens the box. The look is queued ahead of the key because
    // the key closes the box; `seen` is held by reference and must live until the script has
    // played.
    platform.Then([&seen] { seen = LookAtBox(TopDialog()); });
    platform.Key(key);
  }

  TEndedProgram ended;
};

TEST_F(TextRecoveryTest, AChangedTextIsKeptAfterASecondOfQuietAndNothingWakesWhileNoneChanges) {
  WriteFile("notes.txt", "one\r\n");
  TDeskApp app;
  app.StartRecovery(StateDirectory());
  app.OpenFiles({"notes.txt"});
  app.Idle();
  EXPECT_EQ(app.MsUntilIdleWork(), -1) << "an unchanged text asks for no wake-up";

  TypeInto(app, "ab");
  app.Idle();
  EXPECT_EQ(app.MsUntilIdleWork(), 1000);
  // One millisecond short of the quiet second nothing may be written yet; the next step of 1 ms
  // reaches it.
  Pass(app, 999);
  EXPECT_EQ(FileCount(), 0u);
  EXPECT_EQ(app.MsUntilIdleWork(), 1);
  Pass(app, 1);
  const std::vector<TRecoveryFile> kept = FilesLeft(PathOf("notes.txt"));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].text.bytes, "abone\r\n");
  EXPECT_EQ(app.MsUntilIdleWork(), -1) << "modified, but nothing waits to be written";
  const ino_t inode = InodeOf(kept[0].path);
  Pass(app, 5000);
  EXPECT_EQ(InodeOf(kept[0].path), inode) << "no write without a change";

  // Typing that goes on is written two seconds after its first key.
  for (int i = 0; i < 10; ++i) {
    // Keys fall at 0, 300, 600 ms and so on, never a second apart, so the quiet rule cannot
    // trigger. The first idle past 2000 ms comes at 2100, after the seventh key. The last three
    // keys start a new wait that is only 900 ms old when the loop ends.
    TypeInto(app, "x");
    Pass(app, 300);
  }
  const std::vector<TRecoveryFile> later = FilesLeft(PathOf("notes.txt"));
  ASSERT_EQ(later.size(), 1u);
  // A later write takes the place of the earlier one, so a text keeps a single recovery file.
  EXPECT_EQ(later[0].path, kept[0].path);
  EXPECT_EQ(later[0].text.bytes, "abxxxxxxxone\r\n") << "seven keys in the first two seconds";
}

TEST_F(TextRecoveryTest, SavingClosingAfterNoAndQuittingRemoveTheRecoveryFiles) {
  // Each file holds its own name, which lets the last check tell from the joined contents that
  // only a.txt was saved with its typed "1".
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(name, name);
  {
    TDeskApp app;
    app.StartRecovery(StateDirectory());
    app.OpenFiles({"a.txt", "b.txt", "c.txt"});
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      WindowOf(app, name)->Select();
      TypeInto(app, "1");
    }
    Pass(app, 1000);
    EXPECT_EQ(FileCount(), 3u);

    WindowOf(app, "a.txt")->Select();
    Press(app, "F2");
    EXPECT_TRUE(FilesLeft(PathOf("a.txt")).empty()) << "saved";
    EXPECT_EQ(FileCount(), 2u);

    WindowOf(app, "b.txt")->Select();
    // The answer to the save question is queued first, because the question is asked while Alt+F3
    // is being handled.
    platform.Type("n");
    Press(app, "Alt+F3");
    EXPECT_EQ(WindowOf(app, "b.txt"), nullptr);
    EXPECT_TRUE(FilesLeft(PathOf("b.txt")).empty()) << "closed after No";
    EXPECT_EQ(FileCount(), 1u);
    // One answer is enough: a.txt is saved and b.txt closed, so c.txt is the only changed text
    // left.
    platform.Type("n");
    Press(app, "Alt+X");
  }
  EXPECT_EQ(FileCount(), 0u) << "quit after No";
  EXPECT_EQ(ReadFile("a.txt") + ReadFile("b.txt") + ReadFile("c.txt"), "1a.txtb.txtc.txt");
}

TEST_F(TextRecoveryTest, AFileWithARecoveredTextAsksWhetherToRecoverIt) {
  struct Case {
    const char* answer;
    std::string text;
    bool modified;
    std::string saved;
  };
  // The editor holds CRLF while the disk file has LF, so the expected text and the expected saved
  // bytes differ in their line ends. A recovered text counts as modified at once, a declined one
  // does not.
  const Case cases[] = {
      {"Enter", "recovered\r\n", true, "!recovered\n"},
      {"Esc", "saved\r\n", false, "!saved\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    WriteFile("notes.txt", "saved\n");
    // The app of the pass before leaves its window in the desktop file, so each pass starts from
    // an empty one. The length is given because a plain literal would end at its first zero byte.
    WriteFile("QLM.DSK", std::string("\0\0", 2));
    platform.clock.SetDate(2026, 12, 31);
    platform.clock.SetTime(23, 58, 7);
    const std::string left = LeaveText(PathOf("notes.txt"), "recovered\r\n");
    TDeskApp app;
    app.StartRecovery(StateDirectory());
    TSeenBox seen;
    Answer(seen, c.answer);
    app.OpenFiles({"notes.txt"});
    EXPECT_EQ(seen.title, "Information");
    EXPECT_EQ(seen.text, "A recovered text of " + PathOf("notes.txt") +
                             " from 2026-12-31 23:58 exists. Recover it?");
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"~Y~es", "~N~o"}));
    TTextFileEditor& editor = *WindowOf(app, "notes.txt")->editor;
    EXPECT_EQ(TextOf(editor), c.text);
    EXPECT_EQ(editor.modified, c.modified);
    EXPECT_TRUE(fs::exists(left)) << "kept until the text is saved or closed";

    TypeInto(app, "!");
    // Long enough for the app to write a recovery file of its own beside the planted one, so the
    // save has two files to remove.
    Pass(app, 1000);
    Press(app, "F2");
    EXPECT_EQ(ReadFile("notes.txt"), c.saved) << "written back with its LFs";
    EXPECT_EQ(FileCount(), 0u) << "saved: the file left behind goes with the text's own";
  }
}

// A recovered text keeps the character set its text had: UTF-8 text stays
// UTF-8 though an edit left a byte of no character in it, and code-page
// text stays code-page text though its bytes read as UTF-8.
TEST_F(TextRecoveryTest, ARecoveredTextKeepsItsCharacterSet) {
  struct Case {
    const char* what;
    std::string bytes;
    TCharacterSet charSet;
  };
  // Judging by the bytes alone would go wrong both times: 0xFF never occurs in UTF-8, while C3 A9
  // is a valid UTF-8 pair. Only the stored character set gives the right answer.
  const Case cases[] = {
      {"UTF-8 with a stray byte", "caf\xC3\xA9 \xFF\r\n", TCharacterSet::utf8},
      {"code page that reads as UTF-8", "caf\xC3\xA9\r\n", TCharacterSet::codePage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case a file of its own, "UTF-.txt" and "code.txt".
    const std::string name = std::string(c.what).substr(0, 4) + ".txt";
    WriteFile(name, "saved\n");
    LeaveText(PathOf(name), c.bytes, c.charSet);
    TDeskApp app;
    app.StartRecovery(StateDirectory());
    platform.Key("Enter");
    app.OpenFiles({name});
    TTextFileEditor& editor = *WindowOf(app, name)->editor;
    EXPECT_EQ(TextOf(editor), c.bytes);
    EXPECT_EQ(editor.IsUtf8Text(), c.charSet == TCharacterSet::utf8);
    EXPECT_EQ(editor.RecoveryText().charSet, static_cast<uint8_t>(c.charSet));
  }
}

TEST_F(TextRecoveryTest, ARecoveredTextIsOfferedOnceEvenWhenItsFileIsOpenedAgain) {
  WriteFile("notes.txt", "saved");
  LeaveText(PathOf("notes.txt"), "recovered");
  TDeskApp app;
  app.StartRecovery(StateDirectory());
  platform.Key("Enter");
  // Only one Enter is queued for the two openings. The first window takes the recovered text, and
  // the second, which comes first in EditWindows, shows the file as saved.
  app.OpenFiles({"notes.txt", "notes.txt"});
  EXPECT_TRUE(platform.events.Empty());
  const std::vector<TTextWindow*> windows = EditWindows(app);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(TextOf(*windows[0]->editor), "saved");
  EXPECT_EQ(TextOf(*windows[1]->editor), "recovered");
}

TEST_F(TextRecoveryTest, OnlyTextsThatDifferFromTheFileAndWhoseProgramEndedAreOffered) {
  WriteFile("same.txt", "as saved");
  WriteFile("mine.txt", "as saved");
  LeaveText(PathOf("same.txt"), "as saved");
  // One left by this very program, which still runs.
  TSystemProcessTable processes;
  // Uses the real process table, so the file carries the stamp of this live process.
  TRecoveryFiles running(StateDirectory(), processes);
  std::string mine;
  ASSERT_TRUE(running.Write(mine, {PathOf("mine.txt"), 0, 0, "changed"}));

  TDeskApp app;
  app.StartRecovery(StateDirectory());
  app.OpenFiles({"same.txt", "mine.txt"});
  EXPECT_TRUE(platform.events.Empty()) << "no question was asked";
  EXPECT_FALSE(WindowOf(app, "same.txt")->editor->modified);
  EXPECT_TRUE(FilesLeft(PathOf("same.txt")).empty()) << "nothing to recover in it";
  EXPECT_TRUE(fs::exists(mine)) << "a running program's file is neither offered nor removed";
}

TEST_F(TextRecoveryTest, TheLatestOfSeveralTextsLeftIsOfferedAndAllGoWhenTheWindowCloses) {
  WriteFile("notes.txt", "saved");
  platform.clock.SetTime(10, 0, 0);
  LeaveText(PathOf("notes.txt"), "older");
  platform.clock.SetTime(11, 30, 0);
  LeaveText(PathOf("notes.txt"), "newer");
  // The newest file is neither the first nor the last one written, so picking by order of writing
  // would fail.
  platform.clock.SetTime(10, 45, 0);
  LeaveText(PathOf("notes.txt"), "between");
  TDeskApp app;
  app.StartRecovery(StateDirectory());
  TSeenBox seen;
  Answer(seen, "Enter");
  app.OpenFiles({"notes.txt"});
  EXPECT_NE(seen.text.find(" 11:30 "), std::string::npos) << seen.text;
  EXPECT_EQ(TextOf(*WindowOf(app, "notes.txt")->editor), "newer");
  platform.Type("n");
  Press(app, "Alt+F3");
  EXPECT_EQ(FileCount(), 0u);
  EXPECT_EQ(ReadFile("notes.txt"), "saved");
}

TEST_F(TextRecoveryTest, UntitledTextsAreOfferedTogetherAtStart) {
  LeaveText("", "first draft");
  LeaveText("", "second draft");
  {
    TDeskApp app;
    TSeenBox seen;
    // Queued before StartRecovery, which asks about untitled texts itself, without a file being
    // opened.
    Answer(seen, "Esc");
    app.StartRecovery(StateDirectory());
    EXPECT_EQ(seen.text, "2 untitled texts can be recovered. Open them?");
    EXPECT_TRUE(EditWindows(app).empty());
  }
  EXPECT_EQ(FileCount(), 2u) << "not opened: kept for the next start";

  TDeskApp app;
  TSeenBox seen;
  Answer(seen, "Enter");
  app.StartRecovery(StateDirectory());
  std::vector<std::string> texts;
  for (TTextWindow* window : EditWindows(app)) {
    EXPECT_TRUE(window->editor->fileName.empty());
    EXPECT_TRUE(window->editor->modified);
    texts.push_back(TextOf(*window->editor));
  }
  // The order of the windows is not part of what is tested, so the texts are compared sorted.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"first draft", "second draft"}));
  platform.Type("n");
  Press(app, "Alt+F3");
  EXPECT_EQ(FileCount(), 1u) << "closed after No";
}

TEST_F(TextRecoveryTest, AWindowOfTheDesktopFileIsOfferedItsRecoveredText) {
  WriteFile("notes.txt", "saved");
  {
    TDeskApp app;
    // Nothing else is needed to prepare the desktop file: the app records its open window there
    // when it is destroyed, and the next app brings it back without OpenFiles.
    app.OpenFiles({"notes.txt"});
  }
  LeaveText(PathOf("notes.txt"), "recovered");
  TDeskApp app;
  TSeenBox seen;
  Answer(seen, "Enter");
  app.StartRecovery(StateDirectory());
  EXPECT_EQ(seen.title, "Information");
  ASSERT_NE(WindowOf(app, "notes.txt"), nullptr);
  EXPECT_EQ(TextOf(*WindowOf(app, "notes.txt")->editor), "recovered");
}

TEST_F(TextRecoveryTest, AStateDirectoryThatCannotBeWrittenIsToldOnceAndEditingGoesOn) {
  // A plain file named "state" blocks the path, since no directory can be made beneath it.
  WriteFile("state", "a file where the directory should be");
  TDeskApp app;
  app.StartRecovery(StateDirectory());
  app.NewEditWindow();
  TypeInto(app, "a");
  Pass(app, 1000);
  ASSERT_TRUE(app.pending);
  EXPECT_EQ(app.pending->message.command, cmRecoveryFailed);
  TSeenBox seen;
  Answer(seen, "Enter");
  // The app's own loop is not running, so the test takes the posted event out and delivers it by
  // hand. It is copied before the reset, which destroys the original, and the emptied slot lets
  // the last check see whether a second failure posts again.
  const TEvent posted = *app.pending;
  app.pending.reset();
  Deliver(app, posted);
  EXPECT_EQ(seen.title, "Warning");
  EXPECT_EQ(seen.text, "Recovery files cannot be written in " + StateDirectory() +
                           ". Editing goes on without them.");
  TypeInto(app, "b");
  Pass(app, 1000);
  EXPECT_FALSE(app.pending) << "told once";
  EXPECT_EQ(TextOf(*EditWindows(app)[0]->editor), "ab");
}

}  // namespace
