/*
 * Takes recovery files through writing, reading, searching and removal, on real files in a
 * temporary directory but with a clock that stands still and process stamps made by hand. Two
 * writers, `mine` and `theirs`, share one directory and one list of running stamps. Taking a stamp
 * off that list turns its program's files into ones left behind, which the other writer may then
 * offer and remove. Further tests fill the disk, kill a real writing process and spoil the stored
 * bytes.
 */
#include "platform/system/recovery_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/services.h"
#include "tests/support/fake_file_service.h"

namespace {

// A clock that stands still at one date and time.
class TStillClock : public TTimeService {
 public:
  TDateTime Now() override { return now; }
  int64_t MonotonicMs() override { return 0; }
  // The six parts read back from a file all differ (2026, 12, 31, 23, 59, 58), so two of them
  // swapped in the file would show.
  TDateTime now{2026, 12, 31, 4, 23, 59, 58, 0};
};

// Programs that run while their stamps are in the shared list.
class TFakeProcesses : public TProcessTable {
 public:
  TFakeProcesses(TProcessStamp stamp, std::vector<TProcessStamp>& runningList)
      : self(std::move(stamp)), running(runningList) {
    // A program runs from its construction on; the tests need no separate start.
    running.push_back(self);
  }
  TProcessStamp Self() override { return self; }
  // Looks for an equal stamp, not just an equal id: 4711 started at 95555 does not keep 4711
  // started at 90001 alive.
  bool IsRunning(const TProcessStamp& process) override {
    return std::find(running.begin(), running.end(), process) != running.end();
  }
  // Only the stamp goes; the files of the program stay, as after a crash. The stamp must still be
  // in the list, since `erase` needs an element to remove: call this once per program.
  void End() { running.erase(std::find(running.begin(), running.end(), self)); }

 private:
  TProcessStamp self;
  std::vector<TProcessStamp>& running;
};

class RecoveryFilesTest : public ::testing::Test {
 protected:
  RecoveryFilesTest() {
    SetFileSystem(&files);
    SetSystemClock(&clock);
  }
  // This body runs before the members are destroyed, so neither service is left pointing at a dead
  // `files` or `clock`.
  ~RecoveryFilesTest() override {
    SetFileSystem(nullptr);
    SetSystemClock(nullptr);
  }

  // Gives the permission bits without the file type. A path that cannot be examined gives 0, which
  // equals none of the modes expected here.
  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
  }
  static std::vector<std::string> NamesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Slurp(const std::string& path) const { return files.ReadFile(path); }

  TFakeFileService files;
  TStillClock clock;
  // Stands before `first` and `second`, whose constructors add their stamps to it and which keep a
  // reference to it.
  std::vector<TProcessStamp> running;
  const std::string stateDirectory = files.PathOf("state/quillmar/recover/");
  TFakeProcesses first{{4711, 90001, "boot-a"}, running};
  TFakeProcesses second{{4712, 90002, "boot-a"}, running};
  TRecoveryFiles mine{stateDirectory, first};
  TRecoveryFiles theirs{stateDirectory, second};
  // The length of 14 keeps the zero byte in the middle: 13 characters and the closing zero of the
  // literal. Text handled as a C string would come back as the 9 bytes before the first zero.
  const TRecoveryText notes{"/home/ann/notes.txt", 1, 2, std::string("line\r\none\0two", 14)};
};

TEST(RecoveryDirectoryTest, ComesFromTheStateHomeOrTheHomeDirectory) {
  // A state home that is unset, empty or relative gives way to the home directory, and without an
  // absolute home the answer is empty. A slash at the end of the state home is not doubled.
  struct Case {
    const char* stateHome;
    const char* home;
    const char* directory;
  };
  // clang-format off
  const Case cases[] = {
      {"/srv/state",  "/home/ann", "/srv/state/quillmar/recover/"},
      {"/srv/state/", "/home/ann", "/srv/state/quillmar/recover/"},
      {nullptr,       "/home/ann", "/home/ann/.local/state/quillmar/recover/"},
      {"",            "/home/ann", "/home/ann/.local/state/quillmar/recover/"},
      {"state",       "/home/ann", "/home/ann/.local/state/quillmar/recover/"},
      {nullptr,       "relative",  ""},
      {nullptr,       nullptr,     ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(TRecoveryFiles::DirectoryFor(c.stateHome, c.home), c.directory)
        << (c.stateHome ? c.stateHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
  // The home has 241 bytes and `/.local/state/quillmar/recover/` adds 31, which makes 272 before
  // any file name.
  const std::string longHome = "/" + std::string(240, 'h');
  EXPECT_EQ(TRecoveryFiles::DirectoryFor(nullptr, longHome.c_str()), "")
      << "too long a path is refused, not cut";
}

TEST_F(RecoveryFilesTest, AWriteMakesPrivateFilesInAPrivateDirectory) {
  // An empty path makes `Write` choose a name and hand it back; given that path again, it rewrites
  // the same file.
  std::string path;
  ASSERT_TRUE(mine.Write(path, notes));
  EXPECT_EQ(path, stateDirectory + "notes.txt-4711-1.recover");
  for (const char* directory : {"state", "state/quillmar", "state/quillmar/recover"})
    EXPECT_EQ(ModeOf(files.PathOf(directory)), 0700u) << directory;
  EXPECT_EQ(ModeOf(path), 0600u);

  TRecoveryFile file;
  ASSERT_TRUE(mine.Read(path, file));
  EXPECT_EQ(file.path, path);
  EXPECT_EQ(file.writer, (TProcessStamp{4711, 90001, "boot-a"}));
  EXPECT_EQ(file.written.year, 2026);
  EXPECT_EQ(file.written.month, 12);
  EXPECT_EQ(file.written.day, 31);
  EXPECT_EQ(file.written.hour, 23);
  EXPECT_EQ(file.written.minute, 59);
  EXPECT_EQ(file.written.second, 58);
  EXPECT_EQ(file.text.fileName, notes.fileName);
  EXPECT_EQ(file.text.lineBreaks, 1);
  EXPECT_EQ(file.text.charSet, 2);
  EXPECT_EQ(file.text.bytes, notes.bytes);

  // Written again, the same file holds the new text, whole, with no
  // temporary file left beside it, and is private again even where someone
  // opened it up meanwhile.
  std::filesystem::permissions(path, std::filesystem::perms(0644));
  TRecoveryText longer = notes;
  longer.bytes += " and more";
  ASSERT_TRUE(mine.Write(path, longer));
  EXPECT_EQ(path, stateDirectory + "notes.txt-4711-1.recover");
  ASSERT_TRUE(mine.Read(path, file));
  EXPECT_EQ(file.text.bytes, longer.bytes);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(NamesIn(stateDirectory), std::vector<std::string>{"notes.txt-4711-1.recover"});
}

// The name is built from the last part of the file name, the process id and a running number.
// Spaces, `;` and `*` each become `_`, a leading dot gets a `_` before it, and the part is cut at
// 48 characters, which here takes the `.txt` away too.
TEST_F(RecoveryFilesTest, NamesSayWhoseTextAndWhichProgram) {
  struct Case {
    std::string fileName;
    std::string recoveryName;
  };
  // One writer takes the cases in order and its number rises with each new file, so a case put in
  // the middle shifts the numbers of those after it.
  const Case cases[] = {
      {"", "untitled-4711-1.recover"},
      {"", "untitled-4711-2.recover"},
      {"/home/ann/Makefile", "Makefile-4711-3.recover"},
      {"/home/ann/.profile", "_.profile-4711-4.recover"},
      {"/home/ann/two words;rm *.txt", "two_words_rm__.txt-4711-5.recover"},
      {"/home/ann/" + std::string(60, 'n') + ".txt", std::string(48, 'n') + "-4711-6.recover"},
  };
  for (const Case& c : cases) {
    std::string path;
    ASSERT_TRUE(mine.Write(path, {c.fileName, 0, 0, "x"})) << c.fileName;
    EXPECT_EQ(path, stateDirectory + c.recoveryName);
    TRecoveryFile file;
    ASSERT_TRUE(mine.Read(path, file));
    EXPECT_EQ(file.text.fileName, c.fileName) << "the name inside is the full one";
  }
}

TEST_F(RecoveryFilesTest, AnotherRunningProgramsFilesAreNeitherOfferedNorRemoved) {
  std::string minePath, untitledPath;
  ASSERT_TRUE(mine.Write(minePath, notes));
  ASSERT_TRUE(mine.Write(untitledPath, {"", 0, 0, "draft"}));
  std::string theirPath;
  ASSERT_TRUE(theirs.Write(theirPath, notes));
  EXPECT_NE(theirPath, minePath);

  // Both programs still run, so their files are in use and not left behind, neither under a name
  // nor untitled.
  EXPECT_TRUE(theirs.LeftBehind(notes.fileName).empty());
  EXPECT_TRUE(theirs.LeftBehind("").empty());
  EXPECT_FALSE(theirs.Remove(minePath));
  EXPECT_TRUE(files.FileExists(minePath));
  EXPECT_TRUE(mine.LeftBehind(notes.fileName).empty()) << "a program's own files are not left";

  // From here on the same files count as left behind, though nothing on the disk has changed.
  first.End();
  const std::vector<TRecoveryFile> left = theirs.LeftBehind(notes.fileName);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].path, minePath);
  EXPECT_EQ(left[0].text.bytes, notes.bytes);
  const std::vector<TRecoveryFile> untitled = theirs.LeftBehind("");
  ASSERT_EQ(untitled.size(), 1u);
  EXPECT_EQ(untitled[0].text.bytes, "draft");
  // The search goes by the full file name kept inside the file.
  EXPECT_TRUE(theirs.LeftBehind("/home/ann/other.txt").empty());

  EXPECT_TRUE(theirs.Remove(minePath));
  EXPECT_FALSE(files.FileExists(minePath));
  EXPECT_TRUE(theirs.Remove(minePath)) << "a file already gone is removed";
  // The writer itself may remove its file while it is still running.
  EXPECT_TRUE(theirs.Remove(theirPath));
  EXPECT_FALSE(files.FileExists(theirPath));
}

TEST_F(RecoveryFilesTest, ALaterRunWithTheSameProcessIdNeverOverwritesTheEarlierOnesFiles) {
  std::string earlierPath;
  ASSERT_TRUE(mine.Write(earlierPath, notes));
  first.End();
  // The same id with another start time is another program, so what 4711 wrote earlier counts as
  // left behind although a 4711 is running.
  TFakeProcesses later{{4711, 95555, "boot-a"}, running};
  TRecoveryFiles laterFiles(stateDirectory, later);

  std::string laterPath;
  ASSERT_TRUE(laterFiles.Write(laterPath, {notes.fileName, 0, 0, "the later text"}));
  // A new writer counts from 1 again, finds that name taken by the earlier file and goes on to 2.
  EXPECT_EQ(laterPath, stateDirectory + "notes.txt-4711-2.recover");
  TRecoveryFile file;
  ASSERT_TRUE(laterFiles.Read(earlierPath, file));
  EXPECT_EQ(file.text.bytes, notes.bytes);
  const std::vector<TRecoveryFile> left = laterFiles.LeftBehind(notes.fileName);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].path, earlierPath);
}

TEST_F(RecoveryFilesTest, AFailedWriteKeepsThePreviousFileAndIsReportedOnce) {
  std::string path;
  ASSERT_TRUE(mine.Write(path, notes));
  EXPECT_FALSE(mine.TakeWriteFailure());
  const std::string before = Slurp(path);

  // The text alone has 19 bytes, 14 and the 5 added, so 10 bytes of room cannot hold the file.
  files.diskSpace = 10;
  TRecoveryText longer = notes;
  longer.bytes += " more";
  EXPECT_FALSE(mine.Write(path, longer)) << "a full disk";
  EXPECT_EQ(Slurp(path), before) << "the previous file stays whole";
  files.diskSpace = -1;
  EXPECT_TRUE(mine.TakeWriteFailure());
  // Asking for the failure also clears it.
  EXPECT_FALSE(mine.TakeWriteFailure());

  files.refuseCreate = true;
  std::string another;
  EXPECT_FALSE(mine.Write(another, {"", 0, 0, "x"})) << "a read-only directory";
  // The path is filled in only by a write that succeeds, so the caller does not hold the name of a
  // file that was never made.
  EXPECT_TRUE(another.empty());
  EXPECT_FALSE(mine.TakeWriteFailure()) << "told once per run";
  files.refuseCreate = false;
  EXPECT_TRUE(mine.Write(path, longer)) << "writing goes on once the directory takes it";
  EXPECT_EQ(NamesIn(stateDirectory), std::vector<std::string>{"notes.txt-4711-1.recover"});
}

TEST_F(RecoveryFilesTest, ADirectoryThatCannotBeMadeFailsTheWrite) {
  // A plain file stands where a parent directory is needed, so the directory below it cannot be
  // made.
  files.WriteFile("blocked", "a file where the directory should be");
  TRecoveryFiles blocked(files.PathOf("blocked/recover/"), first);
  std::string path;
  EXPECT_FALSE(blocked.Write(path, notes));
  EXPECT_TRUE(blocked.TakeWriteFailure());
  // The empty directory is what `DirectoryFor` gives when there is no usable home. This writer
  // reports a failure of its own, although `blocked` has already reported one.
  TRecoveryFiles nowhere("", first);
  EXPECT_FALSE(nowhere.Write(path, notes));
  EXPECT_TRUE(nowhere.TakeWriteFailure());
  EXPECT_TRUE(nowhere.LeftBehind("").empty());
}

// A program killed while it writes its recovery file over and over leaves
// the file whole, holding one of the texts it wrote.
TEST_F(RecoveryFilesTest, AKillDuringAWriteLeavesAWholeFile) {
  // The texts differ in letter and length, so a file cut short or mixed from both equals neither.
  const std::string texts[] = {std::string(60000, 'a'), std::string(50000, 'b')};
  // The fixed seed gives the same series of delays in each run, though the moment of the kill
  // still depends on the machine.
  std::minstd_rand random(7);
  for (int round = 0; round < 8; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Made in the child, so that the stamp, and with it the file name, carries the child's own
      // process id.
      TSystemProcessTable processes;
      TRecoveryFiles writer(stateDirectory, processes);
      std::string path;
      // The loop has no end: only the kill stops the child, which therefore never returns into the
      // test framework.
      for (int i = 0;; ++i) writer.Write(path, {"/home/ann/big.txt", 0, 0, texts[i % 2]});
    }
    const std::string path = stateDirectory + "big.txt-" + std::to_string(child) + "-1.recover";
    // Waits up to about two seconds for the first whole file, then up to 20 milliseconds more, so
    // that the kill lands somewhere among the rewrites.
    for (int wait = 0; wait < 2000 && !std::filesystem::exists(path); ++wait) ::usleep(1000);
    ::usleep(static_cast<useconds_t>(random() % 20000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    TRecoveryFile file;
    ASSERT_TRUE(mine.Read(path, file)) << "round " << round;
    EXPECT_TRUE(file.text.bytes == texts[0] || file.text.bytes == texts[1]) << "round " << round;
    std::filesystem::remove(path);
  }
}

TEST_F(RecoveryFilesTest, OnlyWholeRecoveryFilesAreRead) {
  std::string path;
  ASSERT_TRUE(mine.Write(path, notes));
  const std::string whole = Slurp(path);
  // With the writer ended, its file would be offered if it were whole, so a refusal below comes
  // from the bytes alone.
  first.End();
  TRecoveryFile file;
  // Tries every shorter length, from the empty file to one byte missing.
  for (size_t length = 0; length < whole.size(); ++length) {
    files.WriteFile(path, whole.substr(0, length));
    EXPECT_FALSE(theirs.Read(path, file)) << "cut at " << length;
  }
  // clang-format off
  const std::string spoiled[] = {
      whole + "x",                              // a byte after the text
      "QLMRECOX" + whole.substr(8),             // another magic
      whole.substr(0, 8) + '\2' + whole.substr(9),  // a later version
  };
  // clang-format on
  for (const std::string& bytes : spoiled) {
    files.WriteFile(path, bytes);
    EXPECT_FALSE(theirs.Read(path, file));
    EXPECT_TRUE(theirs.LeftBehind(notes.fileName).empty());
    EXPECT_FALSE(theirs.Remove(path)) << "not a recovery file: left alone";
  }
  files.WriteFile(path, whole);
  // Both copies hold valid bytes, so only their names can rule them out: one is named like the
  // temporary file of a save, the other has more after `.recover`.
  files.WriteFile("state/quillmar/recover/.qlm-abc123", whole);
  files.WriteFile("state/quillmar/recover/notes.txt-4711-1.recover.old", whole);
  EXPECT_EQ(theirs.LeftBehind(notes.fileName).size(), 1u)
      << "only files of the recovery name count";
}

}  // namespace
