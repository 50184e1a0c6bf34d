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
  static bool IsSymlink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  }
  static std::string LinkText(const std::string& path) {
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
  }
  static ino_t InodeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_ino;
  }

  TFakeFileService files;
};

// Where the file system has files without a name, the new content has none
// until the commit; elsewhere it is written under a hidden name of its own.
TEST_F(SafeSaveTest, TheTargetKeepsItsOldContentUntilTheCommit) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    files.refuseUnnamed = !unnamed;
    files.WriteFile("notes.txt", "old text");
    {
      TSafeSave save(Path("notes.txt"));
      ASSERT_TRUE(save.Created());
      const std::string temporary = save.TemporaryPath();
      if (unnamed) {
        EXPECT_EQ(temporary, "");
      } else {
        // ".qlm-" and six letters or digits.
        ASSERT_EQ(temporary.size(), files.Root().size() + std::string("/.qlm-abc123").size());
        EXPECT_EQ(temporary.substr(0, files.Root().size() + 6), files.Root() + "/.qlm-");
        for (char c : temporary.substr(temporary.size() - 6)) {
          EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << temporary;
        }
      }
      EXPECT_TRUE(save.Write("new ", 4));
      EXPECT_TRUE(save.Write("text", 4));
      EXPECT_TRUE(save.Write("", 0));
      EXPECT_EQ(files.ReadFile("notes.txt"), "old text");
      EXPECT_EQ(files.FileNames().size(), unnamed ? 1u : 2u);
      if (!unnamed) {
        EXPECT_EQ(files.ReadFile(temporary), "new text");
      }
      EXPECT_TRUE(save.Commit());
      EXPECT_EQ(files.ReadFile("notes.txt"), "new text");
      EXPECT_TRUE(save.TemporaryPath().empty());
      // The stamp of the new file, as the file service reads it by name.
      TFileStamp onDisk;
      ASSERT_TRUE(files.GetStamp(Path("notes.txt"), onDisk));
      EXPECT_EQ(save.SavedStamp(), onDisk);
      EXPECT_EQ(onDisk.size, 8u);
    }
    EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"notes.txt"}));
    EXPECT_EQ(files.OpenHandles(), 0u);
  }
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
  files.refuseUnnamed = true;  // a file without a name has no rights to see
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

// The older backup is replaced by a rename, never deleted first: at every
// name the save makes, with hard links and without, it is still there.
TEST_F(SafeSaveTest, TheOlderBackupStaysUntilTheNewOneTakesItsPlace) {
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "with links" : "without links");
    files.failLink = !links;
    files.WriteFile("notes.txt", "version 1");
    files.WriteFile("notes.BAK", "version 0");
    std::vector<std::string> backups;
    files.beforeCreateNew = [&](const std::string&) {
      backups.push_back(files.ReadFile("notes.BAK"));
    };
    EXPECT_TRUE(Save(Path("notes.txt"), "version 2", Path("notes.BAK")));
    files.beforeCreateNew = nullptr;
    ASSERT_FALSE(backups.empty());
    EXPECT_EQ(backups.front(), "version 0");
    for (const std::string& backup : backups) {
      EXPECT_TRUE(backup == "version 0" || backup == "version 1") << backup;
    }
    EXPECT_EQ(files.ReadFile("notes.BAK"), "version 1");
    EXPECT_TRUE(Leftovers().empty());
  }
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
      // A file without a name closes only once it is in place: a failed
      // close counts where the file has a name of its own.
      {"close fails",
       [](TFakeFileService& f) {
         f.failClose = true;
         f.refuseUnnamed = true;
       },
       true, true, "older"},
      // The backup itself is put in place by a rename: the older one stays.
      {"rename fails", [](TFakeFileService& f) { f.failRename = true; }, true, true, "older"},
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

TEST_F(SafeSaveTest, TheDirectoryIsForcedToTheDiskOnceTheNewNameIsInIt) {
  files.WriteFile("notes.txt", "old");
  std::filesystem::create_directory(Path("sub"));
  EXPECT_TRUE(Save(Path("notes.txt"), "new"));
  EXPECT_TRUE(Save(Path("sub/fresh.txt"), "first"));
  ASSERT_EQ(files.directorySyncs.size(), 2u);
  // Each directory is forced after the rename: the temporary name is gone.
  EXPECT_EQ(files.directorySyncs[0].directory, files.Root() + "/");
  EXPECT_EQ(files.directorySyncs[0].names, (std::vector<std::string>{"notes.txt", "sub"}));
  EXPECT_EQ(files.directorySyncs[1].directory, files.Root() + "/sub/");
  EXPECT_EQ(files.directorySyncs[1].names, (std::vector<std::string>{"fresh.txt"}));

  // A directory that cannot be forced already holds the new file under its
  // name: the save has happened and is not reported as failed.
  files.failSyncDirectory = true;
  EXPECT_TRUE(Save(Path("notes.txt"), "newer"));
  EXPECT_EQ(files.ReadFile("notes.txt"), "newer");
  // A failed save forces nothing.
  files.failRename = true;
  EXPECT_FALSE(Save(Path("notes.txt"), "lost"));
  EXPECT_EQ(files.directorySyncs.size(), 3u);
}

TEST_F(SafeSaveTest, TheAccessRightsGoToTheFileOpenedNotToWhatItsNameNamesLater) {
  files.WriteFile("secret", "old");
  ASSERT_EQ(::chmod(Path("secret").c_str(), 0600), 0);
  files.WriteFile("victim", "someone else's");
  ASSERT_EQ(::chmod(Path("victim").c_str(), 0644), 0);
  // Right after the temporary file is made, its name is swapped for a link
  // to another file; the file itself stays open under another name.
  files.refuseUnnamed = true;
  files.afterCreateNew = [this](const std::string& path) {
    std::filesystem::rename(path, Path("aside"));
    std::filesystem::create_symlink(Path("victim"), path);
  };
  TSafeSave save(Path("secret"));
  ASSERT_TRUE(save.Created());
  EXPECT_EQ(ModeOf(Path("victim")), 0644u);
  EXPECT_EQ(ModeOf(Path("aside")), 0600u);
  std::filesystem::remove(save.TemporaryPath());
  std::filesystem::rename(Path("aside"), save.TemporaryPath());
  save.Write("new", 3);
  EXPECT_TRUE(save.Commit());
  EXPECT_EQ(files.ReadFile("secret"), "new");
  EXPECT_EQ(ModeOf(Path("secret")), 0600u);
  EXPECT_EQ(files.ReadFile("victim"), "someone else's");
  EXPECT_EQ(ModeOf(Path("victim")), 0644u);
}

TEST_F(SafeSaveTest, TheOwnerAndGroupOfTheReplacedFileAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  files.WriteFile("theirs.txt", "old");
  ASSERT_EQ(::chown(Path("theirs.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(Path("theirs.txt").c_str(), 0640), 0);
  EXPECT_TRUE(Save(Path("theirs.txt"), "new"));
  struct stat info {};
  ASSERT_EQ(::stat(Path("theirs.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Links planted at the names the save tries for its temporary file are never
// written through, replaced or removed: each taken name is passed over.
TEST_F(SafeSaveTest, LinksPlantedAtTheTemporaryNamesAreNeverFollowed) {
  files.WriteFile("notes.txt", "old");
  files.WriteFile("victim", "untouched");
  ASSERT_EQ(::chmod(Path("victim").c_str(), 0644), 0);
  ASSERT_EQ(::chmod(Path("notes.txt").c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string pointsTo;
  } cases[] = {
      {"links to a file", Path("victim")},
      {"dangling links", Path("nowhere")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> planted;
    files.beforeCreateNew = [&](const std::string& path) {
      if (planted.size() < 3) {
        std::filesystem::create_symlink(c.pointsTo, path);
        planted.push_back(path);
      }
    };
    EXPECT_TRUE(Save(Path("notes.txt"), std::string("new ") + c.what));
    ASSERT_EQ(planted.size(), 3u);
    for (const std::string& link : planted) {
      EXPECT_TRUE(IsSymlink(link)) << link;
      EXPECT_EQ(LinkText(link), c.pointsTo);
      std::filesystem::remove(link);
    }
    EXPECT_EQ(files.ReadFile("notes.txt"), std::string("new ") + c.what);
    EXPECT_EQ(ModeOf(Path("notes.txt")), 0600u);
    EXPECT_EQ(files.ReadFile("victim"), "untouched");
    EXPECT_EQ(ModeOf(Path("victim")), 0644u);
    EXPECT_FALSE(files.FileExists("nowhere"));
    EXPECT_TRUE(Leftovers().empty());
  }
}

// With every name taken (a directory so deep that one random character is
// all the room left, the target at one of the names and a link at each of
// the others), the save gives up.
TEST_F(SafeSaveTest, WhenEveryTemporaryNameIsALinkTheSaveIsRefused) {
  std::string directory = files.Root();
  while (directory.size() < 253) {
    directory += "/" + std::string(std::min<size_t>(60, 253 - directory.size() - 1), 'd');
    ASSERT_TRUE(std::filesystem::create_directory(directory));
  }
  ASSERT_EQ(directory.size(), 253u);
  files.WriteFile("victim", "untouched");
  // The target takes one of the 36 names, links the others.
  const std::string target = directory + "/t";
  std::ofstream(target) << "old";
  for (char c : std::string("abcdefghijklmnopqrsuvwxyz0123456789")) {
    const std::string name = directory + "/" + c;
    std::filesystem::create_symlink(c < 'n' ? Path("victim") : Path("nowhere"), name);
  }
  EXPECT_FALSE(Save(target, "new"));
  EXPECT_EQ(files.ReadFile(target), "old");
  EXPECT_EQ(files.ReadFile("victim"), "untouched");
  EXPECT_FALSE(files.FileExists("nowhere"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                          std::filesystem::directory_iterator()),
            36);
}

TEST_F(SafeSaveTest, ALinkPlantedAtTheBackupNameIsReplacedNotFollowed) {
  files.WriteFile("notes.txt", "version 1");
  files.WriteFile("victim", "untouched");
  std::filesystem::create_symlink(Path("victim"), Path("notes.BAK"));
  EXPECT_TRUE(Save(Path("notes.txt"), "version 2", Path("notes.BAK")));
  EXPECT_FALSE(IsSymlink(Path("notes.BAK")));
  EXPECT_EQ(files.ReadFile("notes.BAK"), "version 1");
  EXPECT_EQ(files.ReadFile("victim"), "untouched");

  // The same without hard links, where the backup is a copy.
  files.failLink = true;
  std::filesystem::remove(Path("notes.BAK"));
  std::filesystem::create_symlink(Path("victim"), Path("notes.BAK"));
  EXPECT_TRUE(Save(Path("notes.txt"), "version 3", Path("notes.BAK")));
  EXPECT_FALSE(IsSymlink(Path("notes.BAK")));
  EXPECT_EQ(files.ReadFile("notes.BAK"), "version 2");
  EXPECT_EQ(files.ReadFile("victim"), "untouched");
}

// A target that is a symlink (a file shared between directories) is saved
// through it: the link stays as it was, and the file it names gets the new
// content in its own directory, with its own rights.
TEST_F(SafeSaveTest, ASymlinkedTargetIsSavedThroughTheLink) {
  std::filesystem::create_directory(Path("shared"));
  std::filesystem::create_directory(Path("work"));
  files.WriteFile("shared/real.txt", "old");
  ASSERT_EQ(::chmod(Path("shared/real.txt").c_str(), 0640), 0);
  std::filesystem::create_symlink("../shared/real.txt", Path("work/relative"));
  std::filesystem::create_symlink(Path("shared/real.txt"), Path("work/absolute"));
  std::filesystem::create_symlink("relative", Path("work/chained"));
  std::filesystem::create_symlink("../shared/missing.txt", Path("work/dangling"));
  const struct {
    const char* link;
    std::string linkText;
    const char* file;  // what the link names, from the temporary directory
  } cases[] = {
      {"work/relative", "../shared/real.txt", "shared/real.txt"},
      {"work/absolute", Path("shared/real.txt"), "shared/real.txt"},
      {"work/chained", "relative", "shared/real.txt"},
      // A link to a missing file makes that file, as a write through it would.
      {"work/dangling", "../shared/missing.txt", "shared/missing.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string content = std::string("saved through ") + c.link;
    {
      files.refuseUnnamed = true;
      TSafeSave save(Path(c.link));
      ASSERT_TRUE(save.Created());
      const std::filesystem::path temporary = save.TemporaryPath();
      EXPECT_TRUE(std::filesystem::equivalent(temporary.parent_path(), Path("shared")))
          << temporary;
      save.Write(content.data(), content.size());
      EXPECT_TRUE(save.Commit());
    }
    EXPECT_TRUE(IsSymlink(Path(c.link)));
    EXPECT_EQ(LinkText(Path(c.link)), c.linkText);
    EXPECT_EQ(files.ReadFile(c.file), content);
    EXPECT_TRUE(Leftovers(Path("shared")).empty());
    EXPECT_TRUE(Leftovers(Path("work")).empty());
  }
  EXPECT_EQ(ModeOf(Path("shared/real.txt")), 0640u);
  EXPECT_TRUE(std::filesystem::equivalent(files.directorySyncs.back().directory, Path("shared")));
}

TEST_F(SafeSaveTest, LinksThatLeadNowhereSavableAreRefused) {
  std::filesystem::create_directory(Path("folder"));
  std::filesystem::create_symlink("loop-b", Path("loop-a"));
  std::filesystem::create_symlink("loop-a", Path("loop-b"));
  std::filesystem::create_symlink("folder", Path("to-folder"));
  std::filesystem::create_symlink("/" + std::string(255, 'x'), Path("too-long"));
  for (const char* link : {"loop-a", "to-folder", "too-long"}) {
    SCOPED_TRACE(link);
    EXPECT_FALSE(TSafeSave(Path(link)).Created());
    EXPECT_TRUE(IsSymlink(Path(link)));
  }
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SafeSaveTest, ALinkToAFileThatMayNotBeWrittenIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  files.WriteFile("locked.txt", "kept");
  ASSERT_EQ(::chmod(Path("locked.txt").c_str(), 0444), 0);
  std::filesystem::create_symlink("locked.txt", Path("link"));
  EXPECT_FALSE(TSafeSave(Path("link")).Created());
  EXPECT_EQ(files.ReadFile("locked.txt"), "kept");
  EXPECT_TRUE(IsSymlink(Path("link")));
  EXPECT_TRUE(Leftovers().empty());
}

// Two programs saving one file at once each write a temporary file of their
// own: whichever commits last wins, with its whole content.
TEST_F(SafeSaveTest, OfTwoInterleavedSavesTheLastCommitWinsWhole) {
  for (bool firstCommitsLast : {true, false}) {
    for (bool unnamed : {true, false}) {
      SCOPED_TRACE(firstCommitsLast ? "first commits last" : "second commits last");
      SCOPED_TRACE(unnamed ? "unnamed" : "named");
      files.refuseUnnamed = !unnamed;
      files.WriteFile("QLM.DSK", "old desktop");
      TSafeSave first(Path("QLM.DSK"));
      TSafeSave second(Path("QLM.DSK"));
      ASSERT_TRUE(first.Created());
      ASSERT_TRUE(second.Created());
      if (!unnamed) {
        EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
      }
      EXPECT_TRUE(first.Write("AAAA", 4));
      EXPECT_TRUE(second.Write("bb", 2));
      EXPECT_TRUE(first.Write("AAAA", 4));
      EXPECT_TRUE(second.Write("bbbbbbbbbbbb", 12));
      if (firstCommitsLast) {
        EXPECT_TRUE(second.Commit());
        EXPECT_EQ(files.ReadFile("QLM.DSK"), "bbbbbbbbbbbbbb");
        EXPECT_TRUE(first.Commit());
        EXPECT_EQ(files.ReadFile("QLM.DSK"), "AAAAAAAA");
      } else {
        EXPECT_TRUE(first.Commit());
        EXPECT_EQ(files.ReadFile("QLM.DSK"), "AAAAAAAA");
        EXPECT_TRUE(second.Commit());
        EXPECT_EQ(files.ReadFile("QLM.DSK"), "bbbbbbbbbbbbbb");
      }
      EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"QLM.DSK"}));
    }
  }
}

TEST_F(SafeSaveTest, ANewFileNeverReplacesAnExistingOne) {
  files.WriteFile("taken.save", "someone's");
  std::filesystem::create_symlink(Path("victim"), Path("link.save"));
  // The target's name is free: the new file is made.
  EXPECT_TRUE([&] {
    TSafeSave save(Path("free.save"), TSafeSave::TTarget::newFile);
    return save.Created() && save.Write("rescued", 7) && save.Commit();
  }());
  EXPECT_EQ(files.ReadFile("free.save"), "rescued");
  // A file or a link, even a dangling one, under the name: refused at once.
  for (const char* name : {"taken.save", "link.save"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(TSafeSave(Path(name), TSafeSave::TTarget::newFile).Created());
  }
  EXPECT_EQ(files.ReadFile("taken.save"), "someone's");
  EXPECT_FALSE(files.FileExists("victim"));
  // A file that appears under the name while the new one is written is kept,
  // with hard links and without.
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "with links" : "without links");
    files.failLink = !links;
    files.Delete(Path("late.save"));
    TSafeSave save(Path("late.save"), TSafeSave::TTarget::newFile);
    ASSERT_TRUE(save.Created());
    save.Write("rescued", 7);
    files.WriteFile("late.save", "came first");
    EXPECT_FALSE(save.Commit());
    EXPECT_EQ(files.ReadFile("late.save"), "came first");
    EXPECT_TRUE(Leftovers().empty());
  }
  files.failLink = true;
  EXPECT_TRUE([&] {
    TSafeSave save(Path("no-links.save"), TSafeSave::TTarget::newFile);
    return save.Created() && save.Write("rescued", 7) && save.Commit();
  }());
  EXPECT_EQ(files.ReadFile("no-links.save"), "rescued");
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(files.OpenHandles(), 0u);
}

}  // namespace
