#include "platform/system/safe_save.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "platform/system/path_names.h"
#include "platform/system/services.h"

namespace {

constexpr int kNameAttempts = 16;
// As many symlinks in a row as the kernel itself follows.
constexpr int kMaxLinkHops = 40;

// A short name that is unlikely to be taken: a dot file, so listings of the
// directory hide it, with six random letters and digits. Where the directory
// leaves less room than that below the longest path, the name is shortened to
// fit, down to one random character: the target's own name fits there, and a
// longer temporary name would make a path the file service refuses.
std::string TemporaryNameIn(const std::string& directory, std::minstd_rand& random) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static constexpr std::string_view kPrefix = ".qlm-";
  constexpr size_t kRandomLetters = 6;
  const size_t room = directory.size() < kMaxPathLength ? kMaxPathLength - directory.size() : 0;
  std::string name = directory;
  size_t letters = room;
  if (room >= kPrefix.size() + kRandomLetters) {
    name += kPrefix;
    letters = kRandomLetters;
  } else if (room >= 2) {
    name += '.';
    letters = room - 1;
  }
  for (size_t i = 0; i < letters; ++i) name.push_back(kLetters[random() % (sizeof(kLetters) - 1)]);
  return name;
}

// Copies the file `from` to a new file `to`, for a file system without hard
// links; a partial copy is removed. The copy takes the rights of `from`
// before any byte goes in, so a private file's copy is never readable by others.
bool CopyFile(const std::string& from, const std::string& to) {
  TFileService& files = FileSystem();
  const int in = files.Open(from, TFileMode::readOnly);
  if (in < 0) return false;
  const int out = files.Open(to, TFileMode::createNew);
  bool copied = out >= 0 && files.CopyAccessRightsTo(from, out);
  std::vector<char> chunk(65536);
  while (copied) {
    const int64_t got = files.Read(in, chunk.data(), chunk.size());
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    copied = files.Write(out, chunk.data(), static_cast<uint64_t>(got)) == got;
  }
  files.Close(in);
  if (out >= 0) {
    copied = files.Close(out) && copied;
    if (!copied) files.Delete(to);
  }
  return copied;
}

// The file that `path` names once its symlinks are followed, link by link (a
// relative link is read from the link's own directory); empty for a loop or a
// path too long. A link to a missing file names that file: it is made there,
// as a write through the link would make it.
std::string FollowLinks(std::string path) {
  TFileService& files = FileSystem();
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::string link;
    if (!files.ReadLink(path, link)) return path;
    if (link.empty()) return {};
    if (link.front() != '/') link = SplitPath(path).directory + link;
    if (link.size() > kMaxPathLength) return {};
    path = std::move(link);
  }
  return {};
}

// The temporary files of the saves under way, where a signal handler can
// reach them: a slot's path is complete before it is marked used.
struct TUnfinishedSave {
  volatile sig_atomic_t used = 0;
  char path[kMaxPathLength + 1] = {};
};
TUnfinishedSave unfinishedSaves[8];

int NoteUnfinished(const std::string& path) {
  for (int slot = 0; slot < static_cast<int>(std::size(unfinishedSaves)); ++slot) {
    TUnfinishedSave& save = unfinishedSaves[slot];
    if (save.used) continue;
    const size_t length = std::min(path.size(), kMaxPathLength);
    std::memcpy(save.path, path.data(), length);
    save.path[length] = '\0';
    save.used = 1;
    return slot;
  }
  return -1;
}

void ForgetUnfinished(int slot) {
  if (slot >= 0) unfinishedSaves[slot].used = 0;
}

// Whether a name is taken, by a file or by a link, dangling or not.
bool NameTaken(const std::string& path) {
  TFileService& files = FileSystem();
  std::string link;
  return files.Exists(path) || files.ReadLink(path, link);
}

}  // namespace

void RemoveUnfinishedSaves() {
  for (TUnfinishedSave& save : unfinishedSaves) {
    if (save.used) ::unlink(save.path);
  }
}

TSafeSave::TSafeSave(std::string target, TTarget kind, std::string rightsFrom)
    : targetPath(std::move(target)), targetKind(kind), rightsSource(std::move(rightsFrom)) {
  OpenTemporary();
}

TSafeSave::~TSafeSave() { Discard(); }

bool TSafeSave::OpenTemporary() {
  TFileService& files = FileSystem();
  if (targetPath.empty() || targetPath.size() > kMaxPathLength) return false;
  std::string link;
  if (targetKind != TTarget::replace && files.ReadLink(targetPath, link)) return false;
  targetPath = FollowLinks(targetPath);
  if (targetPath.empty()) return false;
  if (files.Exists(targetPath)) {
    if (targetKind != TTarget::replace) return false;
    // Opening for writing without truncating changes nothing and tells
    // whether an in-place write would have been allowed.
    const int probe = files.Open(targetPath, TFileMode::writeOnly);
    if (probe < 0) return false;
    files.Close(probe);
  }
  if (rightsSource.empty() || !files.Exists(rightsSource)) rightsSource = targetPath;
  const std::string directory = SplitPath(targetPath).directory;
  handle = files.OpenUnnamed(directory);
  unnamed = handle >= 0;
  if (!unnamed && !OpenNamedTemporary(directory)) return false;
  // The new content is no less private than the old while it is written.
  GiveAccessRights();
  return true;
}

bool TSafeSave::OpenNamedTemporary(const std::string& directory) {
  TFileService& files = FileSystem();
  std::minstd_rand random(std::random_device{}());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporaryPath = TemporaryNameIn(directory, random);
    handle = files.Open(temporaryPath, TFileMode::createNew);
    if (handle >= 0) {
      unfinishedSlot = NoteUnfinished(temporaryPath);
      return true;
    }
    // Refused for another reason than the name being taken: another name
    // would fare no better.
    if (!NameTaken(temporaryPath)) break;
  }
  temporaryPath.clear();
  return false;
}

bool TSafeSave::SetAccessRights(uint32_t rights) {
  if (!Created()) return false;
  fixedRights = rights;
  return FileSystem().SetAccessRights(handle, rights);
}

// The rights go to the file opened, never to whatever its name may name by
// now.
void TSafeSave::GiveAccessRights() {
  TFileService& files = FileSystem();
  if (fixedRights >= 0) {
    files.SetAccessRights(handle, static_cast<uint32_t>(fixedRights));
  } else if (files.Exists(rightsSource)) {
    files.CopyAccessRightsTo(rightsSource, handle);
  }
}

bool TSafeSave::Write(const void* bytes, uint64_t count) {
  if (!Created() || failed) return false;
  if (count == 0) return true;
  const int64_t written = FileSystem().Write(handle, bytes, count);
  if (written == static_cast<int64_t>(count)) return true;
  failed = true;
  diskFull = written >= 0;
  return false;
}

bool TSafeSave::Commit(const std::string& backupName) {
  if (!Created() || failed) {
    Discard();
    return false;
  }
  TFileService& files = FileSystem();
  // The new file takes the old one's access rights, not those a newly
  // created file gets (a 0600 or 0755 file stays so); again now, since
  // writing may have cleared a set-user-ID bit given at creation.
  GiveAccessRights();
  const bool synced = files.Sync(handle) && files.GetOpenStamp(handle, savedStamp);
  const bool backup = targetKind == TTarget::replace && !backupName.empty() &&
                      backupName != targetPath && files.Exists(targetPath);
  bool placed = false;
  if (unnamed) {
    // The backup, the name and the rename run where a kill of the program
    // cannot stop them half-way, so that no name of the save's own is left
    // behind. The file is named through its handle, so it closes only once
    // it is in place; a failed close cannot undo what is forced and placed.
    // A new file with no backup is one link, which a kill cannot leave half
    // done, so it needs no process of its own.
    if (synced && !backup && targetKind != TTarget::replace) {
      placed = PlaceUnnamed();
    } else if (synced) {
      placed = files.RunUninterrupted([this, &backupName, backup] {
        if (backup) KeepBackup(backupName);
        return PlaceUnnamed();
      });
    }
    files.Close(handle);
    handle = -1;
  } else {
    const bool closed = files.Close(handle);
    handle = -1;
    if (synced && closed) {
      if (backup) KeepBackup(backupName);
      placed = PutInPlace();
    }
  }
  if (!placed) {
    Discard();
    return false;
  }
  ForgetTemporary();
  // Only now is the new name itself on the disk. Whether the directory can
  // be forced or not, the target already holds the new content, so the save
  // is not reported as failed.
  files.SyncDirectory(SplitPath(targetPath).directory);
  return true;
}

// A new file takes the target's name itself, which fails rather than
// replace a file that has appeared under it; any other gets a temporary
// name, renamed over the target at once. No temporary name is left.
bool TSafeSave::PlaceUnnamed() {
  TFileService& files = FileSystem();
  if (targetKind != TTarget::replace) return files.LinkOpen(handle, targetPath);
  if (!NameUnnamed()) return false;
  const bool placed = files.Rename(temporaryPath, targetPath);
  if (!placed) files.Delete(temporaryPath);
  ForgetTemporary();
  return placed;
}

bool TSafeSave::NameUnnamed() {
  TFileService& files = FileSystem();
  const std::string directory = SplitPath(targetPath).directory;
  std::minstd_rand random(std::random_device{}());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryNameIn(directory, random);
    if (files.LinkOpen(handle, name)) {
      temporaryPath = name;
      unfinishedSlot = NoteUnfinished(temporaryPath);
      return true;
    }
    if (!NameTaken(name)) break;
  }
  return false;
}

// Moves the complete temporary file to the target's name. A new file is
// given its name as a second link, which fails rather than replace a file
// that has appeared under it; without links, it is moved there only while
// that name is free.
bool TSafeSave::PutInPlace() {
  TFileService& files = FileSystem();
  bool placed;
  if (targetKind == TTarget::replace) {
    placed = files.Rename(temporaryPath, targetPath);
  } else if (files.Link(temporaryPath, targetPath)) {
    files.Delete(temporaryPath);
    return true;
  } else {
    placed = !files.Exists(targetPath) && files.Rename(temporaryPath, targetPath);
  }
  if (!placed) files.Delete(temporaryPath);
  return placed;
}

// The present target gets a second name beside the backup (a copy where the
// file system has no such links), which is then renamed over the backup: the
// older backup stays until the newer one takes its place in one step, and
// the target's own name is never without content.
void TSafeSave::KeepBackup(const std::string& backupName) {
  TFileService& files = FileSystem();
  const std::string directory = SplitPath(backupName).directory;
  std::minstd_rand random(std::random_device{}());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string aside = TemporaryNameIn(directory, random);
    if (files.Link(targetPath, aside) || CopyFile(targetPath, aside)) {
      const int slot = NoteUnfinished(aside);
      if (!files.Rename(aside, backupName)) files.Delete(aside);
      ForgetUnfinished(slot);
      return;
    }
    if (!NameTaken(aside)) return;
  }
}

void TSafeSave::Discard() {
  TFileService& files = FileSystem();
  if (handle >= 0) {
    files.Close(handle);
    handle = -1;
  }
  if (!temporaryPath.empty()) {
    files.Delete(temporaryPath);
    ForgetTemporary();
  }
}

void TSafeSave::ForgetTemporary() {
  ForgetUnfinished(unfinishedSlot);
  unfinishedSlot = -1;
  temporaryPath.clear();
}
