#include "platform/system/safe_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/services.h"
#include "tests/support/fake_file_service.h"

namespace {

// Saves go through the fake file service, which works on real files in a
// temporary directory of its own and fails on request.
class SafeSaveTest : public ::testing::Test {
 protected:
  SafeSaveTest() { SetFileSystem(&files); }
  ~SafeSaveTest() override { SetFileSystem(nullptr); }

  std::string Path(const std::string& name) const { return files.PathOf(name); }

  // Saves `content` to `target` in one write, keeping a backup under
  // `backupName` when one is given.
  bool Save(const std::string& target, const std::string& content,
            const std::string& backupName = {}) {
    TSafeSave save(target);
    if (!save.Created()) return false;
    save.Write(content.data(), content.size());
    return save.Commit(backupName);
  }

  // The temporary files left in `directory` (the fake's own by default).
  std::vector<std::string> Leftovers(const std::string& directory = {}) const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(directory.empty() ? files.Root() : directory)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".qlm-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
  }
  static ino_t InodeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_ino;
  }

  TFakeFileService files;
};

TEST_F(SafeSaveTest, TheTargetKeepsItsOldContentUntilTheCommit) {
  files.WriteFile("notes.txt", "old text");
  {
    TSafeSave save(Path("notes.txt"));
    ASSERT_TRUE(save.Created());
    const std::string temporary = save.TemporaryPath();
    // A hidden name of its own beside the target: ".qlm-" and six letters or digits.
    ASSERT_EQ(temporary.size(), files.Root().size() + std::string("/.qlm-abc123").size());
    EXPECT_EQ(temporary.substr(0, files.Root().size() + 6), files.Root() + "/.qlm-");
    for (char c : temporary.substr(temporary.size() - 6)) {
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << temporary;
    }
    EXPECT_TRUE(save.Write("new ", 4));
    EXPECT_TRUE(save.Write("text", 4));
    EXPECT_TRUE(save.Write("", 0));
    EXPECT_EQ(files.ReadFile("notes.txt"), "old text");
    EXPECT_EQ(files.ReadFile(temporary), "new text");
    EXPECT_TRUE(save.Commit());
    EXPECT_EQ(files.ReadFile("notes.txt"), "new text");
    EXPECT_TRUE(save.TemporaryPath().empty());
  }
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"notes.txt"}));
  EXPECT_EQ(files.OpenHandles(), 0u);
}

TEST_F(SafeSaveTest, AFileThatDoesNotExistYetIsCreated) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"fresh.txt", "first words\r\n"},
      {"empty.txt", ""},
      {"with space & -dash.txt", std::string("a\0b\x1a", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Save(Path(c.name), c.content));
    EXPECT_TRUE(files.FileExists(c.name));
    EXPECT_EQ(files.ReadFile(c.name), c.content);
  }
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SafeSaveTest, ARelativeTargetIsWrittenBesideItInTheCurrentDirectory) {
  files.WriteFile("notes.txt", "old");
  EXPECT_TRUE(Save("notes.txt", "new"));
  EXPECT_EQ(files.ReadFile("notes.txt"), "new");
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(SafeSaveTest, TheNewFileTakesTheAccessRightsOfTheOneItReplaces) {
  for (mode_t mode : {mode_t{0600}, mode_t{0755}, mode_t{0640}, mode_t{0664}}) {
    SCOPED_TRACE(mode);
    files.WriteFile("f", "old");
    ASSERT_EQ(::chmod(Path("f").c_str(), mode), 0);
    EXPECT_TRUE(Save(Path("f"), "new"));
    EXPECT_EQ(files.ReadFile("f"), "new");
    EXPECT_EQ(ModeOf(Path("f")), mode);
  }
}

TEST_F(SafeSaveTest, NewContentForAPrivateFileIsNeverReadableByOthers) {
  files.WriteFile("secret", "old");
  ASSERT_EQ(::chmod(Path("secret").c_str(), 0600), 0);
  TSafeSave save(Path("secret"));
  ASSERT_TRUE(save.Created());
  save.Write("new secret", 10);
  // While being written the new content is as private as the file it replaces.
  EXPECT_EQ(ModeOf(save.TemporaryPath()) & 077, 0u);
  EXPECT_TRUE(save.Commit());
  EXPECT_EQ(ModeOf(Path("secret")), 0600u);
}

TEST_F(SafeSaveTest, TheBackupIsTheOldFileItselfUnderASecondName) {
  files.WriteFile("notes.txt", "version 1");
  files.WriteFile("notes.BAK", "version 0");
  const ino_t oldFile = InodeOf(Path("notes.txt"));
  EXPECT_TRUE(Save(Path("notes.txt"), "version 2", Path("notes.BAK")));
  EXPECT_EQ(files.ReadFile("notes.txt"), "version 2");
  EXPECT_EQ(files.ReadFile("notes.BAK"), "version 1");
  EXPECT_EQ(InodeOf(Path("notes.BAK")), oldFile);
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"notes.BAK", "notes.txt"}));

  EXPECT_TRUE(Save(Path("notes.txt"), "version 3", Path("notes.BAK")));
  EXPECT_EQ(files.ReadFile("notes.BAK"), "version 2");
}

TEST_F(SafeSaveTest, WithoutHardLinksTheBackupIsACopyWithTheSameAccessRights) {
  files.failLink = true;
  files.WriteFile("diary", "dear diary");
  files.WriteFile("diary.BAK", "older entry");
  ASSERT_EQ(::chmod(Path("diary").c_str(), 0600), 0);
  EXPECT_TRUE(Save(Path("diary"), "new entry", Path("diary.BAK")));
  EXPECT_EQ(files.ReadFile("diary"), "new entry");
  EXPECT_EQ(files.ReadFile("diary.BAK"), "dear diary");
  EXPECT_NE(InodeOf(Path("diary.BAK")), InodeOf(Path("diary")));
  // A copy of a private file is no less private.
  EXPECT_EQ(ModeOf(Path("diary.BAK")), 0600u);
  EXPECT_EQ(files.OpenHandles(), 0u);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SafeSaveTest, NoBackupIsMadeOfNothingOrOfTheTargetUnderItsOwnName) {
  // A new file has no previous version.
  EXPECT_TRUE(Save(Path("new.txt"), "text", Path("new.BAK")));
  EXPECT_FALSE(files.FileExists("new.BAK"));
  // A file named as its own backup is simply replaced, not deleted first.
  files.WriteFile("old.BAK", "old");
  EXPECT_TRUE(Save(Path("old.BAK"), "newer", Path("old.BAK")));
  EXPECT_EQ(files.ReadFile("old.BAK"), "newer");
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"new.txt", "old.BAK"}));
}

TEST_F(SafeSaveTest, AFailedSaveLeavesTheTargetAndNoTemporaryFile) {
  struct Case {
    const char* what;
    void (*breakIt)(TFakeFileService&);
    bool created;
    bool writes;         // whether the writes go out
    const char* backup;  // what notes.BAK holds afterwards
  };
  const Case cases[] = {
      {"create refused", [](TFakeFileService& f) { f.refuseCreate = true; }, false, false, "older"},
      {"target may not be opened", [](TFakeFileService& f) { f.refuseOpen = true; }, false, false,
       "older"},
      {"write error", [](TFakeFileService& f) { f.failWrite = true; }, true, false, "older"},
      {"disk full at once", [](TFakeFileService& f) { f.diskSpace = 0; }, true, false, "older"},
      {"disk full half-way", [](TFakeFileService& f) { f.diskSpace = 5; }, true, false, "older"},
      {"disk full one byte short", [](TFakeFileService& f) { f.diskSpace = 11; }, true, false,
       "older"},
      {"sync fails", [](TFakeFileService& f) { f.failSync = true; }, true, true, "older"},
      {"close fails", [](TFakeFileService& f) { f.failClose = true; }, true, true, "older"},
      // The backup link is made before the rename, so the backup then holds
      // what the target still holds.
      {"rename fails", [](TFakeFileService& f) { f.failRename = true; }, true, true, "old content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakeFileService fresh;
    SetFileSystem(&fresh);
    fresh.WriteFile("notes.txt", "old content");
    fresh.WriteFile("notes.BAK", "older");
    c.breakIt(fresh);
    {
      TSafeSave save(fresh.PathOf("notes.txt"));
      EXPECT_EQ(save.Created(), c.created);
      save.Write("new ", 4);
      EXPECT_EQ(save.Write("content!", 8), c.writes);
      // After a failed write every later one fails too, even with room again.
      fresh.diskSpace = -1;
      EXPECT_EQ(save.Write("", 0), c.writes);
      EXPECT_EQ(save.Write("more", 4), c.writes);
      EXPECT_FALSE(save.Commit(fresh.PathOf("notes.BAK")));
      EXPECT_TRUE(save.TemporaryPath().empty());
    }
    EXPECT_EQ(fresh.ReadFile("notes.txt"), "old content");
    EXPECT_EQ(fresh.ReadFile("notes.BAK"), c.backup);
    EXPECT_EQ(fresh.FileNames(), (std::vector<std::string>{"notes.BAK", "notes.txt"}));
    EXPECT_EQ(fresh.OpenHandles(), 0u);
    SetFileSystem(&files);
  }
}

TEST_F(SafeSaveTest, WritingUpToTheLastFreeByteSucceeds) {
  files.WriteFile("notes.txt", "old");
  files.diskSpace = 12;
  EXPECT_TRUE(Save(Path("notes.txt"), "new content!"));
  EXPECT_EQ(files.ReadFile("notes.txt"), "new content!");
}

TEST_F(SafeSaveTest, ASaveNotCommittedIsDroppedWithItsTemporaryFile) {
  files.WriteFile("notes.txt", "old");
  std::string temporary;
  {
    TSafeSave save(Path("notes.txt"));
    ASSERT_TRUE(save.Created());
    temporary = save.TemporaryPath();
    save.Write("abandoned", 9);
  }
  EXPECT_FALSE(files.FileExists(temporary));
  {
    TSafeSave save(Path("notes.txt"));
    save.Write("discarded", 9);
    save.Discard();
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_FALSE(save.Created());
    EXPECT_FALSE(save.Commit());
  }
  EXPECT_EQ(files.ReadFile("notes.txt"), "old");
  EXPECT_EQ(files.OpenHandles(), 0u);
}

TEST_F(SafeSaveTest, WhatCannotBeReplacedIsRefusedBeforeAnythingIsWritten) {
  std::filesystem::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string target;
  } cases[] = {
      {"a directory", Path("folder")},
      {"a pipe", Path("pipe")},  // must not wait for a reader
      {"a missing directory", Path("no/such/notes.txt")},
      {"no name", ""},
      {"a path one byte too long", "/" + std::string(255, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TSafeSave save(c.target);
    EXPECT_FALSE(save.Created());
    EXPECT_FALSE(save.Write("x", 1));
    EXPECT_FALSE(save.Commit());
  }
  EXPECT_TRUE(files.IsDirectory(Path("folder")));
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"folder", "pipe"}));
  EXPECT_EQ(files.OpenHandles(), 0u);
}

TEST_F(SafeSaveTest, PermissionBitsThatForbidWritingAreHonoured) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  files.WriteFile("locked.txt", "kept");
  ASSERT_EQ(::chmod(Path("locked.txt").c_str(), 0444), 0);
  std::filesystem::create_directory(Path("shut"));
  files.WriteFile("shut/inside.txt", "kept too");
  ASSERT_EQ(::chmod(Path("shut").c_str(), 0555), 0);
  EXPECT_FALSE(TSafeSave(Path("locked.txt")).Created());
  EXPECT_FALSE(TSafeSave(Path("shut/inside.txt")).Created());
  EXPECT_FALSE(TSafeSave(Path("shut/new.txt")).Created());
  ::chmod(Path("shut").c_str(), 0755);
  EXPECT_EQ(files.ReadFile("locked.txt"), "kept");
  EXPECT_EQ(files.ReadFile("shut/inside.txt"), "kept too");
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(Leftovers(Path("shut")).empty());
}

// A path of the longest length is saved wherever its last "/" stands, even
// where the directory leaves less room than a temporary name usually takes.
TEST_F(SafeSaveTest, TheLongestPathIsSavedWhateverItsShape) {
  // Directories nested until their path is 250 bytes, and one more of 253.
  std::string directory = files.Root();
  while (directory.size() < 250) {
    directory += "/" + std::string(std::min<size_t>(60, 250 - directory.size() - 1), 'd');
    ASSERT_TRUE(std::filesystem::create_directory(directory));
  }
  ASSERT_EQ(directory.size(), 250u);
  const std::string deeper = directory + "/ab";
  ASSERT_TRUE(std::filesystem::create_directory(deeper));
  const struct {
    std::string target;
    long entries;  // in the target's directory afterwards
  } cases[] = {
      {files.Root() + "/" + std::string(255 - files.Root().size() - 1, 'n'), 2},
      {directory + "/abcd", 2},
      {deeper + "/x", 1},
  };
  for (const auto& [target, entries] : cases) {
    const std::string folder = target.substr(0, target.rfind('/'));
    SCOPED_TRACE(target.substr(folder.size()));
    ASSERT_EQ(target.size(), 255u);
    std::ofstream(target) << "old";
    EXPECT_TRUE(Save(target, "new"));
    EXPECT_EQ(files.ReadFile(target), "new");
    EXPECT_TRUE(Leftovers(folder).empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              entries);
  }
}

}  // namespace
