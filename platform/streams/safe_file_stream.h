#pragma once
#include <cstdint>
#include <string>

#include "platform/streams/stream.h"

// A buffered stream that creates a file without putting the old one at risk:
// it writes to a temporary file in the same directory, and only a stream that
// ends without error forces that file to the disk and renames it over the old
// one. After any error (disk full, a system error, an unregistered type) the
// temporary file is deleted and the old file is left as it was.
//
// Destroying the stream commits it when no error has happened; Commit does the
// same earlier and tells whether it worked.
class TSafeFileStream : public TBufStream {
 public:
  TSafeFileStream(const std::string& fileName, uint16_t bufferSize);
  ~TSafeFileStream() override;

  // Writes out the buffer, forces the new file to the disk and moves it over
  // `fileName`. False when the stream had failed or a step fails (the error is
  // then recorded and reported like any other).
  bool Commit();
  // Drops the new file; the old one stays.
  void Discard();

  // The temporary file beside `fileName` that the new content goes to.
  static std::string TemporaryPathOf(const std::string& fileName);

 protected:
  void OnError() override;

 private:
  std::string fileName_;
  std::string temporaryName_;
  bool finished_ = false;
};
