/*
 * Checks the POSIX file service on real files in a temporary directory, then the fake service that
 * provides that directory. In the tests of the real service, files does the work under test while
 * dir prepares and reads back the same files directly, so a result is not judged by the code that
 * produced it. Failures are expected as -1 or false, and a full disk as a short count. The fixture
 * is built anew for each test, so files and switches set in one do not reach the next.
 */
#include "platform/system/file_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/fake_file_service.h"

namespace {

class FileServiceTest : public ::testing::Test {
 protected:
  // The fake is used here only for its temporary directory and direct access.
  std::string Path(const std::string& name) const { return dir.PathOf(name); }

  TFakeFileService dir;
  TPosixFileService files;
};

TEST_F(FileServiceTest, CreatesWritesReadsSeeksAndTruncates) {
  int h = files.Open(Path("f.bin"), TFileMode::create);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.Write(h, "hello world", 11), 11);
  EXPECT_EQ(files.Size(h), 11);
  // Offset 6 is the 'w' of "hello world", so 5 of the 11 bytes remain and the 16-byte read comes
  // back short. The zeroed buffer supplies the terminator that EXPECT_STREQ needs.
  ASSERT_TRUE(files.Seek(h, 6));
  char buffer[16] = {};
  EXPECT_EQ(files.Read(h, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(files.Read(h, buffer, sizeof buffer), 0) << "0 at the end of the file";
  // The position stands at 11 by now; the cut counts from the start of the file, which leaves
  // "hello".
  EXPECT_TRUE(files.Truncate(h, 5));
  EXPECT_EQ(files.Size(h), 5);
  EXPECT_TRUE(files.Sync(h));
  EXPECT_TRUE(files.Close(h));
  EXPECT_EQ(dir.ReadFile("f.bin"), "hello");

  h = files.Open(Path("f.bin"), TFileMode::create);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.Size(h), 0) << "creating empties an existing file";
  EXPECT_TRUE(files.Close(h));
}

// One file goes through three modes, and its content records each step: "abc" becomes "Xbc"
// through writeOnly, which must not empty the file, then "XYc" through readWrite.
TEST_F(FileServiceTest, OpenModesAllowWhatTheyName) {
  dir.WriteFile("f.txt", "abc");
  char c = 0;
  int h = files.Open(Path("f.txt"), TFileMode::readOnly);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.Write(h, "x", 1), -1);
  EXPECT_EQ(files.Read(h, &c, 1), 1);
  files.Close(h);
  h = files.Open(Path("f.txt"), TFileMode::writeOnly);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.Read(h, &c, 1), -1);
  EXPECT_EQ(files.Write(h, "X", 1), 1);
  files.Close(h);
  h = files.Open(Path("f.txt"), TFileMode::readWrite);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.Read(h, &c, 1), 1);
  EXPECT_EQ(c, 'X');
  // Reading and writing share one position: after one byte is read, the 'Y' lands at offset 1.
  EXPECT_EQ(files.Write(h, "Y", 1), 1);
  files.Close(h);
  EXPECT_EQ(dir.ReadFile("f.txt"), "XYc");
}

TEST_F(FileServiceTest, WhatIsNoRegularFileFailsCleanly) {
  std::filesystem::create_directory(Path("folder"));
  // Opening a pipe for reading normally blocks until a writer appears, so a mistake here would
  // show as a hanging test.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  dir.WriteFile("short", "s");
  const std::string tooLong = "/" + std::string(255, 'x');
  struct Case {
    std::string path;
    TFileMode mode;
  };
  // The last path holds a NUL byte, kept because the length 5 is given. Taken as a C string it
  // would end at "short", a file that exists, and the wrong file would open.
  const Case cases[] = {
      {Path("missing"), TFileMode::readOnly},
      {Path("missing"), TFileMode::readWrite},
      {Path("missing"), TFileMode::writeOnly},
      {Path("folder"), TFileMode::readOnly},
      {Path("folder"), TFileMode::create},
      {Path("pipe"), TFileMode::readOnly},  // must not wait for a writer
      {Path("pipe"), TFileMode::create},
      {Path("no/such/dir/file"), TFileMode::create},
      {tooLong, TFileMode::create},
      {"", TFileMode::readOnly},
      {Path("short") + std::string("\0tail", 5), TFileMode::readOnly},
  };
  for (const Case& c : cases) {
    // Cutting the path to 80 characters keeps the message for the long name readable.
    EXPECT_EQ(files.Open(c.path, c.mode), -1) << c.path.substr(0, 80);
  }
  // A refused create must not leave a file behind either.
  EXPECT_FALSE(std::filesystem::exists(tooLong));
}

TEST_F(FileServiceTest, FullDiskGivesAShortCountNotAFailure) {
  // On Linux each write to this device fails with ENOSPC. The descriptor goes straight to the
  // service, whose handles are plain file descriptors.
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  // 0 means that nothing fitted, which a caller can tell from the -1 of a real error.
  EXPECT_EQ(files.Write(fd, "data", 4), 0);
  ::close(fd);
}

TEST_F(FileServiceTest, DeletesRenamesAndTellsWhatExists) {
  dir.WriteFile("a", "first");
  dir.WriteFile("b", "second");
  EXPECT_TRUE(files.Exists(Path("a")));
  EXPECT_FALSE(files.IsDirectory(Path("a")));
  EXPECT_TRUE(files.IsDirectory(dir.Root()));
  EXPECT_TRUE(files.Rename(Path("a"), Path("b")));
  EXPECT_EQ(dir.ReadFile("b"), "first") << "renaming replaces the target";
  EXPECT_FALSE(files.Exists(Path("a")));
  // The source went away with the first rename, so there is nothing left to move.
  EXPECT_FALSE(files.Rename(Path("a"), Path("c")));
  // A name of 256 characters is one more than the 255 that Linux file systems usually allow. The
  // delete that follows shows that the failed rename left the source in place.
  EXPECT_FALSE(files.Rename(Path("b"), "/" + std::string(256, 'r')));
  EXPECT_TRUE(files.Delete(Path("b")));
  EXPECT_FALSE(files.Delete(Path("b")));
  EXPECT_FALSE(files.Exists(Path("b")));
}

TEST_F(FileServiceTest, ReadsLinksAsWrittenAndOnlyLinks) {
  dir.WriteFile("file", "x");
  // Nothing exists at this target, so the text can only come from the link itself, not from
  // resolving it.
  std::filesystem::create_symlink("../elsewhere/file", Path("relative"));
  std::filesystem::create_symlink(Path("file"), Path("absolute"));
  std::string target = "untouched";
  EXPECT_TRUE(files.ReadLink(Path("relative"), target));
  EXPECT_EQ(target, "../elsewhere/file") << "a dangling link is read too";
  EXPECT_TRUE(files.ReadLink(Path("absolute"), target));
  EXPECT_EQ(target, Path("file"));
  // Set again so that the final check proves that none of the three failing calls touched the
  // output.
  target = "untouched";
  EXPECT_FALSE(files.ReadLink(Path("file"), target));
  EXPECT_FALSE(files.ReadLink(Path("missing"), target));
  EXPECT_FALSE(files.ReadLink(dir.Root(), target));
  EXPECT_EQ(target, "untouched");
}

// The rights go to the file that is open, whatever its name names by then.
TEST_F(FileServiceTest, CopiesAccessRightsOntoAnOpenFile) {
  dir.WriteFile("model", "");
  const int h = files.Open(Path("new"), TFileMode::createNew);
  ASSERT_GE(h, 0);
  // The handle still refers to the same file after the rename. An implementation that went back to
  // the name "new" would find nothing there.
  ASSERT_EQ(::rename(Path("new").c_str(), Path("moved").c_str()), 0);
  // The order both adds and takes away rights: 0755 to 0640 must clear bits as well as set them.
  // 04755 adds the set-user-ID bit, which a copy of the nine ordinary bits would lose.
  for (mode_t mode : {mode_t{0600}, mode_t{0755}, mode_t{0640}, mode_t{04755}}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(Path("model").c_str(), mode), 0);
    EXPECT_TRUE(files.CopyAccessRightsTo(Path("model"), h));
    struct stat info {};
    ASSERT_EQ(::stat(Path("moved").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the rights with the set-ID and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
  EXPECT_FALSE(files.CopyAccessRightsTo(Path("missing"), h));
  EXPECT_TRUE(files.Close(h));
}

TEST_F(FileServiceTest, ForcesADirectoryToTheDisk) {
  std::filesystem::create_directory(Path("sub"));
  EXPECT_TRUE(files.SyncDirectory(Path("sub")));
  EXPECT_TRUE(files.SyncDirectory(Path("sub/")));
  dir.WriteFile("plain", "");
  // A regular file could be synced as well, but this call must accept directories only.
  EXPECT_FALSE(files.SyncDirectory(Path("plain")));
  EXPECT_FALSE(files.SyncDirectory(Path("missing")));
}

TEST_F(FileServiceTest, ListsADirectorySortedWithoutDotEntries) {
  std::filesystem::create_directory(Path("sub"));
  dir.WriteFile("zeta.txt", "12345");
  dir.WriteFile(".hidden", "");
  // The link's target does not exist. The entry must still be listed, and not as a directory,
  // rather than be skipped or make the whole listing fail.
  std::filesystem::create_symlink(Path("nowhere"), Path("dangling"));
  std::vector<TDirEntry> entries;
  ASSERT_TRUE(files.ListDirectory(dir.Root(), entries));
  // The four are the entries made above; "." and ".." would make six. Names sort by character, so
  // the dot of ".hidden" comes before the letters.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, ".hidden");
  EXPECT_EQ(entries[1].name, "dangling");
  EXPECT_FALSE(entries[1].isDirectory);
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_EQ(entries[3].name, "zeta.txt");
  EXPECT_EQ(entries[3].size, 5u);
  EXPECT_GT(entries[3].modified, 0);
  EXPECT_FALSE(files.ListDirectory(Path("zeta.txt"), entries));
  EXPECT_FALSE(files.ListDirectory(Path("missing"), entries));

  TDirEntry info;
  ASSERT_TRUE(files.GetInfo(Path("zeta.txt"), info));
  EXPECT_EQ(info.name, "zeta.txt");
  EXPECT_EQ(info.size, 5u);
  // The trailing slash must not become part of the name, nor leave it empty.
  ASSERT_TRUE(files.GetInfo(Path("sub") + "/", info));
  EXPECT_EQ(info.name, "sub");
  EXPECT_TRUE(info.isDirectory);
  EXPECT_FALSE(files.GetInfo(Path("missing"), info));
}

TEST_F(FileServiceTest, ChangesTheCurrentDirectory) {
  // The current directory belongs to the whole process, so it is noted here and restored at the
  // end; otherwise later tests would start in this test's directory.
  const std::string before = files.CurrentDirectory();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(files.ChangeDirectory(dir.Root()));
  // The system reports the directory with symbolic links resolved, while the root may be spelled
  // through one, hence canonical. EXPECT lets the test go on to the restoring step even if this
  // fails.
  EXPECT_EQ(std::filesystem::path(files.CurrentDirectory()),
            std::filesystem::canonical(dir.Root()));
  EXPECT_FALSE(files.ChangeDirectory(Path("missing")));
  ASSERT_TRUE(files.ChangeDirectory(before));
  EXPECT_EQ(files.CurrentDirectory(), before);
}

// The test double itself: relative names land in its directory, and each switch
// makes its operation fail as the system would.
TEST_F(FileServiceTest, FakeServiceFailsOnRequest) {
  dir.WriteFile("f", "content");
  EXPECT_EQ(dir.CurrentDirectory(), dir.Root());
  dir.refuseOpen = true;
  EXPECT_EQ(dir.Open("f", TFileMode::readOnly), -1);
  // Each switch is turned off again so that the next refusal can only come from its own switch.
  dir.refuseOpen = false;
  dir.refuseCreate = true;
  EXPECT_EQ(dir.Open("g", TFileMode::create), -1);
  dir.refuseCreate = false;
  int h = dir.Open("g", TFileMode::create);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dir.OpenHandles(), 1u);
  // Three bytes of space take "abc" out of six, and the second write finds none left and returns
  // 0.
  dir.diskSpace = 3;
  EXPECT_EQ(dir.Write(h, "abcdef", 6), 3);
  EXPECT_EQ(dir.Write(h, "abcdef", 6), 0);
  // Ends the full-disk case, so that the -1 below comes from failWrite; a full disk would give 0.
  dir.diskSpace = -1;
  dir.failWrite = true;
  EXPECT_EQ(dir.Write(h, "x", 1), -1);
  dir.failRead = true;
  char c;
  EXPECT_EQ(dir.Read(h, &c, 1), -1);
  dir.failSync = true;
  EXPECT_FALSE(dir.Sync(h));
  // Closing must work while the write, read and sync switches are still on, or the handle would
  // stay counted as open.
  EXPECT_TRUE(dir.Close(h));
  EXPECT_EQ(dir.OpenHandles(), 0u);
  EXPECT_EQ(dir.ReadFile("g"), "abc");
  dir.failRename = true;
  EXPECT_FALSE(dir.Rename("g", "h"));
  dir.failDelete = true;
  EXPECT_FALSE(dir.Delete("g"));
  // The file is still under its old name, so neither refused call changed anything.
  EXPECT_TRUE(dir.Exists("g"));
}

}  // namespace
