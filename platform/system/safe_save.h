#pragma once
#include <cstdint>
#include <string>

#include "platform/system/file_service.h"

// Saves a file without putting what it holds at risk. The new content goes to
// a temporary file in the target's directory: one without a name where the
// file system has such files, otherwise one with a name of its own, created
// exclusively and never through a symlink. It is given the target's access
// rights on the open file before anything is written; only once it is
// complete and forced to the disk is it named (an unnamed one) and renamed
// over the target, and the directory forced after it, so the target's name
// always holds either the old or the new content, whole. A save that is not
// committed leaves no temporary file, and one killed outright leaves none
// where the file was unnamed. Of two saves of one file at once, the last to
// commit wins, whole.
//
// A target that is a symlink is saved through it: the link stays, and the
// file it names is replaced in that file's own directory.
class TSafeSave {
 public:
  enum class TTarget : uint8_t {
    replace,  // the target is replaced, or made when there is none
    newFile,  // the target must not exist: an existing file is never replaced
  };

  // The new file takes the access rights of the file it replaces, or those
  // of `rightsFrom` when that names an existing file (a copy of a file made
  // under another name is no less private than the file).
  explicit TSafeSave(std::string target, TTarget kind = TTarget::replace,
                     std::string rightsFrom = {});
  ~TSafeSave();
  TSafeSave(const TSafeSave&) = delete;
  TSafeSave& operator=(const TSafeSave&) = delete;

  // Whether the temporary file could be made. An existing target that may
  // not be written (its own permission bits, a directory, a device) is not
  // replaced, so it counts as not made; so does any existing target of a
  // new file, and a symlink that loops or names a path too long.
  bool Created() const { return handle >= 0; }
  // Gives the new file exactly `rights` (0600: only its owner may read it)
  // in place of the rights it would take from another file; called before
  // the first write, so no byte is ever readable by more than that.
  bool SetAccessRights(uint32_t rights);
  // Appends bytes; false on an error or a short write (a full disk). After a
  // failure every later write fails too.
  bool Write(const void* bytes, uint64_t count);
  // Whether the failed write was a short one: the disk is full.
  bool DiskFull() const { return diskFull; }
  // Puts the new content in place. With a `backupName`, the target's present
  // content is kept under that name first: it gets a second name beside the
  // backup, which is then renamed over the older backup, so that one is never
  // gone before the new one is in its place. A backup that cannot be made is
  // skipped. False (and the target
  // untouched) when any write failed or a step of putting it in place fails;
  // for a new file, also when a file of its name has appeared meanwhile.
  bool Commit(const std::string& backupName = {});
  // Drops the temporary file; the target stays as it was.
  void Discard();

  // The stamp of the file that the last successful Commit put in place.
  const TFileStamp& SavedStamp() const { return savedStamp; }

  // Test seam: the temporary file's name while it has one; empty while the
  // new content is in a file without a name.
  const std::string& TemporaryPath() const { return temporaryPath; }

 private:
  bool OpenTemporary();
  bool OpenNamedTemporary(const std::string& directory);
  void GiveAccessRights();
  // Puts the complete unnamed file in the target's place.
  bool PlaceUnnamed();
  // Gives the unnamed file a temporary name of its own beside the target.
  bool NameUnnamed();
  // Clears the temporary file's name once no file of that name is left.
  void ForgetTemporary();
  bool PutInPlace();
  void KeepBackup(const std::string& backupName);

  std::string targetPath;
  TTarget targetKind;
  std::string rightsSource;
  std::string temporaryPath;
  int64_t fixedRights = -1;
  int handle = -1;
  int unfinishedSlot = -1;
  TFileStamp savedStamp;
  bool unnamed = false;
  bool failed = false;
  bool diskFull = false;
};

// Deletes the temporary files of the saves under way. For the signal handlers
// that end the program, so that a save cut short leaves nothing behind; safe
// in a signal handler.
void RemoveUnfinishedSaves();
