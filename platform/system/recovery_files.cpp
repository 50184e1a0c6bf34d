#include "platform/system/recovery_files.h"

#include <string_view>

#include "platform/system/path_names.h"
#include "platform/system/safe_save.h"
#include "platform/system/services.h"

namespace {

// The first bytes of every recovery file, and the layout it follows:
//   magic "QLMRECOV", version (1 byte);
//   writer: process id (4), start time (8), boot id (length byte, bytes);
//   written: year (2), month, day, hour, minute, second (1 each);
//   file name (2-byte length, bytes; empty for an untitled text);
//   line-break kind, character-set kind (1 each);
//   text length (4), the text's bytes, and nothing after them.
// Numbers are little-endian.
constexpr std::string_view kMagic = "QLMRECOV";
constexpr uint8_t kVersion = 1;
// Longer than any text the editor holds; a file beyond it is no recovery file.
constexpr uint64_t kLongestFile = 64u << 20;
constexpr size_t kLongestStem = 48;
constexpr std::string_view kExtension = ".recover";
constexpr uint32_t kNameAttempts = 64;

void PutNumber(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads the fields of a recovery file in order; once a read runs past the
// end, every later one fails too.
class TFieldReader {
 public:
  explicit TFieldReader(std::string_view bytes) : rest(bytes) {}

  uint64_t Number(int bytes) {
    if (!Take(static_cast<size_t>(bytes))) return 0;
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = (value << 8) | static_cast<uint8_t>(taken[static_cast<size_t>(i)]);
    return value;
  }
  std::string Bytes(size_t count) { return Take(count) ? std::string(taken) : std::string(); }
  bool Good() const { return good; }
  bool AtEnd() const { return rest.empty(); }

 private:
  bool Take(size_t count) {
    if (!good || count > rest.size()) {
      good = false;
      return false;
    }
    taken = rest.substr(0, count);
    rest.remove_prefix(count);
    return true;
  }

  std::string_view rest;
  std::string_view taken;
  bool good = true;
};

std::string Encode(const TProcessStamp& writer, const TDateTime& now, const TRecoveryText& text) {
  std::string out(kMagic);
  out.reserve(out.size() + 64 + text.fileName.size() + text.bytes.size());
  PutNumber(out, kVersion, 1);
  PutNumber(out, static_cast<uint32_t>(writer.pid), 4);
  PutNumber(out, writer.startTime, 8);
  const std::string bootId = writer.bootId.substr(0, 255);
  PutNumber(out, bootId.size(), 1);
  out += bootId;
  PutNumber(out, static_cast<uint16_t>(now.year), 2);
  for (uint8_t part : {now.month, now.day, now.hour, now.minute, now.second})
    PutNumber(out, part, 1);
  PutNumber(out, text.fileName.size(), 2);
  out += text.fileName;
  PutNumber(out, text.lineBreaks, 1);
  PutNumber(out, text.charSet, 1);
  PutNumber(out, text.bytes.size(), 4);
  out += text.bytes;
  return out;
}

bool Decode(std::string_view bytes, TRecoveryFile& file) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return false;
  TFieldReader in(bytes.substr(kMagic.size()));
  if (in.Number(1) != kVersion) return false;
  file.writer.pid = static_cast<int32_t>(in.Number(4));
  file.writer.startTime = in.Number(8);
  file.writer.bootId = in.Bytes(in.Number(1));
  TDateTime& when = file.written;
  when = TDateTime{};
  when.year = static_cast<int16_t>(in.Number(2));
  when.month = static_cast<uint8_t>(in.Number(1));
  when.day = static_cast<uint8_t>(in.Number(1));
  when.hour = static_cast<uint8_t>(in.Number(1));
  when.minute = static_cast<uint8_t>(in.Number(1));
  when.second = static_cast<uint8_t>(in.Number(1));
  file.text.fileName = in.Bytes(in.Number(2));
  file.text.lineBreaks = static_cast<uint8_t>(in.Number(1));
  file.text.charSet = static_cast<uint8_t>(in.Number(1));
  file.text.bytes = in.Bytes(in.Number(4));
  const bool dateSound = when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= 31 &&
                         when.hour < 24 && when.minute < 60 && when.second < 61;
  return in.Good() && in.AtEnd() && dateSound && file.text.fileName.size() <= kMaxPathLength;
}

// The name of a text's recovery file: its file's name, with bytes that would
// be awkward in a name made "_" (a leading dot too, so that it is not hidden
// and never looks like the safe save's temporary files), then the writer's
// process id and a number the program counts up.
std::string NameFor(const std::string& fileName, int32_t pid, uint32_t serial) {
  std::string stem = fileName.empty() ? "untitled" : SplitPath(fileName).name;
  if (!fileName.empty()) stem += SplitPath(fileName).extension;
  if (stem.size() > kLongestStem) stem.resize(kLongestStem);
  for (char& c : stem) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '+' || c == '_';
    if (!plain) c = '_';
  }
  if (stem.empty() || stem.front() == '.') stem.insert(stem.begin(), '_');
  return stem + "-" + std::to_string(pid) + "-" + std::to_string(serial) + std::string(kExtension);
}

// Writes `content` as the file `path` through the safe save, only its owner
// let in.
bool SaveWhole(const std::string& path, const std::string& content, TSafeSave::TTarget kind,
               bool& nameTaken) {
  nameTaken = false;
  TSafeSave save(path, kind);
  if (!save.Created()) {
    nameTaken = kind == TSafeSave::TTarget::newFile && FileSystem().Exists(path);
    return false;
  }
  const bool saved = save.SetAccessRights(TRecoveryFiles::kFileRights) &&
                     save.Write(content.data(), content.size()) && save.Commit();
  if (!saved) {
    save.Discard();
    nameTaken = kind == TSafeSave::TTarget::newFile && FileSystem().Exists(path);
  }
  return saved;
}

bool IsFullPath(const char* path) { return path && path[0] == '/'; }

}  // namespace

TRecoveryFiles::TRecoveryFiles(std::string dir, TProcessTable& table)
    : directory(std::move(dir)), processes(table) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
}

std::string TRecoveryFiles::DirectoryFor(const char* stateHome, const char* home) {
  std::string base;
  if (IsFullPath(stateHome)) {
    base = stateHome;
  } else if (IsFullPath(home)) {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  const std::string expanded = ExpandPath(base + "/quillmar/recover/", "/");
  if (expanded.empty()) return {};
  return expanded.back() == '/' ? expanded : expanded + "/";
}

// Makes the directory and those above it that are missing, each only the
// user's own; existing ones keep the rights the user gave them.
bool TRecoveryFiles::MakeDirectory() {
  if (directory.empty()) return false;
  TFileService& files = FileSystem();
  if (files.IsDirectory(directory)) return true;
  for (size_t slash = directory.find('/', 1); slash != std::string::npos;
       slash = directory.find('/', slash + 1)) {
    const std::string prefix = directory.substr(0, slash);
    if (!files.IsDirectory(prefix) && !files.MakeDirectory(prefix, kDirectoryRights) &&
        !files.IsDirectory(prefix))
      return false;
  }
  return files.IsDirectory(directory);
}

bool TRecoveryFiles::Write(std::string& recoveryPath, const TRecoveryText& text) {
  const std::string content = Encode(processes.Self(), SystemClock().Now(), text);
  if (!MakeDirectory()) return WriteFailed();
  if (recoveryPath.empty()) return WriteNew(recoveryPath, content, text.fileName) || WriteFailed();
  bool nameTaken = false;
  return SaveWhole(recoveryPath, content, TSafeSave::TTarget::replace, nameTaken) || WriteFailed();
}

// A new file never replaces one of that name, which may be a file left by
// an earlier run that had the same process id: the next number is tried.
bool TRecoveryFiles::WriteNew(std::string& recoveryPath, const std::string& content,
                              const std::string& fileName) {
  const int32_t pid = processes.Self().pid;
  for (uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string path = directory + NameFor(fileName, pid, ++lastSerial);
    if (path.size() > kMaxPathLength) return false;
    bool nameTaken = false;
    if (SaveWhole(path, content, TSafeSave::TTarget::newFile, nameTaken)) {
      recoveryPath = path;
      return true;
    }
    if (!nameTaken) return false;
  }
  return false;
}

bool TRecoveryFiles::WriteFailed() {
  writeFailed = true;
  return false;
}

bool TRecoveryFiles::TakeWriteFailure() {
  if (!writeFailed || failureReported) return false;
  failureReported = true;
  return true;
}

bool TRecoveryFiles::Read(const std::string& recoveryPath, TRecoveryFile& file) {
  TFileService& files = FileSystem();
  const int handle = files.Open(recoveryPath, TFileMode::readOnly);
  if (handle < 0) return false;
  const int64_t size = files.Size(handle);
  std::string bytes;
  bool read = size >= 0 && static_cast<uint64_t>(size) <= kLongestFile;
  if (read) {
    bytes.resize(static_cast<size_t>(size));
    read = files.Read(handle, bytes.data(), bytes.size()) == size;
  }
  files.Close(handle);
  file = TRecoveryFile{};
  file.path = recoveryPath;
  return read && Decode(bytes, file);
}

bool TRecoveryFiles::Remove(const std::string& recoveryPath) {
  TFileService& files = FileSystem();
  if (!files.Exists(recoveryPath)) return true;
  TRecoveryFile file;
  if (!Read(recoveryPath, file)) return false;
  if (file.writer != processes.Self() && processes.IsRunning(file.writer)) return false;
  return files.Delete(recoveryPath) || !files.Exists(recoveryPath);
}

bool TRecoveryFiles::RemoveOwn(const std::string& recoveryPath) {
  TFileService& files = FileSystem();
  return files.Delete(recoveryPath) || !files.Exists(recoveryPath);
}

std::vector<TRecoveryFile> TRecoveryFiles::LeftBehind(const std::string& fileName) {
  std::vector<TRecoveryFile> found;
  std::vector<TDirEntry> entries;
  if (directory.empty() || !FileSystem().ListDirectory(directory, entries)) return found;
  for (const TDirEntry& entry : entries) {
    const std::string_view name = entry.name;
    if (entry.isDirectory || name.size() <= kExtension.size() ||
        name.substr(name.size() - kExtension.size()) != kExtension)
      continue;
    TRecoveryFile file;
    if (!Read(directory + entry.name, file) || file.text.fileName != fileName) continue;
    if (processes.IsRunning(file.writer)) continue;
    found.push_back(std::move(file));
  }
  return found;
}

void TTextRecoveryFiles::Remove() {
  if (service) {
    if (!own.empty()) service->RemoveOwn(own);
    for (const std::string& path : earlier) service->Remove(path);
  }
  own.clear();
  earlier.clear();
}
