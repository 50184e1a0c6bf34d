// What start-up and a request to stop do with the user's saved state: a
// desktop file that cannot be used is kept and reported, and modified texts
// are written beside their files before the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "app/desktop_file.h"
#include "app/text_rescue.h"
#include "editor/editor_globals.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/screen/terminal_restore.h"
#include "platform/streams/stream.h"
#include "platform/system/services.h"
#include "platform/windows/desktop.h"
#include "platform/windows/window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_file_service.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh directory holding the smallest desktop file.
class SavedStateTest : public TAppFixture {
 protected:
  void TearDown() override {
    // A test may have shut a directory; it is opened again so that it goes.
    std::error_code ignored;
    fs::permissions(dir / "shut", fs::perms::owner_all, ignored);
    TAppFixture::TearDown();
  }
  std::vector<std::string> FileNames(const fs::path& directory = ".") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // An edit window on the existing file `fileName` (untitled when empty)
  // whose text has `typed` put in front of what the file held.
  static TTextWindow* EditedWindow(TDeskApp& app, const std::string& fileName,
                                   const std::string& typed) {
    auto* window = static_cast<TTextWindow*>(
        app.InsertWindow(std::make_unique<TTextWindow>(TRect(0, 0, 60, 20), fileName, wnNoNumber)));
    if (window && !typed.empty()) {
      window->editor->InsertChars(reinterpret_cast<const uint8_t*>(typed.data()),
                                  static_cast<uint16_t>(typed.size()), false);
    }
    return window;
  }
  // A stored desktop with a calendar window, as a quit leaves it.
  std::string SavedDesktop() {
    {
      TDeskApp app;
      Deliver(app, TEvent::Command(cmShowCalendar));
    }
    return ReadFile("QLM.DSK");
  }
  // A stored window in place of the desktop: read whole, then rejected.
  static std::string NotADesktop() {
    RegisterDesktopTypes();
    TWindow window(TRect(0, 0, 20, 6), "Odd", 0);
    TMemoryStream odd;
    odd.Put(&window);
    return std::string(odd.Bytes().begin(), odd.Bytes().end());
  }
  // The desktop file that a start on the nil desktop leaves at its quit.
  std::string StartUpDesktop() {
    const std::string kept = ReadFile("QLM.DSK");
    WriteFile("QLM.DSK", std::string("\0\0", 2));
    { TDeskApp app; }
    const std::string startUp = ReadFile("QLM.DSK");
    WriteFile("QLM.DSK", kept);
    return startUp;
  }
  // The desktop a quit leaves with an edit window on each of `fileNames`, the
  // last in front, as the command line opens them.
  static std::string DesktopWithFiles(const std::vector<std::string>& fileNames) {
    {
      TDeskApp app;
      app.OpenFiles(fileNames);
    }
    return ReadFile("QLM.DSK");
  }
  // The full paths of the edit windows on the desktop, front first.
  static std::vector<std::string> EditWindowFiles() {
    std::vector<std::string> names;
    Desktop->ForEach([&names](TView* view) {
      auto* window = dynamic_cast<TTextWindow*>(view);
      if (window && !window->editor->IsClipboardEditor()) names.push_back(window->editor->fileName);
    });
    return names;
  }
};

// The files of stored windows gone in each way they can go: only their
// windows are dropped, each after its read error, and the rest comes back
// with a window of its own active.
TEST_F(SavedStateTest, AStoredWindowWhoseFileIsGoneIsDroppedAlone) {
  WriteFile("keep.txt", "kept");
  WriteFile("gone.txt", "to be deleted");
  fs::create_directory("docs");
  WriteFile("docs/moved.txt", "to be moved");
  DesktopWithFiles({"gone.txt", "keep.txt", "docs/moved.txt", "new.txt"});
  fs::remove("gone.txt");
  fs::rename("docs/moved.txt", "moved.txt");
  std::vector<std::string> errors;
  for (int i = 0; i < 3; ++i) {
    platform.Then([&] { errors.push_back(platform.display.Text(21, 10, 38)); });
    platform.Key(kbEnter);
  }
  TDeskApp app;
  ASSERT_EQ(errors.size(), 3u);
  // Read front first: the never-created file, the moved one, the deleted one.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(errors[i].find("Error reading file"), std::string::npos) << errors[i];
  }
  EXPECT_TRUE(app.startUpNotice.empty());
  EXPECT_FALSE(fs::exists("QLM.DSK.bad"));
  EXPECT_EQ(EditWindowFiles(), std::vector<std::string>{PathOf("keep.txt")});
  auto* kept = dynamic_cast<TTextWindow*>(Desktop->current);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->editor->fileName, PathOf("keep.txt"));
  // Its scroll bars and indicator are its own and work: the window takes keys.
  Press(app, "End");
  EXPECT_EQ(kept->editor->cursorOffset, 4u);
}

using SavedStateDeathTest = SavedStateTest;

// A request to stop while a stored window tells its read error ends the
// program without writing the start-up desktop over the stored one.
TEST_F(SavedStateDeathTest, ARequestToStopWhileTheDesktopLoadsKeepsTheStoredDesktop) {
  WriteFile("keep.txt", "kept");
  WriteFile("gone.txt", "to be deleted");
  const std::string stored = DesktopWithFiles({"keep.txt", "gone.txt"});
  fs::remove("gone.txt");
  for (int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          platform.Then([signal] {
            ArmTerminalRestore(-1, -1, nullptr);
            ::raise(signal);
          });
          TDeskApp app;
        },
        ::testing::ExitedWithCode(128 + signal), "");
    EXPECT_EQ(ReadFile("QLM.DSK"), stored);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"QLM.DSK", "keep.txt"}));
  }
}

// A program killed in the session after a refused desktop file leaves a
// desktop file that the next start reads without a word.
TEST_F(SavedStateDeathTest, AKillAfterARefusedDesktopLeavesAStartThatRuns) {
  const std::string refused = NotADesktop();
  WriteFile("QLM.DSK", refused);
  EXPECT_EXIT(
      {
        TDeskApp app;
        ::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadFile("QLM.DSK.bad"), refused);
  TDeskApp again;
  EXPECT_TRUE(again.startUpNotice.empty());
  EXPECT_EQ(Desktop->Count(), 2u);  // the background and the clipboard
}

// Where the rejected file cannot be moved aside, the notice says only that
// it could not be used, and the file stays for the quit to replace.
TEST_F(SavedStateTest, ARejectedDesktopFileThatCannotBeKeptIsToldOfAsSuch) {
  TFakeFileService files;
  SetFileSystem(&files);
  const std::string refused = NotADesktop();
  files.WriteFile("QLM.DSK", refused);
  files.failRename = true;
  {
    TDeskApp app;
    EXPECT_EQ(files.ReadFile("QLM.DSK"), refused);
    EXPECT_FALSE(files.FileExists("QLM.DSK.bad"));
    platform.Then([&] {
      EXPECT_NE(platform.Row(8).find(" Warning "), std::string::npos);
      EXPECT_NE(Text(21, 10, 38).find("The desktop file could not be used."), std::string::npos);
      EXPECT_EQ(Text(21, 11, 38), std::string(38, ' '));
    });
    platform.Key(kbEnter);
    platform.Command(cmQuit);
    app.Run();
    files.failRename = false;
  }
  SetFileSystem(nullptr);
}

TEST_F(SavedStateTest, ARejectedDesktopFileIsKeptAndToldOfAfterTheAboutBox) {
  const std::string good = SavedDesktop();
  ASSERT_GT(good.size(), 3u);
  const std::string startUp = StartUpDesktop();
  // The same desktop, but naming a background it does not have.
  std::string badReference = good;
  badReference[badReference.size() - 3] = 99;
  badReference[badReference.size() - 2] = 0;
  const struct {
    const char* what;
    std::string file;
    bool olderBad;  // whether a QLM.DSK.bad of an earlier run is there
  } cases[] = {
      {"not a desktop", NotADesktop(), false},
      {"a reference out of range", badReference, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("QLM.DSK", c.file);
    if (c.olderBad) WriteFile("QLM.DSK.bad", "an older one");
    TDeskApp app;
    // Kept before anything could replace it, the older one replaced, and
    // the start-up desktop written in its place at once.
    EXPECT_EQ(ReadFile("QLM.DSK"), startUp);
    EXPECT_EQ(ReadFile("QLM.DSK.bad"), c.file);
    EXPECT_EQ(Desktop->Count(), 2u);  // the background and the clipboard
    platform.Then([&] { EXPECT_NE(platform.Row(8).find(" Information "), std::string::npos); });
    platform.Key(kbEnter);
    app.About();
    platform.Then([&] {
      EXPECT_NE(platform.Row(8).find(" Warning "), std::string::npos);
      EXPECT_NE(platform.display.Text(21, 10, 38).find("The desktop file could not be"),
                std::string::npos);
      EXPECT_NE(platform.display.Text(21, 11, 38).find("It has been kept as QLM.DSK.bad."),
                std::string::npos);
    });
    platform.Key(kbEnter);
    platform.Then([&] { EXPECT_EQ(Desktop->Count(), 2u); });
    platform.Command(cmQuit);
    app.Run();
  }
  // The quit has written a new desktop file; the kept one is still there.
  EXPECT_TRUE(fs::exists("QLM.DSK"));
  EXPECT_EQ(ReadFile("QLM.DSK.bad"), badReference);
}

TEST_F(SavedStateTest, AUsableDesktopFileIsNeitherKeptAsideNorToldOf) {
  for (const std::string& file : {std::string("\0\0", 2), SavedDesktop()}) {
    WriteFile("QLM.DSK", file);
    TDeskApp app;
    EXPECT_TRUE(fs::exists("QLM.DSK"));
    EXPECT_FALSE(fs::exists("QLM.DSK.bad"));
    EXPECT_TRUE(app.startUpNotice.empty());
  }
}

TEST_F(SavedStateTest, AModifiedTextIsRescuedBesideItsFileUnderAFreeName) {
  fs::create_directory("docs");
  WriteFile("docs/notes.txt", "on disk\r\n");
  WriteFile("docs/taken.txt", "on disk");
  WriteFile("docs/taken.txt.save", "an older rescue");
  WriteFile("docs/taken.txt.save.1", "another");
  WriteFile("docs/linked.txt", "on disk");
  fs::create_symlink(PathOf("victim"), "docs/linked.txt.save");
  // A name so long that ".save" would not fit.
  const std::string longName = "docs/" + std::string(255 - dir.string().size() - 7, 'n');
  ASSERT_EQ(PathOf(longName).size(), 254u);
  WriteFile(longName, "long");
  fs::create_directory("gone");
  WriteFile("gone/draft.txt", "draft");
  const struct {
    const char* what;
    std::string file;  // empty: untitled
    std::string rescued;
  } cases[] = {
      {"beside the file", "docs/notes.txt", PathOf("docs/notes.txt.save")},
      {"past the names taken", "docs/taken.txt", PathOf("docs/taken.txt.save.2")},
      {"past a planted link", "docs/linked.txt", PathOf("docs/linked.txt.save.1")},
      {"untitled", "", PathOf("untitled.save")},
      {"a second untitled", "", PathOf("untitled.save.1")},
      {"a name too long for beside", longName,
       PathOf(std::string(254 - dir.string().size() - 6, 'n') + ".save")},
      {"a directory gone meanwhile", "gone/draft.txt", PathOf("draft.txt.save")},
  };
  TDeskApp app;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTextWindow* window = EditedWindow(app, c.file, std::string("typed in ") + c.what);
    ASSERT_NE(window, nullptr);
    const std::string before = c.file.empty() ? "" : ReadFile(c.file);
    if (c.file == "gone/draft.txt") fs::remove_all("gone");
    EXPECT_EQ(RescueText(*window->editor), c.rescued);
    EXPECT_EQ(ReadFile(c.rescued), std::string("typed in ") + c.what + before);
    // The file and the editor are as they were.
    if (fs::exists(c.file)) {
      EXPECT_EQ(ReadFile(c.file), before);
    }
    EXPECT_TRUE(window->editor->modified);
  }
  EXPECT_EQ(ReadFile("docs/taken.txt.save"), "an older rescue");
  EXPECT_EQ(ReadFile("docs/taken.txt.save.1"), "another");
  EXPECT_FALSE(fs::exists(PathOf("victim")));
  EXPECT_EQ(FileNames("docs"),
            (std::vector<std::string>{"linked.txt", "linked.txt.save", "linked.txt.save.1",
                                      fs::path(longName).filename().string(), "notes.txt",
                                      "notes.txt.save", "taken.txt", "taken.txt.save",
                                      "taken.txt.save.1", "taken.txt.save.2"}));
}

TEST_F(SavedStateTest, TheRescuedCopyIsNoLessPrivateThanTheFile) {
  TDeskApp app;
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
    SCOPED_TRACE(mode);
    const std::string name = "private-" + std::to_string(mode) + ".txt";
    WriteFile(name, "secret");
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
    TTextWindow* window = EditedWindow(app, name, "more ");
    ASSERT_NE(window, nullptr);
    const std::string rescued = RescueText(*window->editor);
    ASSERT_EQ(rescued, PathOf(name + ".save"));
    struct stat info {};
    ASSERT_EQ(::stat(rescued.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(ReadFile(rescued), "more secret");
  }
}

TEST_F(SavedStateTest, ATextWhoseDirectoryMayNotBeWrittenIsRescuedInTheCurrentDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  fs::create_directory("shut");
  WriteFile("shut/report.txt", "kept");
  TDeskApp app;
  TTextWindow* window = EditedWindow(app, "shut/report.txt", "new ");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(::chmod("shut", 0555), 0);
  EXPECT_EQ(RescueText(*window->editor), PathOf("report.txt.save"));
  EXPECT_EQ(ReadFile("report.txt.save"), "new kept");
  EXPECT_EQ(FileNames("shut"), (std::vector<std::string>{"report.txt"}));
}

TEST_F(SavedStateTest, OnlyModifiedTextsAreRescuedAndNeverTheClipboard) {
  WriteFile("a.txt", "a");
  WriteFile("b.txt", "b");
  WriteFile("c.txt", "c");
  TDeskApp app;
  EditedWindow(app, "a.txt", "changed ");
  EditedWindow(app, "b.txt", "");
  EditedWindow(app, "c.txt", "changed ");
  ASSERT_NE(ClipboardEditor, nullptr);
  // Whatever the clipboard holds and however it is marked, it is no file.
  ClipboardEditor->InsertChars(reinterpret_cast<const uint8_t*>("clip"), 4, false);
  ClipboardEditor->modified = true;
  EXPECT_EQ(RescueModifiedTexts(*Desktop),
            (std::vector<TRescuedText>{{PathOf("c.txt"), PathOf("c.txt.save")},
                                       {PathOf("a.txt"), PathOf("a.txt.save")}}));
  EXPECT_EQ(ReadFile("a.txt.save"), "changed a");
  EXPECT_EQ(ReadFile("c.txt.save"), "changed c");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"QLM.DSK", "a.txt", "a.txt.save", "b.txt",
                                                   "c.txt", "c.txt.save"}));
}

// Where the nearer places refuse the file (a shut directory, a full disk),
// a text goes on to the current directory, the home directory, and last the
// temporary directory, where only the user may read it.
TEST_F(SavedStateTest, ATextIsRescuedInTheFirstPlaceThatTakesIt) {
  TFakeFileService files;
  SetFileSystem(&files);
  for (const char* name : {"docs", "work", "home", "tmp"}) fs::create_directory(files.PathOf(name));
  files.WriteFile("docs/notes.txt", "on disk");
  ASSERT_EQ(::chmod(files.PathOf("docs/notes.txt").c_str(), 0644), 0);
  ASSERT_TRUE(files.ChangeDirectory(files.PathOf("work")));
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome ? savedHome : "";
  ::setenv("HOME", files.PathOf("home").c_str(), 1);
  ::setenv("TMPDIR", files.PathOf("tmp").c_str(), 1);
  const struct {
    std::vector<std::string> refused;
    std::string file;  // empty: untitled
    std::string keptAs;
    mode_t mode;
  } cases[] = {
      {{}, "docs/notes.txt", "docs/notes.txt.save", 0644},
      {{"docs"}, "docs/notes.txt", "work/notes.txt.save", 0644},
      {{"docs", "work"}, "docs/notes.txt", "home/notes.txt.save", 0644},
      {{"docs", "work", "home"}, "docs/notes.txt", "tmp/notes.txt.save", 0600},
      {{"docs", "work", "home", "tmp"}, "docs/notes.txt", "", 0},
      {{"work"}, "", "home/untitled.save", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keptAs);
    files.refusedDirectories.clear();
    for (const std::string& name : c.refused)
      files.refusedDirectories.push_back(files.PathOf(name));
    TTextFileEditor editor(TRect(0, 0, 60, 20), nullptr, nullptr, nullptr,
                           c.file.empty() ? "" : files.PathOf(c.file));
    ASSERT_TRUE(editor.valid);
    editor.InsertChars(reinterpret_cast<const uint8_t*>("typed "), 6, false);
    const std::string kept = RescueText(editor);
    EXPECT_EQ(kept, c.keptAs.empty() ? "" : files.PathOf(c.keptAs));
    if (kept.empty()) continue;
    EXPECT_EQ(files.ReadFile(kept), c.file.empty() ? "typed " : "typed on disk");
    struct stat info {};
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    if (c.mode != 0) {
      EXPECT_EQ(info.st_mode & 07777, c.mode);
    }
    fs::remove(kept);
  }
  ::unsetenv("TMPDIR");
  ::setenv("HOME", home.c_str(), 1);
  SetFileSystem(nullptr);
}

TEST(RescueReport, SaysWhereEachTextWentOrThatItCouldNotBeKept) {
  EXPECT_EQ(RescueReport({{"/d/notes.txt", "/d/notes.txt.save"},
                          {"", "/home/ann/untitled.save"},
                          {"/d/lost.txt", ""},
                          {"", ""},
                          {"/d/\x1b]0;x\a.txt", "/tmp/\x1b]0;x\a.txt.save"}}),
            "The text of /d/notes.txt has been kept as /d/notes.txt.save.\n"
            "An untitled text has been kept as /home/ann/untitled.save.\n"
            "The text of /d/lost.txt could not be kept.\n"
            "An untitled text could not be kept.\n"
            "The text of /d/?]0;x?.txt has been kept as /tmp/?]0;x?.txt.save.\n");
  EXPECT_EQ(RescueReport({}), "");
}

// A desktop file shared between directories through a symlink stays shared:
// the link is kept and the file it names gets the new desktop.
TEST_F(SavedStateTest, ASymlinkedDesktopFileIsSavedThroughTheLink) {
  fs::create_directory("shared");
  fs::rename("QLM.DSK", "shared/QLM.DSK");
  fs::create_symlink("shared/QLM.DSK", "QLM.DSK");
  {
    TDeskApp app;
    Deliver(app, TEvent::Command(cmShowCalendar));
  }
  EXPECT_TRUE(fs::is_symlink("QLM.DSK"));
  EXPECT_EQ(fs::read_symlink("QLM.DSK"), "shared/QLM.DSK");
  EXPECT_GT(ReadFile("shared/QLM.DSK").size(), 2u);
  EXPECT_EQ(FileNames("shared"), (std::vector<std::string>{"QLM.DSK"}));
  TDeskApp again;
  EXPECT_EQ(Desktop->Count(), 3u);  // the clipboard, the calendar, the background
}

// A desktop file the user protected is not replaced: the save ends the
// program with the create failure, and the file keeps its bytes and bits.
TEST_F(SavedStateDeathTest, AReadOnlyDesktopFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  ASSERT_EQ(::chmod("QLM.DSK", 0444), 0);
  EXPECT_EXIT(
      {
        std::freopen("stdout.txt", "w", stdout);
        TDeskApp app;
        Deliver(app, TEvent::Command(cmShowCalendar));
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadFile("stdout.txt"), "Error: Cannot initialize stream");
  EXPECT_EQ(ReadFile("QLM.DSK"), std::string("\0\0", 2));
  EXPECT_EQ(fs::status("QLM.DSK").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"QLM.DSK", "stdout.txt"}));
}

// The signal reaches the loop of whatever modal view runs (here the About
// box): the modified text is rescued, the desktop saved without the box, and
// the program ends with 128 plus the signal's number.
TEST_F(SavedStateDeathTest, ARequestToStopRescuesTextsSavesTheDesktopAndEnds) {
  WriteFile("notes.txt", "on disk");
  WriteFile("kept.txt", "unchanged");
  EXPECT_EXIT(
      {
        TDeskApp app;
        EditedWindow(app, "kept.txt", "");
        EditedWindow(app, "notes.txt", "typed ");
        ArmTerminalRestore(-1, -1, nullptr);
        ::raise(SIGTERM);
        app.About();
      },
      ::testing::ExitedWithCode(128 + SIGTERM),
      "The text of " + PathOf("notes.txt") + " has been kept as " + PathOf("notes.txt.save"));
  EXPECT_EQ(ReadFile("notes.txt.save"), "typed on disk");
  EXPECT_EQ(ReadFile("notes.txt"), "on disk");
  EXPECT_EQ(FileNames(),
            (std::vector<std::string>{"QLM.DSK", "kept.txt", "notes.txt", "notes.txt.save"}));
  // The desktop file holds the two windows and nothing of the About box.
  TDeskApp again;
  ASSERT_EQ(Desktop->Count(), 4u);  // the clipboard, two windows, the background
  EXPECT_EQ(static_cast<TTextWindow*>(Desktop->At(1))->editor->fileName, PathOf("notes.txt"));
  EXPECT_EQ(static_cast<TTextWindow*>(Desktop->At(2))->editor->fileName, PathOf("kept.txt"));
}

}  // namespace
