#include "platform/streams/safe_file_stream.h"

#include "platform/system/services.h"

TSafeFileStream::TSafeFileStream(const std::string& fileName, uint16_t bufferSize)
    : TBufStream(TemporaryPathOf(fileName), stCreate, bufferSize),
      fileName_(fileName),
      temporaryName_(TemporaryPathOf(fileName)) {
  if (!IsOpen()) finished_ = true;
}

TSafeFileStream::~TSafeFileStream() {
  if (finished_) return;
  if (status == stOk) {
    Commit();
  } else {
    Discard();
  }
}

std::string TSafeFileStream::TemporaryPathOf(const std::string& fileName) {
  return fileName + ".tmp";
}

bool TSafeFileStream::Commit() {
  if (finished_) return status == stOk;
  if (status != stOk) {
    Discard();
    return false;
  }
  if (!FinishFile(/*syncToDisk=*/true)) return false;  // OnError has dropped the file
  // The new file takes the place of the old one with the old one's access
  // rights, not those a newly created file gets.
  if (FileSystem().Exists(fileName_)) FileSystem().CopyAccessRights(fileName_, temporaryName_);
  if (!FileSystem().Rename(temporaryName_, fileName_)) {
    Error(stError, 0);
    return false;
  }
  finished_ = true;
  return true;
}

void TSafeFileStream::Discard() {
  if (finished_) return;
  finished_ = true;
  AbandonFile();
  FileSystem().Delete(temporaryName_);
}

// Runs before the stream-error hook, which may end the program: the unfinished
// file must be gone by then.
void TSafeFileStream::OnError() { Discard(); }
