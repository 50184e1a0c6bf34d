#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How a file is opened through the file service.
enum class TFileMode : uint8_t {
  readOnly,   // an existing file, for reading
  readWrite,  // an existing file, for reading and writing
  writeOnly,  // an existing file, for writing
  create,     // create the file, or empty an existing one
  createNew,  // create a file that must not exist yet, never through a symlink
};

// One entry of a directory listing.
struct TDirEntry {
  std::string name;
  bool isDirectory = false;
  uint64_t size = 0;
  int64_t modified = 0;      // seconds since the epoch
  bool detailsKnown = true;  // false when size and time could not be read
};

// What tells one version of a file from another: its size, its modification
// time to the nanosecond where the file system keeps one, and which file it
// is (a file put in a name's place by a rename is another file).
struct TFileStamp {
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const TFileStamp&) const = default;
};

// Every file operation of the platform goes through this service, so that tests
// can point it at a temporary directory or make it fail on purpose.
// Handles are small non-negative integers; -1 means failure.
class TFileService {
 public:
  virtual ~TFileService() = default;
  virtual int Open(const std::string& path, TFileMode mode) = 0;
  // Opens a new file without a name in `directory` (empty: the current one),
  // for reading and writing; -1 where the file system has no such files.
  // Nothing of it is left on the disk unless it is given a name.
  virtual int OpenUnnamed(const std::string& directory) = 0;
  // Gives the open unnamed file `handle` the name `path` in its directory;
  // false when `path` exists.
  virtual bool LinkOpen(int handle, const std::string& path) = 0;
  // Runs `steps` (a few renames) so that they are done whole even when the
  // program is killed meanwhile; tells whether they succeeded. They change
  // files only: what they change in memory may not be seen afterwards.
  virtual bool RunUninterrupted(const std::function<bool()>& steps) = 0;
  // Bytes read (0 at the end of the file), or -1 on an error.
  virtual int64_t Read(int handle, void* buffer, uint64_t count) = 0;
  // Bytes written, or -1 on an error (a short count means the disk is full).
  virtual int64_t Write(int handle, const void* buffer, uint64_t count) = 0;
  virtual bool Seek(int handle, uint64_t position) = 0;
  virtual int64_t Size(int handle) = 0;
  virtual bool Truncate(int handle, uint64_t size) = 0;
  // Forces written data to the disk.
  virtual bool Sync(int handle) = 0;
  virtual bool Close(int handle) = 0;
  virtual bool Delete(const std::string& path) = 0;
  // Moves `from` to the name `to`, replacing a file of that name.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Gives the existing file `from` the second name `to` (a hard link); false
  // when `to` exists or the file system has no such links.
  virtual bool Link(const std::string& from, const std::string& to) = 0;
  // Gives the open file `handle` the access rights of the existing file
  // `from`, and its owner and group where the user may; the rights of a group
  // the file could not be given go. Works on the file opened, whatever its
  // name meanwhile names.
  virtual bool CopyAccessRightsTo(const std::string& from, int handle) = 0;
  // Gives the open file `handle` exactly the access rights `rights` (0600:
  // only its owner may read and write it).
  virtual bool SetAccessRights(int handle, uint32_t rights) = 0;
  // Forces the entries of a directory (a rename into it) to the disk; true
  // where the file system has nothing to force.
  virtual bool SyncDirectory(const std::string& path) = 0;
  // Makes the directory `path` with the access rights `rights` (0700: only
  // its owner may enter it); its parent must exist. False when it cannot be
  // made or a file of that name exists.
  virtual bool MakeDirectory(const std::string& path, uint32_t rights) = 0;
  // The text a symlink holds, as written in it; false when `path` is no
  // symlink.
  virtual bool ReadLink(const std::string& path, std::string& target) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  virtual std::string CurrentDirectory() = 0;
  virtual bool ChangeDirectory(const std::string& path) = 0;
  // The entries of a directory, "." and ".." left out; false when unreadable.
  virtual bool ListDirectory(const std::string& path, std::vector<TDirEntry>& entries) = 0;
  virtual bool GetInfo(const std::string& path, TDirEntry& info) = 0;
  // The stamp of the file `path` names, its symlinks followed; false when
  // there is none.
  virtual bool GetStamp(const std::string& path, TFileStamp& stamp) = 0;
  // The stamp of the open file `handle`.
  virtual bool GetOpenStamp(int handle, TFileStamp& stamp) = 0;
};

// The file service over the POSIX calls.
class TPosixFileService : public TFileService {
 public:
  int Open(const std::string& path, TFileMode mode) override;
  int OpenUnnamed(const std::string& directory) override;
  bool LinkOpen(int handle, const std::string& path) override;
  bool RunUninterrupted(const std::function<bool()>& steps) override;
  int64_t Read(int handle, void* buffer, uint64_t count) override;
  int64_t Write(int handle, const void* buffer, uint64_t count) override;
  bool Seek(int handle, uint64_t position) override;
  int64_t Size(int handle) override;
  bool Truncate(int handle, uint64_t size) override;
  bool Sync(int handle) override;
  bool Close(int handle) override;
  bool Delete(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Link(const std::string& from, const std::string& to) override;
  bool CopyAccessRightsTo(const std::string& from, int handle) override;
  bool SetAccessRights(int handle, uint32_t rights) override;
  bool SyncDirectory(const std::string& path) override;
  bool MakeDirectory(const std::string& path, uint32_t rights) override;
  bool ReadLink(const std::string& path, std::string& target) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  std::string CurrentDirectory() override;
  bool ChangeDirectory(const std::string& path) override;
  bool ListDirectory(const std::string& path, std::vector<TDirEntry>& entries) override;
  bool GetInfo(const std::string& path, TDirEntry& info) override;
  bool GetStamp(const std::string& path, TFileStamp& stamp) override;
  bool GetOpenStamp(int handle, TFileStamp& stamp) override;
};
