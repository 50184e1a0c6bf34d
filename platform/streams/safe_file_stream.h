#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/streams/stream.h"
#include "platform/system/safe_save.h"

// A buffered stream that writes a file without putting the old one at risk,
// through the platform's safe save: the content goes to a temporary file in
// the same directory, and only a stream that ends without error forces that
// file to the disk and renames it over the old one. After any error (disk
// full, a system error, an unregistered type) the temporary file is deleted,
// before the stream-error hook runs, and the old file is left as it was. The
// stream only writes.
//
// Destroying the stream commits it when no error has happened; Commit does the
// same earlier and tells whether it worked.
class TSafeFileStream : public TStream {
 public:
  TSafeFileStream(const std::string& fileName, uint16_t bufferSize);
  ~TSafeFileStream() override;
  TSafeFileStream(const TSafeFileStream&) = delete;
  TSafeFileStream& operator=(const TSafeFileStream&) = delete;

  // Reading and seeking are errors: the stream writes a file from its start.
  void ReadBytes(void* buffer, uint32_t count) override;
  void WriteBytes(const void* buffer, uint32_t count) override;
  int32_t GetPos() override;
  int32_t GetSize() override { return GetPos(); }
  void Seek(int32_t position) override;
  void Flush() override { FlushBuffer(); }

  // Writes out the buffer, forces the new file to the disk and moves it over
  // `fileName`. False when the stream had failed or a step fails (the error is
  // then recorded and reported like any other).
  bool Commit();
  // Drops the new file; the old one stays.
  void Discard();

 protected:
  void OnError() override;

 private:
  void FlushBuffer();

  TSafeSave safeSave;
  std::vector<uint8_t> writeBuffer;
  uint32_t bufferUsed = 0;
  int64_t bytesWritten = 0;
  bool finished = false;
};
