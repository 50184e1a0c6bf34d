#pragma once
// A file service for tests: real files, in a temporary directory of its own
// that it removes again, with switches that make operations fail on purpose.
// Header-only, so that every layer's tests can use it whatever they link.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/system/file_service.h"

class TFakeFileService : public TFileService {
 public:
  TFakeFileService() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmar-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
    currentDirectory = root;
  }
  ~TFakeFileService() override {
    for (int handle : openHandles) realFiles.Close(handle);
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  TFakeFileService(const TFakeFileService&) = delete;
  TFakeFileService& operator=(const TFakeFileService&) = delete;

  // Failure switches.
  bool refuseOpen = false;    // opening an existing file fails (no permission)
  bool refuseCreate = false;  // creating a file or a directory fails
  bool failRead = false;      // reads fail as a system error
  bool failWrite = false;     // writes fail as a system error
  bool failSync = false;
  bool failClose = false;
  bool failRename = false;
  bool failDelete = false;
  bool failLink = false;       // the file system has no hard links
  bool refuseUnnamed = false;  // the file system has no files without a name
  bool failSyncDirectory = false;
  // Bytes the disk still takes; a write beyond it is short. -1: no limit.
  int64_t diskSpace = -1;
  // Directories, as full paths without a trailing "/", in which no file may
  // be created or named (shut to the user, or on a full disk).
  std::vector<std::string> refusedDirectories;
  // Run with the full path just before and just after a file is created
  // exclusively (the latter only when it was; the former also before a file
  // is given another name by a link), to change the directory under the
  // caller's feet.
  std::function<void(const std::string&)> beforeCreateNew;
  std::function<void(const std::string&)> afterCreateNew;

  // The temporary directory, which is also the starting current directory.
  const std::string& Root() const { return root; }
  // The full path of `name` in the temporary directory.
  std::string PathOf(const std::string& name) const { return root + "/" + name; }
  // Files opened and not yet closed.
  size_t OpenHandles() const { return openHandles.size(); }

  // Each directory forced to the disk, with the names it held at that moment.
  struct TDirectorySync {
    std::string directory;
    std::vector<std::string> names;
  };
  std::vector<TDirectorySync> directorySyncs;

  // Direct access to the temporary directory, past the failure switches.
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream out(Map(name), std::ios::binary | std::ios::trunc);
    out << content;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Map(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool FileExists(const std::string& name) const { return std::filesystem::exists(Map(name)); }
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  int Open(const std::string& path, TFileMode mode) override {
    const bool creates = mode == TFileMode::create || mode == TFileMode::createNew;
    if (creates ? refuseCreate || InRefusedDirectory(path) : refuseOpen) return -1;
    if (mode == TFileMode::createNew && beforeCreateNew) beforeCreateNew(Map(path));
    const int handle = realFiles.Open(Map(path), mode);
    if (handle >= 0) openHandles.insert(handle);
    if (handle >= 0 && mode == TFileMode::createNew && afterCreateNew) afterCreateNew(Map(path));
    return handle;
  }
  int OpenUnnamed(const std::string& directory) override {
    const std::string where = directory.empty() ? currentDirectory : Map(directory);
    if (refuseUnnamed || refuseCreate || IsRefused(where)) return -1;
    const int handle = realFiles.OpenUnnamed(where);
    if (handle >= 0) openHandles.insert(handle);
    return handle;
  }
  bool LinkOpen(int handle, const std::string& path) override {
    if (InRefusedDirectory(path)) return false;
    if (beforeCreateNew) beforeCreateNew(Map(path));
    return realFiles.LinkOpen(handle, Map(path));
  }
  // Runs the steps here, so that what they do stays in sight of the test.
  bool RunUninterrupted(const std::function<bool()>& steps) override { return steps(); }
  int64_t Read(int handle, void* buffer, uint64_t count) override {
    if (failRead) return -1;
    return realFiles.Read(handle, buffer, count);
  }
  int64_t Write(int handle, const void* buffer, uint64_t count) override {
    if (failWrite) return -1;
    if (diskSpace >= 0 && count > static_cast<uint64_t>(diskSpace))
      count = static_cast<uint64_t>(diskSpace);
    const int64_t written = realFiles.Write(handle, buffer, count);
    if (diskSpace >= 0 && written > 0) diskSpace -= written;
    return written;
  }
  bool Seek(int handle, uint64_t position) override { return realFiles.Seek(handle, position); }
  int64_t Size(int handle) override { return realFiles.Size(handle); }
  bool Truncate(int handle, uint64_t size) override { return realFiles.Truncate(handle, size); }
  bool Sync(int handle) override { return !failSync && realFiles.Sync(handle); }
  bool Close(int handle) override {
    openHandles.erase(handle);
    const bool closed = realFiles.Close(handle);
    return closed && !failClose;
  }
  bool Delete(const std::string& path) override {
    return !failDelete && realFiles.Delete(Map(path));
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return !failRename && realFiles.Rename(Map(from), Map(to));
  }
  bool Link(const std::string& from, const std::string& to) override {
    if (failLink || InRefusedDirectory(to)) return false;
    if (beforeCreateNew) beforeCreateNew(Map(to));
    return realFiles.Link(Map(from), Map(to));
  }
  bool CopyAccessRightsTo(const std::string& from, int handle) override {
    return realFiles.CopyAccessRightsTo(Map(from), handle);
  }
  bool SetAccessRights(int handle, uint32_t rights) override {
    return realFiles.SetAccessRights(handle, rights);
  }
  bool MakeDirectory(const std::string& path, uint32_t rights) override {
    return !refuseCreate && realFiles.MakeDirectory(Map(path), rights);
  }
  bool SyncDirectory(const std::string& path) override {
    const std::string directory = Map(path.empty() ? "." : path);
    TDirectorySync sync{directory, {}};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
      sync.names.push_back(entry.path().filename().string());
    std::sort(sync.names.begin(), sync.names.end());
    directorySyncs.push_back(std::move(sync));
    return !failSyncDirectory && realFiles.SyncDirectory(directory);
  }
  bool ReadLink(const std::string& path, std::string& target) override {
    return realFiles.ReadLink(Map(path), target);
  }
  bool Exists(const std::string& path) override { return realFiles.Exists(Map(path)); }
  bool IsDirectory(const std::string& path) override { return realFiles.IsDirectory(Map(path)); }
  std::string CurrentDirectory() override { return currentDirectory; }
  bool ChangeDirectory(const std::string& path) override {
    const std::string target = Map(path);
    if (!realFiles.IsDirectory(target)) return false;
    currentDirectory = target;
    return true;
  }
  bool ListDirectory(const std::string& path, std::vector<TDirEntry>& entries) override {
    return realFiles.ListDirectory(Map(path), entries);
  }
  bool GetInfo(const std::string& path, TDirEntry& info) override {
    return realFiles.GetInfo(Map(path), info);
  }
  bool GetStamp(const std::string& path, TFileStamp& stamp) override {
    return realFiles.GetStamp(Map(path), stamp);
  }
  bool GetOpenStamp(int handle, TFileStamp& stamp) override {
    return realFiles.GetOpenStamp(handle, stamp);
  }

 private:
  // A relative path is taken from the fake's current directory; the result is
  // checked again by the real service, so an over-long path is still refused.
  std::string Map(const std::string& path) const {
    if (!path.empty() && path.front() == '/') return path;
    if (path.empty()) return path;
    return currentDirectory + "/" + path;
  }

  bool IsRefused(std::string directory) const {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return std::find(refusedDirectories.begin(), refusedDirectories.end(), directory) !=
           refusedDirectories.end();
  }
  bool InRefusedDirectory(const std::string& path) const {
    const std::string full = Map(path);
    return IsRefused(full.substr(0, full.rfind('/') + 1));
  }

  TPosixFileService realFiles;
  std::string root;
  std::string currentDirectory;
  std::set<int> openHandles;
};
