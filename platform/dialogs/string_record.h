#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A length-limited string as a dialog record holds it: a length byte, then up
// to `limit` bytes of text.

// Writes `text` into the `limit` + 1 bytes of `record`, cut to `limit` bytes,
// and clears the bytes after it.
inline void PutStringRecord(void* record, std::string_view text, size_t limit) {
  auto* bytes = static_cast<uint8_t*>(record);
  const size_t length = text.size() < limit ? text.size() : limit;
  std::memset(bytes, 0, limit + 1);
  bytes[0] = static_cast<uint8_t>(length);
  if (length) std::memcpy(bytes + 1, text.data(), length);
}

// The text that `record` holds, at most `limit` bytes of it.
inline std::string_view StringRecordText(const void* record, size_t limit) {
  const auto* bytes = static_cast<const uint8_t*>(record);
  const size_t length = bytes[0] < limit ? bytes[0] : limit;
  return {reinterpret_cast<const char*>(bytes + 1), length};
}
