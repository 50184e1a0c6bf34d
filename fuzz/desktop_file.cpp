// Reads arbitrary bytes as a desktop file: one object record through Get, with
// every stream type registered. Whatever the bytes, the reader must end with
// an object, nil, a stream error or a rejection, without crashing, hanging,
// leaking or reading outside its buffers. An object that loads must also store
// again without error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/streams/collection.h"
#include "platform/streams/stream.h"

#if __has_include("app/desktop_file.h")
#include "app/desktop_file.h"
#define QUILLMAR_HAS_DESKTOP_TYPES 1
#else
// Until the application lists its types, the collections and the stream
// tests' small group types stand in for them.
#include "tests/streams/dummy_types.h"
#endif

namespace {

void RegisterEveryType() {
#ifdef QUILLMAR_HAS_DESKTOP_TYPES
  RegisterDesktopTypes();
#else
  RegisterObjects();
  RegisterDummyTypes();
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterEveryType(), true);
  (void)registered;

  TMemoryStream file(std::vector<uint8_t>(data, data + size));
  std::unique_ptr<TStreamable> object(file.Get());
  if (!object) return 0;
  if (!file.Ok()) std::abort();  // an object handed back from a failed read

  TMemoryStream copy;
  copy.Put(object.get());
  if (copy.status != stOk) std::abort();
  return 0;
}
