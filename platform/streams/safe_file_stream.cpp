#include "platform/streams/safe_file_stream.h"

#include <algorithm>
#include <cstring>

TSafeFileStream::TSafeFileStream(const std::string& fileName, uint16_t bufferSize)
    : save_(fileName), buffer_(std::max<uint16_t>(bufferSize, 1)) {
  if (!save_.Created()) Error(stInitError, 0);
}

TSafeFileStream::~TSafeFileStream() {
  if (finished_) return;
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
  return static_cast<int32_t>(std::min<int64_t>(written_ + used_, INT32_MAX));
}

void TSafeFileStream::WriteBytes(const void* buffer, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (count > 0 && status == stOk && !finished_) {
    const uint32_t taken = std::min<uint32_t>(count, static_cast<uint32_t>(buffer_.size()) - used_);
    std::memcpy(buffer_.data() + used_, in, taken);
    used_ += taken;
    in += taken;
    count -= taken;
    if (used_ == buffer_.size()) FlushBuffer();
  }
}

void TSafeFileStream::FlushBuffer() {
  if (used_ == 0 || status != stOk || finished_) return;
  const bool written = save_.Write(buffer_.data(), used_);
  written_ += used_;
  used_ = 0;
  if (!written) Error(save_.DiskFull() ? stWriteError : stError, 0);
}

bool TSafeFileStream::Commit() {
  if (finished_) return status == stOk;
  if (status != stOk) {
    Discard();
    return false;
  }
  FlushBuffer();
  if (status != stOk) return false;  // OnError has dropped the file
  finished_ = true;
  if (!save_.Commit()) {
    finished_ = false;
    Error(stError, 0);
    return false;
  }
  return true;
}

void TSafeFileStream::Discard() {
  if (finished_) return;
  finished_ = true;
  save_.Discard();
}

// Runs before the stream-error hook, which may end the program: the unfinished
// file must be gone by then.
void TSafeFileStream::OnError() { Discard(); }
