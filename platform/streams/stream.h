#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams/streamable.h"

// Stream status codes.
enum : int16_t {
  stOk = 0,
  stError = -1,       // access error
  stInitError = -2,   // cannot initialise the stream
  stReadError = -3,   // read beyond the end of the stream
  stWriteError = -4,  // cannot expand the stream
  stGetError = -5,    // unregistered type read
  stPutError = -6,    // unregistered type written
};

// The stream-error hook, called with the failing stream on every error, before
// the failing operation returns. The application installs its own.
extern void (*StreamError)(TStream& stream);

// A byte stream with little-endian helpers and the object protocol: an object
// record is its 16-bit ObjType followed by what its class's Store writes; a
// nil object is ObjType 0 alone.
//
// Reading trusts nothing. After an error or a rejection every read yields
// zeros, and Get returns nullptr after destroying whatever it had read.
class TStream {
 public:
  virtual ~TStream() = default;

  int16_t status = stOk;
  int16_t errorInfo = 0;

  // Raw bytes. A short read sets stReadError and yields only zeros.
  virtual void ReadBytes(void* buffer, uint32_t count) = 0;
  virtual void WriteBytes(const void* buffer, uint32_t count) = 0;
  virtual int32_t GetPos() = 0;
  virtual int32_t GetSize() = 0;
  virtual void Seek(int32_t position) = 0;
  virtual void Flush() {}
  virtual void Truncate() {}

  // Records an error: sets the status and info, then calls StreamError. Only
  // the first error of a stream is recorded; later operations do nothing.
  void Error(int16_t code, int16_t info);
  // Clears the status and a rejection.
  void Reset() {
    status = stOk;
    errorInfo = 0;
    rejected = false;
  }
  bool Ok() const { return status == stOk && !rejected; }

  uint8_t ReadU8();
  uint16_t ReadU16();
  int16_t ReadI16();
  uint32_t ReadU32();
  int32_t ReadI32();
  bool ReadBool() { return ReadU8() != 0; }
  // A length byte and that many bytes.
  std::string ReadString();
  // As ReadString, rejecting the object when the string is longer than maxLength.
  std::string ReadString(size_t maxLength);
  void WriteU8(uint8_t v);
  void WriteU16(uint16_t v);
  void WriteI16(int16_t v);
  void WriteU32(uint32_t v);
  void WriteI32(int32_t v);
  void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
  // Writes a length byte and the bytes; strings longer than 255 are refused
  // with stError rather than written cut short.
  void WriteString(std::string_view s);

  // Reads one object record; nullptr for the nil object, after an error, or
  // when the object was rejected (every object read so far is then destroyed).
  TStreamable* Get();
  template <class T>
  std::unique_ptr<T> GetAs() {
    TStreamable* object = Get();
    if (!object) return nullptr;
    if (T* typed = dynamic_cast<T*>(object)) return std::unique_ptr<T>(typed);
    Reject();
    delete object;
    return nullptr;
  }
  // Writes one object record (ObjType 0 for nullptr); an unregistered class
  // sets stPutError.
  void Put(const TStreamable* object);

  // Marks the object being read as inconsistent: the loader gives up on it.
  void Reject() { rejected = true; }
  bool Rejected() const { return rejected; }
  // True when `count` items of at least `minBytes` each can still be read.
  // Otherwise the items would run past the end of the stream: stReadError, as
  // for any other read beyond the end, and false.
  bool CheckCount(uint32_t count, uint32_t minBytes);

  // Sub-view and peer references. While a group is written or read, its
  // sub-views are numbered from 1 in the order the group stores them; a
  // reference is that 16-bit number (0 = none). A peer reference names a
  // sub-view of the group that owns the object being written or read; a
  // reference read from the stream is resolved when that group ends.
  //
  // A group's Store calls BeginGroupWrite with all its members before it Puts
  // them and EndGroupWrite after; its load constructor calls BeginGroupRead,
  // then Get and AddGroupMember for each member, then EndGroupRead. A
  // member's own peer references, read or written in between, belong to that
  // group; a group's references to its own sub-views after EndGroupRead are
  // its own business (the members are all there by then).
  void BeginGroupWrite(std::vector<const TStreamable*> members);
  void EndGroupWrite();
  void BeginGroupRead();
  // Adds a member read so far, in order (nullptr for a member that failed).
  void AddGroupMember(TStreamable* member);
  // Resolves the group's pending references; rejects on a bad index or a
  // reference of the wrong class (every reference of the group is then left
  // none). After an error or a rejection the references are dropped unresolved,
  // since the objects that asked for them may be gone.
  //
  // An object read inside a group must therefore not be destroyed before its
  // group ends unless the stream has failed or been rejected first.
  void EndGroupRead();
  // The index of `member` in the group being written (0 for nullptr or when
  // it is not a member).
  uint16_t IndexOfMember(const TStreamable* member) const;
  TStreamable* MemberAt(uint16_t index) const;  // 1-based, while reading

  void PutPeerViewPtr(const TStreamable* peer) { WriteU16(IndexOfMember(peer)); }
  // Reads a peer reference into `field` once the owning group is complete;
  // `field` must live in the object being read. A reference outside any group
  // rejects the object.
  template <class T>
  void GetPeerViewPtr(T*& field) {
    field = nullptr;
    uint16_t index = ReadU16();
    if (index == 0) return;
    AddFixup(index, [&field](TStreamable* member) {
      field = dynamic_cast<T*>(member);
      return field != nullptr;
    });
  }

  // Nesting of object records being read, bounded so that no file can recurse
  // the reader deeper than a real desktop is.
  static constexpr int kMaxNesting = 32;

 protected:
  // Called by Error before the hook, so that a stream can tidy up (a safe
  // file stream drops its unfinished file) even when the hook never returns.
  virtual void OnError() {}

 private:
  // Queues a reference of the current group; `resolve` sets the field to the
  // member (or to none when given nullptr) and tells whether its class fits.
  void AddFixup(uint16_t index, std::function<bool(TStreamable*)> resolve);

  struct GroupWrite {
    std::vector<const TStreamable*> members;
  };
  struct Fixup {
    uint16_t index;
    std::function<bool(TStreamable*)> resolve;
  };
  struct GroupRead {
    std::vector<TStreamable*> members;
    std::vector<Fixup> fixups;
  };
  std::vector<GroupWrite> groupWrites;
  std::vector<GroupRead> groupReads;
  bool rejected = false;
  int nestingDepth = 0;
};

// Buffered file stream open modes.
enum : uint16_t {
  stCreate = 0x3C00,     // create the file, or empty an existing one
  stOpenRead = 0x3D00,   // an existing file, read-only
  stOpenWrite = 0x3D01,  // an existing file, write-only
  stOpen = 0x3D02,       // an existing file, read and write
};

// A stream over a file of the platform's file service with a buffer of a
// given size; destroying it flushes the buffer and closes the file. A file that
// cannot be opened (missing, a directory, a path over 255 bytes) is
// stInitError; a short write (disk full) is stWriteError; an error the system
// reports on a read or a write is stError.
class TBufStream : public TStream {
 public:
  TBufStream(const std::string& fileName, uint16_t mode, uint16_t bufferSize);
  ~TBufStream() override;
  TBufStream(const TBufStream&) = delete;
  TBufStream& operator=(const TBufStream&) = delete;

  void ReadBytes(void* buffer, uint32_t count) override;
  void WriteBytes(const void* buffer, uint32_t count) override;
  int32_t GetPos() override;
  int32_t GetSize() override;
  void Seek(int32_t position) override;
  void Flush() override;
  void Truncate() override;

  bool IsOpen() const;

 protected:
  // Writes out the buffer, forces the file to the disk when `syncToDisk`, and
  // closes it. False (with the error recorded) when any step fails.
  bool FinishFile(bool syncToDisk);
  // Closes the file without writing out the buffer.
  void AbandonFile();

 private:
  void FlushBuffer();
  void FillBuffer();

  struct State;
  std::unique_ptr<State> state;
};

// A stream over bytes in memory: what tests and the fuzzer read from.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : contents(std::move(bytes)) {}

  void ReadBytes(void* buffer, uint32_t count) override;
  void WriteBytes(const void* buffer, uint32_t count) override;
  int32_t GetPos() override { return static_cast<int32_t>(offset); }
  int32_t GetSize() override { return static_cast<int32_t>(contents.size()); }
  void Seek(int32_t position) override;
  void Truncate() override { contents.resize(offset); }

  const std::vector<uint8_t>& Bytes() const { return contents; }

 private:
  std::vector<uint8_t> contents;
  size_t offset = 0;
};
