/*
 * Turns numbers, strings and object records into bytes and back, over memory or a buffered file.
 * The typed helpers, Get and Put go through the virtual ReadBytes and WriteBytes, so a stream
 * class only has to move raw bytes. Failure is shared state: Error keeps the first code and Reject
 * sets a separate flag, and reads then yield zeros until Reset, so a loader can read on and check
 * Ok() later. Get and Put recurse through the objects' loaders and Store, with a stack of groups
 * that gives peer references their numbers.
 */
#include "platform/streams/stream.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/streams/stream_registry.h"
#include "platform/system/services.h"

namespace {

// The hook in place until the application installs its own: errors are kept in
// the stream's status and nothing else happens.
void IgnoreStreamError(TStream&) {}

}  // namespace

// May be set to null: Error tests it before the call.
void (*StreamError)(TStream& stream) = IgnoreStreamError;

// The status is set before OnError and the hook run, so an error raised inside either returns at
// once instead of recursing.
void TStream::Error(int16_t code, int16_t info) {
  if (status != stOk) return;
  status = code;
  errorInfo = info;
  OnError();
  if (StreamError) StreamError(*this);
}

uint8_t TStream::ReadU8() {
  uint8_t b = 0;
  ReadBytes(&b, 1);
  return b;
}

// Puts the low byte first whatever the host's byte order: the bytes 0x34, 0x12 give 0x1234.
uint16_t TStream::ReadU16() {
  uint8_t b[2] = {};
  ReadBytes(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int16_t TStream::ReadI16() { return static_cast<int16_t>(ReadU16()); }

uint32_t TStream::ReadU32() {
  uint8_t b[4] = {};
  ReadBytes(b, 4);
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

int32_t TStream::ReadI32() { return static_cast<int32_t>(ReadU32()); }

std::string TStream::ReadString() {
  uint8_t length = ReadU8();
  std::string s(length, '\0');
  if (length) ReadBytes(s.data(), length);
  // A failed read leaves `s` full of zero bytes, which must not pass for text.
  if (!Ok()) s.clear();
  return s;
}

std::string TStream::ReadString(size_t maxLength) {
  std::string s = ReadString();
  if (s.size() > maxLength) {
    Reject();
    s.clear();
  }
  return s;
}

void TStream::WriteU8(uint8_t v) { WriteBytes(&v, 1); }

void TStream::WriteU16(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  WriteBytes(b, 2);
}

void TStream::WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }

void TStream::WriteU32(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                  static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  WriteBytes(b, 4);
}

void TStream::WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }

void TStream::WriteString(std::string_view s) {
  // Refused before the length byte goes out: 256 would be stored as length 0 and the text after it
  // read as other data.
  if (s.size() > 255) {
    Error(stError, 0);
    return;
  }
  WriteU8(static_cast<uint8_t>(s.size()));
  if (!s.empty()) WriteBytes(s.data(), static_cast<uint32_t>(s.size()));
}

TStreamable* TStream::Get() {
  if (!Ok()) return nullptr;
  uint16_t objType = ReadU16();
  // Type 0 is a nil object and no error, so a caller that gets nullptr must ask Ok() which of the
  // two happened.
  if (!Ok() || objType == 0) return nullptr;
  const TStreamRec* rec = FindStreamRec(objType);
  if (!rec) {
    Error(stGetError, static_cast<int16_t>(objType));
    return nullptr;
  }
  // Counts the records open around this one: 32 may nest, and the next is rejected before its
  // loader runs, which bounds the call stack.
  if (nestingDepth >= kMaxNesting) {
    Reject();
    return nullptr;
  }
  const size_t openGroups = groupReads.size();
  ++nestingDepth;
  std::unique_ptr<TStreamable> object(rec->load(*this));
  --nestingDepth;
  if (groupReads.size() > openGroups) {
    // A loader that began a group and never ended it: its references cannot be
    // trusted, and neither can the object.
    groupReads.resize(openGroups);
    Reject();
  }
  if (!Ok()) return nullptr;  // destroys the object and, through it, all it owns
  return object.release();
}

void TStream::Put(const TStreamable* object) {
  if (status != stOk) return;
  if (!object) {
    WriteU16(0);
    return;
  }
  // typeid of the dereferenced pointer names the object's actual class, not TStreamable.
  const TStreamRec* rec = FindStreamRec(typeid(*object));
  if (!rec) {
    Error(stPutError, 0);
    return;
  }
  WriteU16(rec->objType);
  const size_t openGroups = groupWrites.size();
  object->Store(*this);
  // Drops groups that Store left open; otherwise IndexOfMember would look in them instead of in
  // the enclosing group.
  if (groupWrites.size() > openGroups) groupWrites.resize(openGroups);
}

bool TStream::CheckCount(uint32_t count, uint32_t minBytes) {
  if (!Ok()) return false;
  const int64_t left = std::max<int64_t>(0, int64_t{GetSize()} - int64_t{GetPos()});
  // The product is taken in 64 bits: in 32 bits, a count of 0x80000000 times 2 would wrap to 0 and
  // pass.
  if (uint64_t{count} * std::max<uint32_t>(minBytes, 1) > static_cast<uint64_t>(left)) {
    Error(stReadError, 0);
    return false;
  }
  return true;
}

void TStream::BeginGroupWrite(std::vector<const TStreamable*> members) {
  groupWrites.push_back(GroupWrite{std::move(members)});
}

void TStream::EndGroupWrite() {
  assert(!groupWrites.empty());
  if (!groupWrites.empty()) groupWrites.pop_back();
}

void TStream::BeginGroupRead() { groupReads.emplace_back(); }

void TStream::AddGroupMember(TStreamable* member) {
  assert(!groupReads.empty());
  if (!groupReads.empty()) groupReads.back().members.push_back(member);
}

void TStream::EndGroupRead() {
  assert(!groupReads.empty());
  if (groupReads.empty()) return;
  GroupRead group = std::move(groupReads.back());
  // The group leaves the stack even after a failure, so that the enclosing group is current again.
  groupReads.pop_back();
  if (!Ok()) return;
  for (Fixup& fixup : group.fixups) {
    // Indexes count from 1: with 3 members, 3 takes members[2] and 4 rejects. Index 0 does not get
    // here, since GetPeerViewPtr queues nothing for it.
    TStreamable* member =
        fixup.index <= group.members.size() ? group.members[fixup.index - 1] : nullptr;
    if (!member || !fixup.resolve(member)) {
      Reject();
      break;
    }
  }
  if (!Ok()) {
    // Earlier references may already be set when a later one fails, so all are cleared, not just
    // the rest.
    for (Fixup& fixup : group.fixups) fixup.resolve(nullptr);
  }
}

uint16_t TStream::IndexOfMember(const TStreamable* member) const {
  if (!member || groupWrites.empty()) return 0;
  const auto& members = groupWrites.back().members;
  auto it = std::find(members.begin(), members.end(), member);
  if (it == members.end()) return 0;
  const auto index = it - members.begin() + 1;
  // A position past 65535 does not fit in a reference and counts as none.
  return index <= 0xFFFF ? static_cast<uint16_t>(index) : 0;
}

TStreamable* TStream::MemberAt(uint16_t index) const {
  if (index == 0 || groupReads.empty()) return nullptr;
  const auto& members = groupReads.back().members;
  return index <= members.size() ? members[index - 1] : nullptr;
}

void TStream::AddFixup(uint16_t index, std::function<bool(TStreamable*)> resolve) {
  if (!Ok()) return;
  if (groupReads.empty()) {
    Reject();
    return;
  }
  groupReads.back().fixups.push_back(Fixup{index, std::move(resolve)});
}

// ---- TMemoryStream ----

void TMemoryStream::ReadBytes(void* buffer, uint32_t count) {
  if (count == 0) return;
  auto* out = static_cast<uint8_t*>(buffer);
  if (!Ok()) {
    std::memset(out, 0, count);
    return;
  }
  const size_t available = offset < contents.size() ? contents.size() - offset : 0;
  if (available < count) {
    // A short read moves to the end and yields zeros, not the bytes that were left.
    offset += available;
    std::memset(out, 0, count);
    Error(stReadError, 0);
    return;
  }
  std::memcpy(out, contents.data() + offset, count);
  offset += count;
}

void TMemoryStream::WriteBytes(const void* buffer, uint32_t count) {
  if (status != stOk || count == 0) return;
  // Keeps the position and size within the int32_t that GetPos and GetSize return.
  if (offset + count > static_cast<size_t>(INT32_MAX)) {
    Error(stWriteError, 0);
    return;
  }
  // After a Seek past the end, resize fills the gap with zeros: 4 bytes held, offset 10 and 2
  // written give 12 bytes, with 4 to 9 zero.
  if (offset + count > contents.size()) contents.resize(offset + count);
  std::memcpy(contents.data() + offset, buffer, count);
  offset += count;
}

void TMemoryStream::Seek(int32_t position) {
  if (status != stOk) return;
  if (position < 0) {
    Error(stError, 0);
    return;
  }
  offset = static_cast<size_t>(position);
}

// ---- TBufStream ----

// The buffer is either a read buffer (bytes of the file from `bufferPos`, of
// which `filled` are valid) or a write buffer (bytes not yet written, to go to
// the file at `bufferPos`); `cursor` is the stream's position within it.
struct TBufStream::State {
  // Negative while no file is open; IsOpen tests only this.
  int handle = -1;
  std::vector<uint8_t> buffer;
  int64_t bufferPos = 0;
  // While writing, this is also the number of bytes waiting to go out.
  uint32_t cursor = 0;
  uint32_t filled = 0;
  bool writing = false;

  int64_t Position() const { return bufferPos + cursor; }
};

namespace {

bool FileModeFor(uint16_t mode, TFileMode& fileMode) {
  // clang-format off
  switch (mode) {
    case stCreate: fileMode = TFileMode::create; return true;
    case stOpenRead: fileMode = TFileMode::readOnly; return true;
    case stOpenWrite: fileMode = TFileMode::writeOnly; return true;
    case stOpen: fileMode = TFileMode::readWrite; return true;
    default: return false;
  }
  // clang-format on
}

// File positions are kept in 64 bits; 3000000000 is reported as 2147483647.
int32_t ClampToStreamRange(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

}  // namespace

TBufStream::TBufStream(const std::string& fileName, uint16_t mode, uint16_t bufferSize)
    : state(std::make_unique<State>()) {
  // With an empty buffer, the read and write loops would make no progress.
  state->buffer.resize(std::max<uint16_t>(bufferSize, 1));
  TFileMode fileMode;
  if (!FileModeFor(mode, fileMode)) {
    Error(stInitError, 0);
    return;
  }
  state->handle = FileSystem().Open(fileName, fileMode);
  if (state->handle < 0) Error(stInitError, 0);
}

TBufStream::~TBufStream() {
  if (IsOpen()) FinishFile(/*syncToDisk=*/false);
}

bool TBufStream::IsOpen() const { return state->handle >= 0; }

void TBufStream::FlushBuffer() {
  State& s = *state;
  if (!s.writing || s.cursor == 0 || !IsOpen() || status != stOk) return;
  const uint32_t pending = s.cursor;
  // The file's own position may be elsewhere, since TBufStream::Seek changes only `bufferPos`.
  if (!FileSystem().Seek(s.handle, static_cast<uint64_t>(s.bufferPos))) {
    Error(stError, 0);
    return;
  }
  const int64_t written = FileSystem().Write(s.handle, s.buffer.data(), pending);
  if (written < 0) {
    Error(stError, 0);
    return;
  }
  if (written < pending) {
    Error(stWriteError, 0);
    return;
  }
  // Both change together, so Position() stays the same: 100 + 50 becomes 150 + 0.
  s.bufferPos += pending;
  s.cursor = 0;
}

void TBufStream::FillBuffer() {
  State& s = *state;
  s.bufferPos = s.Position();
  s.cursor = s.filled = 0;
  if (!FileSystem().Seek(s.handle, static_cast<uint64_t>(s.bufferPos))) {
    Error(stError, 0);
    return;
  }
  const int64_t got = FileSystem().Read(s.handle, s.buffer.data(), s.buffer.size());
  if (got < 0) {
    Error(stError, 0);
    return;
  }
  // Fewer bytes than asked for are fine, as ReadBytes calls again; only zero bytes mean the end of
  // the file.
  if (got == 0) {
    Error(stReadError, 0);
    return;
  }
  s.filled = static_cast<uint32_t>(got);
}

void TBufStream::ReadBytes(void* buffer, uint32_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  const uint32_t requested = count;
  State& s = *state;
  // Pending bytes must reach the file before the switch to reading, because FillBuffer reuses the
  // same buffer.
  if (Ok() && IsOpen() && s.writing) {
    FlushBuffer();
    s.writing = false;
    s.filled = s.cursor = 0;
  }
  while (count > 0 && Ok() && IsOpen()) {
    if (s.cursor < s.filled) {
      const uint32_t taken = std::min(count, s.filled - s.cursor);
      std::memcpy(out, s.buffer.data() + s.cursor, taken);
      s.cursor += taken;
      out += taken;
      count -= taken;
    } else {
      FillBuffer();
    }
  }
  // Wipes the bytes already copied as well, hence the full `requested` count and the start of the
  // caller's buffer.
  if (count > 0) std::memset(buffer, 0, requested);
}

void TBufStream::WriteBytes(const void* buffer, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  State& s = *state;
  if (status != stOk || !IsOpen()) return;
  if (!s.writing) {
    // Read-ahead is thrown away: with 512 bytes read from 0 and 10 consumed, writing starts at 10,
    // not at 512.
    s.bufferPos = s.Position();
    s.cursor = s.filled = 0;
    s.writing = true;
  }
  while (count > 0 && status == stOk && IsOpen()) {
    const uint32_t taken =
        std::min<uint32_t>(count, static_cast<uint32_t>(s.buffer.size()) - s.cursor);
    std::memcpy(s.buffer.data() + s.cursor, in, taken);
    s.cursor += taken;
    in += taken;
    count -= taken;
    if (s.cursor == s.buffer.size()) FlushBuffer();
  }
}

int32_t TBufStream::GetPos() { return ClampToStreamRange(state->Position()); }

int32_t TBufStream::GetSize() {
  State& s = *state;
  if (!IsOpen()) return 0;
  const int64_t size = FileSystem().Size(s.handle);
  if (size < 0) {
    Error(stError, 0);
    return 0;
  }
  // Unwritten bytes may reach past the end of the file: 100 bytes there and a position of 120 give
  // 120.
  return ClampToStreamRange(s.writing ? std::max(size, s.Position()) : size);
}

void TBufStream::Seek(int32_t position) {
  State& s = *state;
  if (status != stOk || !IsOpen()) return;
  if (position < 0) {
    Error(stError, 0);
    return;
  }
  FlushBuffer();
  // Inside the read buffer only the cursor moves: with 100 bytes held from 512, position 520 sets
  // it to 8. Position 612, just past them, also counts; the next read refills.
  if (!s.writing && position >= s.bufferPos && position <= s.bufferPos + s.filled) {
    s.cursor = static_cast<uint32_t>(position - s.bufferPos);
    return;
  }
  s.bufferPos = position;
  s.cursor = s.filled = 0;
}

void TBufStream::Flush() { FlushBuffer(); }

void TBufStream::Truncate() {
  State& s = *state;
  if (status != stOk || !IsOpen()) return;
  FlushBuffer();
  if (status != stOk) return;
  if (!FileSystem().Truncate(s.handle, static_cast<uint64_t>(s.Position()))) {
    Error(stError, 0);
    return;
  }
  // Bytes read ahead past the cut are no longer in the file, so they must not be served from the
  // buffer.
  if (!s.writing) s.filled = s.cursor;
}

bool TBufStream::FinishFile(bool syncToDisk) {
  State& s = *state;
  if (!IsOpen()) return status == stOk;
  FlushBuffer();
  // The flush may have failed, and its error handling may have closed the file, so both are tested
  // again.
  if (IsOpen() && status == stOk && syncToDisk && !FileSystem().Sync(s.handle)) {
    Error(stError, 0);
  }
  if (IsOpen()) {
    const int handle = s.handle;
    // Cleared before Close, so that a hook run by Error finds the stream closed and the handle is
    // not closed twice.
    s.handle = -1;
    if (!FileSystem().Close(handle)) Error(stError, 0);
  }
  return status == stOk;
}

// Raises no error itself, so a derived class can call it from OnError.
void TBufStream::AbandonFile() {
  State& s = *state;
  if (!IsOpen()) return;
  const int handle = s.handle;
  s.handle = -1;
  FileSystem().Close(handle);
}
