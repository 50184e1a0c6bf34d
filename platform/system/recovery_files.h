#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/process_table.h"
#include "platform/system/time_service.h"

// What a recovery file keeps of a text: whose text it is, its bytes, and how
// the editor writes those bytes back as the file's kind would.
struct TRecoveryText {
  std::string fileName;    // the file's full path; empty for an untitled text
  uint8_t lineBreaks = 0;  // the editor's line-break kind of the text
  uint8_t charSet = 0;     // the editor's character-set kind of the text
  std::string bytes;       // the text buffer's bytes
};

// A recovery file as found in the state directory.
struct TRecoveryFile {
  std::string path;      // the recovery file itself
  TProcessStamp writer;  // the program that wrote it
  TDateTime written;     // the local date and time of the write
  TRecoveryText text;
};

// The recovery files of the texts being edited, in a directory of the
// user's that only the user may enter, never beside the user's own files, so
// that a program that is killed or crashes, or a machine that loses power,
// leaves the edits behind. Each file is written through the safe save and
// so is always whole, the old content or the new. A file is named after its
// text and the program that writes it, and says inside which run of that
// program wrote it: two programs at once never write, offer or remove each
// other's files.
class TRecoveryFiles {
 public:
  // The directory's own rights and those of each file in it.
  static constexpr uint32_t kDirectoryRights = 0700;
  static constexpr uint32_t kFileRights = 0600;

  // Works in `directory` (with its trailing "/"), made at the first write
  // where missing; `processes` tells which writers still run.
  TRecoveryFiles(std::string directory, TProcessTable& processes);

  // The recovery directory of the user's state directory: "quillmar/recover/"
  // in `stateHome` ($XDG_STATE_HOME), or in "~/.local/state/" when that is
  // unset, empty or not a full path. Empty when `home` gives no full path
  // either, or the result would be too long a path.
  static std::string DirectoryFor(const char* stateHome, const char* home);

  const std::string& Directory() const { return directory; }

  // Writes `text` to this program's recovery file `recoveryPath`; an empty
  // path first gets a name no other file has, given back through it. False
  // when the directory cannot take it (read-only, full, not to be made).
  bool Write(std::string& recoveryPath, const TRecoveryText& text);

  // Removes the recovery file `recoveryPath` unless another program that
  // still runs wrote it; true when no such file is left.
  bool Remove(const std::string& recoveryPath);
  // Removes a recovery file this program wrote itself; true when it is gone.
  bool RemoveOwn(const std::string& recoveryPath);

  // The recovery files left by programs that have ended: those of the file
  // `fileName` (a full path), or of the untitled texts when it is empty.
  std::vector<TRecoveryFile> LeftBehind(const std::string& fileName);

  // Reads the recovery file `recoveryPath`; false when it is not one.
  bool Read(const std::string& recoveryPath, TRecoveryFile& file);

  // True once per run, at the first call after a write failed: the place
  // to tell the user that the texts are not being kept.
  bool TakeWriteFailure();

 private:
  bool MakeDirectory();
  bool WriteNew(std::string& recoveryPath, const std::string& content, const std::string& fileName);
  bool WriteFailed();

  std::string directory;
  TProcessTable& processes;
  uint32_t lastSerial = 0;
  bool writeFailed = false;
  bool failureReported = false;
};

// The recovery files of one text: the one this program keeps for it and
// those earlier runs left of it, which go with it once the text is saved or
// closed. Removed when it is destroyed, unless forgotten first.
struct TTextRecoveryFiles {
  TTextRecoveryFiles() = default;
  ~TTextRecoveryFiles() { Remove(); }
  TTextRecoveryFiles(const TTextRecoveryFiles&) = delete;
  TTextRecoveryFiles& operator=(const TTextRecoveryFiles&) = delete;

  // Removes every file named here, and forgets them.
  void Remove();

  TRecoveryFiles* service = nullptr;  // none while no file is named
  std::string own;                    // this program's file of the text
  std::vector<std::string> earlier;   // the files of the text earlier runs left
  uint32_t heldChange = 0;            // the text's change count its own file holds
  uint32_t seenChange = 0;            // the text's change count last looked at
};
