#pragma once
#include <cstdint>
#include <string>

// Saves a file without putting what it holds at risk. The new content goes to
// a temporary file with a name of its own in the target's directory, created
// exclusively and never through a symlink; only once it is complete and
// forced to the disk is it given the target's access rights and renamed over
// the target, so the target's name always holds either the old or the new
// content, whole. A save that is not committed leaves no temporary file.
class TSafeSave {
 public:
  explicit TSafeSave(std::string target);
  ~TSafeSave();
  TSafeSave(const TSafeSave&) = delete;
  TSafeSave& operator=(const TSafeSave&) = delete;

  // Whether the temporary file could be made. An existing target that may
  // not be written (its own permission bits, a directory, a device) is not
  // replaced, so it counts as not made.
  bool Created() const { return handle_ >= 0; }
  // Appends bytes; false on an error or a short write (a full disk). After a
  // failure every later write fails too.
  bool Write(const void* bytes, uint64_t count);
  // Whether the failed write was a short one: the disk is full.
  bool DiskFull() const { return diskFull_; }
  // Puts the new content in place. With a `backupName`, the target's present
  // content is kept under that name first, replacing an older file of that
  // name; a backup that cannot be made is skipped. False (and the target
  // untouched) when any write failed or a step of putting it in place fails.
  bool Commit(const std::string& backupName = {});
  // Drops the temporary file; the target stays as it was.
  void Discard();

  const std::string& TemporaryPath() const { return temporary_; }

 private:
  bool OpenTemporary();
  void KeepBackup(const std::string& backupName);

  std::string target_;
  std::string temporary_;
  int handle_ = -1;
  bool failed_ = false;
  bool diskFull_ = false;
};
