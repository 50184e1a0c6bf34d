/*
 * Gathers written bytes in a buffer and hands them to the safe save, which replaces the old file
 * only on commit. WriteBytes fills the buffer and FlushBuffer empties it; Commit flushes what is
 * left before it commits. `finished` marks the outcome as settled, by commit or discard, after
 * which writes are ignored and neither step runs again. An error reaches Discard through OnError.
 */
#include "platform/streams/safe_file_stream.h"

#include <algorithm>
#include <cstring>

// The buffer gets at least 1 byte, since with none WriteBytes would loop without taking anything.
TSafeFileStream::TSafeFileStream(const std::string& fileName, uint16_t bufferSize)
    : safeSave(fileName), writeBuffer(std::max<uint16_t>(bufferSize, 1)) {
  if (!safeSave.Created()) Error(stInitError, 0);
}

TSafeFileStream::~TSafeFileStream() {
  if (finished) return;
  if (status == stOk) {
    Commit();
  } else {
    Discard();
  }
}

void TSafeFileStream::ReadBytes(void* buffer, uint32_t count) {
  std::memset(buffer, 0, count);
  Error(stError, 0);
}

void TSafeFileStream::Seek(int32_t) { Error(stError, 0); }

int32_t TSafeFileStream::GetPos() {
  // Counts the buffered bytes too: 4096 handed on and 10 waiting give 4106.
  return static_cast<int32_t>(std::min<int64_t>(bytesWritten + bufferUsed, INT32_MAX));
}

void TSafeFileStream::WriteBytes(const void* buffer, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (count > 0 && status == stOk && !finished) {
    const uint32_t taken =
        std::min<uint32_t>(count, static_cast<uint32_t>(writeBuffer.size()) - bufferUsed);
    std::memcpy(writeBuffer.data() + bufferUsed, in, taken);
    bufferUsed += taken;
    in += taken;
    count -= taken;
    if (bufferUsed == writeBuffer.size()) FlushBuffer();
  }
}

void TSafeFileStream::FlushBuffer() {
  if (bufferUsed == 0 || status != stOk || finished) return;
  const bool written = safeSave.Write(writeBuffer.data(), bufferUsed);
  bytesWritten += bufferUsed;
  bufferUsed = 0;
  if (!written) Error(safeSave.DiskFull() ? stWriteError : stError, 0);
}

bool TSafeFileStream::Commit() {
  if (finished) return status == stOk;
  if (status != stOk) {
    Discard();
    return false;
  }
  FlushBuffer();
  if (status != stOk) return false;  // OnError has dropped the file
  finished = true;
  if (!safeSave.Commit()) {
    // Error ends in Discard, which does nothing while `finished` is set; clearing it lets the
    // temporary file be dropped.
    finished = false;
    Error(stError, 0);
    return false;
  }
  return true;
}

void TSafeFileStream::Discard() {
  if (finished) return;
  finished = true;
  safeSave.Discard();
}

// Runs before the stream-error hook, which may end the program: the unfinished
// file must be gone by then.
void TSafeFileStream::OnError() { Discard(); }
