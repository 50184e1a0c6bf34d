#include "platform/system/file_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/system/path_names.h"

namespace {

// A path the system may hand to the kernel: not empty, not over the platform's
// length, and without a NUL byte, which would make the kernel see a shorter
// path that names another file.
bool IsUsablePath(const std::string& path) {
  if (path.empty() || path.size() > kMaxPathLength || path.find('\0') != std::string::npos) {
    errno = path.empty() ? ENOENT : ENAMETOOLONG;
    return false;
  }
  return true;
}

int OpenFlagsFor(TFileMode mode) {
  // clang-format off
  switch (mode) {
    case TFileMode::readOnly: return O_RDONLY;
    case TFileMode::readWrite: return O_RDWR;
    case TFileMode::writeOnly: return O_WRONLY;
    case TFileMode::create: return O_RDWR | O_CREAT | O_TRUNC;
    case TFileMode::createNew: return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  }
  // clang-format on
  return O_RDONLY;
}

// Errors that mean the disk (or the user's share of it) is full.
bool IsOutOfSpace(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

bool StatPath(const std::string& path, struct stat& info) {
  if (!IsUsablePath(path)) return false;
  return ::stat(path.c_str(), &info) == 0;
}

void FillEntry(TDirEntry& entry, const struct stat& info) {
  entry.isDirectory = S_ISDIR(info.st_mode);
  entry.size = entry.isDirectory ? 0 : static_cast<uint64_t>(info.st_size);
  entry.modified = static_cast<int64_t>(info.st_mtime);
}

void FillStamp(TFileStamp& stamp, const struct stat& info) {
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
}

std::string LastComponent(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  return slash == std::string::npos || trimmed == "/" ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace

// Opens a regular file. Directories, devices and pipes are refused: they cannot
// be loaded or saved as text, and opening a pipe would wait for a writer.
int TPosixFileService::Open(const std::string& path, TFileMode mode) {
  if (!IsUsablePath(path)) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), OpenFlagsFor(mode) | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info;
  const bool examined = ::fstat(fd, &info) == 0;
  if (!examined || !S_ISREG(info.st_mode)) {
    const int error = !examined ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// Linux makes such a file with O_TMPFILE where the file system has them
// (ext4, tmpfs, xfs, btrfs); it is named later through /proc/self/fd, so
// without /proc there is none to make.
int TPosixFileService::OpenUnnamed(const std::string& directory) {
#ifdef O_TMPFILE
  const std::string where = directory.empty() ? "." : directory;
  if (!IsUsablePath(where) || !IsDirectory("/proc/self/fd")) return -1;
  int fd;
  do {
    fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
#else
  (void)directory;
  return -1;
#endif
}

bool TPosixFileService::LinkOpen(int handle, const std::string& path) {
  if (handle < 0 || !IsUsablePath(path)) return false;
  const std::string open = "/proc/self/fd/" + std::to_string(handle);
  return ::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The steps run in a process of their own, which a kill of the program does
// not reach, with every signal blocked; where no process can be made they
// run here.
bool TPosixFileService::RunUninterrupted(const std::function<bool()>& steps) {
  sigset_t all, previous;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(steps() ? 0 : 1);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (child < 0) return steps();
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int64_t TPosixFileService::Read(int handle, void* buffer, uint64_t count) {
  auto* out = static_cast<char*>(buffer);
  uint64_t done = 0;
  while (done < count) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count - done, SSIZE_MAX));
    const ssize_t n = ::read(handle, out + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(done);
}

// Writes everything it can. Running out of space gives a short count (the disk
// is full); any other failure is -1, even after some bytes went out.
int64_t TPosixFileService::Write(int handle, const void* buffer, uint64_t count) {
  const auto* in = static_cast<const char*>(buffer);
  uint64_t done = 0;
  while (done < count) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count - done, SSIZE_MAX));
    const ssize_t n = ::write(handle, in + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (IsOutOfSpace(errno)) break;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool TPosixFileService::Seek(int handle, uint64_t position) {
  if (position > static_cast<uint64_t>(INT64_MAX)) return false;
  return ::lseek(handle, static_cast<off_t>(position), SEEK_SET) >= 0;
}

int64_t TPosixFileService::Size(int handle) {
  struct stat info;
  if (::fstat(handle, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool TPosixFileService::Truncate(int handle, uint64_t size) {
  if (size > static_cast<uint64_t>(INT64_MAX)) return false;
  int result;
  do {
    result = ::ftruncate(handle, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool TPosixFileService::Sync(int handle) {
  int result;
  do {
    result = ::fsync(handle);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// A close interrupted by a signal has still released the descriptor, so it is
// not repeated (a retry could close a descriptor opened meanwhile).
bool TPosixFileService::Close(int handle) {
  if (handle < 0) return false;
  return ::close(handle) == 0 || errno == EINTR;
}

bool TPosixFileService::Delete(const std::string& path) {
  return IsUsablePath(path) && ::unlink(path.c_str()) == 0;
}

bool TPosixFileService::Rename(const std::string& from, const std::string& to) {
  return IsUsablePath(from) && IsUsablePath(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool TPosixFileService::Link(const std::string& from, const std::string& to) {
  return IsUsablePath(from) && IsUsablePath(to) && ::link(from.c_str(), to.c_str()) == 0;
}

// An owner or group that cannot be kept (only root may give a file away)
// leaves the file the user's; a group's rights then go with the group, so a
// file shared with one group is never opened to another.
bool TPosixFileService::CopyAccessRightsTo(const std::string& from, int handle) {
  struct stat wanted, present;
  if (!StatPath(from, wanted) || ::fstat(handle, &present) != 0) return false;
  if (present.st_uid != wanted.st_uid || present.st_gid != wanted.st_gid) {
    if (::fchown(handle, wanted.st_uid, wanted.st_gid) != 0) {
      // Not root: the group alone, which a member of it may give.
      [[maybe_unused]] const int kept = ::fchown(handle, static_cast<uid_t>(-1), wanted.st_gid);
    }
    if (::fstat(handle, &present) != 0) return false;
  }
  mode_t mode = wanted.st_mode & 07777;
  if (present.st_gid != wanted.st_gid) mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
  if (present.st_uid != wanted.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  return ::fchmod(handle, mode) == 0;
}

bool TPosixFileService::SetAccessRights(int handle, uint32_t rights) {
  return ::fchmod(handle, static_cast<mode_t>(rights & 07777)) == 0;
}

bool TPosixFileService::SyncDirectory(const std::string& path) {
  const std::string directory = path.empty() ? "." : path;
  if (!IsUsablePath(directory)) return false;
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  // Some file systems cannot force a directory and say so; there is nothing
  // more to do for them.
  const bool forced = result == 0 || errno == EINVAL || errno == EROFS;
  ::close(fd);
  return forced;
}

// The process's file-creation mask may take rights away from a new
// directory; it never adds any, so a 0700 directory is at most 0700.
bool TPosixFileService::MakeDirectory(const std::string& path, uint32_t rights) {
  return IsUsablePath(path) && ::mkdir(path.c_str(), static_cast<mode_t>(rights & 07777)) == 0;
}

bool TPosixFileService::ReadLink(const std::string& path, std::string& target) {
  if (!IsUsablePath(path)) return false;
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0 || static_cast<size_t>(length) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<size_t>(length));
  return true;
}

bool TPosixFileService::Exists(const std::string& path) {
  struct stat info;
  return StatPath(path, info);
}

bool TPosixFileService::IsDirectory(const std::string& path) {
  struct stat info;
  return StatPath(path, info) && S_ISDIR(info.st_mode);
}

std::string TPosixFileService::CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    if (errno != ERANGE || buffer.size() > (size_t{1} << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool TPosixFileService::ChangeDirectory(const std::string& path) {
  return IsUsablePath(path) && ::chdir(path.c_str()) == 0;
}

// Lists a directory sorted by name. An entry whose target cannot be examined
// (a dangling link) is listed as a plain file of size 0.
bool TPosixFileService::ListDirectory(const std::string& path, std::vector<TDirEntry>& entries) {
  entries.clear();
  if (!IsUsablePath(path)) return false;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return false;
  const std::string prefix = path.back() == '/' ? path : path + "/";
  while (dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    TDirEntry entry;
    entry.name = name;
    struct stat info;
    const std::string full = prefix + name;
    if (full.size() <= kMaxPathLength && ::stat(full.c_str(), &info) == 0) {
      FillEntry(entry, info);
    } else {
      // Too long a path to look at, or gone meanwhile: no size or time to show.
      entry.isDirectory = item->d_type == DT_DIR;
      entry.detailsKnown = false;
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const TDirEntry& a, const TDirEntry& b) { return a.name < b.name; });
  return true;
}

bool TPosixFileService::GetInfo(const std::string& path, TDirEntry& info) {
  struct stat status;
  if (!StatPath(path, status)) return false;
  info = TDirEntry{};
  info.name = LastComponent(path);
  FillEntry(info, status);
  return true;
}

bool TPosixFileService::GetStamp(const std::string& path, TFileStamp& stamp) {
  struct stat info;
  if (!StatPath(path, info)) return false;
  FillStamp(stamp, info);
  return true;
}

bool TPosixFileService::GetOpenStamp(int handle, TFileStamp& stamp) {
  struct stat info;
  if (::fstat(handle, &info) != 0) return false;
  FillStamp(stamp, info);
  return true;
}
