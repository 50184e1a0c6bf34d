// Reads arbitrary bytes as a desktop file the way the program does, through
// the buffered file stream, with buffers of 1, 7 and 1024 bytes, and checks
// every reading against the memory stream's reading of the same bytes: the
// same object (compared by what it stores), the same status, rejection and
// position. The bytes after the object are then read in pieces whose sizes
// the input chooses, with a seek back now and then, and must come out the
// same from every stream.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_file.h"
#include "platform/streams/stream.h"
#include "platform/views/view.h"

namespace {

struct TReading {
  std::vector<uint8_t> stored;  // what the object read stores; empty for none
  bool gotObject = false;
  int16_t status = stOk;
  bool rejected = false;
  int32_t position = 0;
  std::vector<uint8_t> rest;  // the bytes read after the object
};

// Reads one object from `stream`, then the rest in pieces: each piece's size
// is taken from `sizes`, and a size byte of 0 seeks back to the start of the
// rest instead.
TReading Read(TStream& stream, const std::vector<uint8_t>& sizes) {
  TReading reading;
  TView::SetCommands(TView::InitialCommands());
  std::unique_ptr<TStreamable> object(stream.Get());
  reading.gotObject = object != nullptr;
  if (object) {
    TMemoryStream copy;
    copy.Put(object.get());
    reading.stored = copy.Bytes();
  }
  reading.status = stream.status;
  reading.rejected = stream.Rejected();
  reading.position = stream.GetPos();
  if (!stream.Ok()) return reading;
  const int32_t restStart = reading.position;
  for (uint8_t size : sizes) {
    if (size == 0) {
      stream.Seek(restStart);
      continue;
    }
    std::vector<uint8_t> piece(size % 61);
    stream.ReadBytes(piece.data(), static_cast<uint32_t>(piece.size()));
    reading.rest.insert(reading.rest.end(), piece.begin(), piece.end());
    reading.rest.push_back(static_cast<uint8_t>(stream.status));
    if (!stream.Ok()) break;
  }
  reading.status = stream.status;
  reading.position = stream.GetPos();
  return reading;
}

bool Same(const TReading& a, const TReading& b) {
  return a.stored == b.stored && a.gotObject == b.gotObject && a.status == b.status &&
         a.rejected == b.rejected && (a.status != stOk || a.position == b.position) &&
         a.rest == b.rest;
}

// One file for the whole run, unlinked as soon as it is made so that no run
// leaves it behind, whatever way the fuzzer ends; the stream opens it again
// by its descriptor's name.
struct TScratchFile {
  int fd = -1;
  std::string path;
};

const TScratchFile& ScratchFile() {
  static const TScratchFile file = [] {
    const char* directory = std::getenv("TMPDIR");
    std::string pattern =
        std::string(directory && *directory ? directory : "/tmp") + "/quillmar-fuzz-XXXXXX";
    TScratchFile made;
    made.fd = mkstemp(pattern.data());
    if (made.fd < 0) std::abort();
    unlink(pattern.c_str());
    made.path = "/proc/self/fd/" + std::to_string(made.fd);
    return made;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterDesktopTypes(), true);
  (void)registered;
  // The first byte chooses how the rest after the object is read; the other
  // bytes are the file, and the last 16 of them also the sizes of the pieces.
  if (size == 0) return 0;
  const std::vector<uint8_t> file(data + 1, data + size);
  const size_t sizeCount = std::min<size_t>(file.size(), 16);
  std::vector<uint8_t> sizes(file.end() - static_cast<std::ptrdiff_t>(sizeCount), file.end());
  for (uint8_t& s : sizes) s = static_cast<uint8_t>(s ^ data[0]);

  TMemoryStream memory(file);
  const TReading expected = Read(memory, sizes);

  const TScratchFile& scratch = ScratchFile();
  if (ftruncate(scratch.fd, 0) != 0) std::abort();
  if (!file.empty() &&
      pwrite(scratch.fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
    std::abort();
  const std::string& path = scratch.path;

  for (uint16_t bufferSize : {uint16_t{1}, uint16_t{7}, uint16_t{1024}}) {
    TBufStream stream(path, stOpenRead, bufferSize);
    if (!stream.Ok()) std::abort();
    if (!Same(Read(stream, sizes), expected)) std::abort();
  }
  return 0;
}
