/*
 * Runs buffered and replacing file streams on a fake file service that keeps its files in a real
 * directory. The fixture installs the service and an error hook, both global, and the hook
 * collects each reported status in a vector. Tests write through a stream, let its destructor
 * finish the work, then read the file directly; failure tests first set a switch on the fake and
 * then compare the collected statuses. Streams have to be destroyed before a file is checked,
 * unless they were committed, and before TearDown counts the open handles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/streams/safe_file_stream.h"
#include "platform/streams/stream.h"
#include "platform/system/services.h"
#include "tests/streams/dummy_types.h"
#include "tests/support/fake_file_service.h"

namespace {

// The hook is a plain function pointer and can carry no state, so it finds the running test's
// vector through this pointer. It is null outside a test, so the hook must not be installed then.
std::vector<int16_t>* reported = nullptr;
void RecordStatus(TStream& stream) { reported->push_back(stream.status); }

class BufStreamTest : public ::testing::Test {
 protected:
  // The registry is emptied before the dummy types are added, so each test starts with the same
  // set of types whatever ran earlier. The previous hook is kept for TearDown to put back.
  void SetUp() override {
    SetFileSystem(&files);
    ClearStreamRegistry();
    RegisterDummyTypes();
    reported = &statuses;
    savedHook = StreamError;
    StreamError = RecordStatus;
  }
  // Runs after the test body's own streams are gone, so a handle still open here was leaked. The
  // global pointers are cleared while `files` and `statuses` still exist; otherwise they would
  // dangle into the next test.
  void TearDown() override {
    StreamError = savedHook;
    reported = nullptr;
    SetFileSystem(nullptr);
    EXPECT_EQ(files.OpenHandles(), 0u) << "a stream left its file open";
  }

  // The bytes 0, 1, 2, ... of the given length.
  static std::string Counting(size_t length) {
    std::string s(length, '\0');
    // The values begin 1, 8, 15 and wrap at 256. As 7 is odd, they repeat only after 256 bytes, so
    // data shifted by a lost or doubled byte does not compare equal.
    for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>(i * 7 + 1);
    return s;
  }

  TFakeFileService files;
  std::vector<int16_t> statuses;
  void (*savedHook)(TStream&) = nullptr;
};

TEST_F(BufStreamTest, WritesAndReadsBackThroughBuffersOfEverySize) {
  const std::string data = Counting(3000);
  // The sizes go from a buffer of one byte to one larger than the whole file; 3 divides neither
  // the 700-byte writes nor the 1000-byte read, so transfers cross its edges.
  for (uint16_t bufferSize : {1, 3, 1024, 4096}) {
    SCOPED_TRACE(bufferSize);
    {
      TBufStream out("data.bin", stCreate, bufferSize);
      for (size_t at = 0; at < data.size(); at += 700)
        out.WriteBytes(data.data() + at,
                       static_cast<uint32_t>(std::min<size_t>(700, data.size() - at)));
      // Asked before the stream is destroyed, so both answers must include bytes that may still be
      // in the buffer.
      EXPECT_EQ(out.GetPos(), 3000);
      EXPECT_EQ(out.GetSize(), 3000);
    }
    EXPECT_EQ(files.ReadFile("data.bin"), data) << "destroying the stream writes out the buffer";
    TBufStream in("data.bin", stOpenRead, bufferSize);
    std::string back(data.size(), '\0');
    in.ReadBytes(back.data(), 1000);
    in.ReadBytes(back.data() + 1000, 2000);
    EXPECT_EQ(back, data);
    EXPECT_EQ(in.status, stOk);
    // Both seeks go backward from the end of the file, to the middle and then near the start, so a
    // stale buffer or position would give the wrong byte.
    in.Seek(1500);
    EXPECT_EQ(in.ReadU8(), static_cast<uint8_t>(data[1500]));
    in.Seek(2);
    EXPECT_EQ(in.ReadU8(), static_cast<uint8_t>(data[2]));
  }
  EXPECT_TRUE(statuses.empty());
}

TEST_F(BufStreamTest, OpenForReadAndWriteMixesReadsWritesAndTruncation) {
  files.WriteFile("mixed.bin", "abcdefgh");
  {
    // With four bytes of buffer the seeks leave the buffered part. Reading "a", writing "B" and
    // reading "c" shows that reads and writes share one position. The 16-bit value goes out low
    // byte first, so "YZ!" fills offsets 6 to 8 and the size grows from 8 to 9; cutting at 5
    // leaves "aBcde".
    TBufStream s("mixed.bin", stOpen, 4);
    EXPECT_EQ(s.GetSize(), 8);
    EXPECT_EQ(s.ReadU8(), 'a');
    s.WriteU8('B');
    EXPECT_EQ(s.ReadU8(), 'c');
    s.Seek(6);
    s.WriteU16(0x5A59);  // "YZ"
    s.WriteU8('!');
    EXPECT_EQ(s.GetSize(), 9);
    s.Seek(3);
    EXPECT_EQ(s.ReadU8(), 'd');
    s.Seek(5);
    s.Truncate();
    EXPECT_EQ(s.GetSize(), 5);
    EXPECT_EQ(s.status, stOk);
  }
  EXPECT_EQ(files.ReadFile("mixed.bin"), "aBcde");
}

TEST_F(BufStreamTest, OpenModesActOnExistingFilesAsNamed) {
  files.WriteFile("old.txt", "previous content");
  {
    // Creating empties the file, and a string is stored with its length in front: 3, then "new".
    // Opening for writing keeps the content, so the single "N" replaces just that length byte.
    TBufStream s("old.txt", stCreate, 16);
    s.WriteString("new");
  }
  EXPECT_EQ(files.ReadFile("old.txt"), "\x03new");
  {
    TBufStream s("old.txt", stOpenWrite, 16);
    s.WriteU8('N');
  }
  EXPECT_EQ(files.ReadFile("old.txt"), "Nnew");
  TBufStream s("old.txt", stOpenRead, 16);
  s.WriteU8('x');
  // The refused byte may sit in the buffer until now, so the status is looked at only after the
  // flush.
  s.Flush();
  EXPECT_NE(s.status, stOk) << "a read-only file refuses writes";
}

TEST_F(BufStreamTest, FilesThatCannotBeOpenedAreInitErrors) {
  std::filesystem::create_directory(files.PathOf("folder"));
  files.WriteFile("present", "x");
  struct Case {
    const char* what;
    std::string name;
    uint16_t mode;
    std::function<void()> arrange;
  };
  // The long path is a slash and 255 letters, 256 bytes in all, one over the limit. The rows share
  // one fake, so the switches are cleared before each `arrange`.
  const Case cases[] = {
      {"missing file", "missing", stOpenRead, [] {}},
      {"missing file opened for writing", "missing", stOpenWrite, [] {}},
      {"a directory", "folder", stOpenRead, [] {}},
      {"a directory created over", "folder", stCreate, [] {}},
      {"a path over 255 bytes", "/" + std::string(255, 'p'), stCreate, [] {}},
      {"an unknown mode", "present", 0x1234, [] {}},
      {"open refused", "present", stOpenRead, [this] { files.refuseOpen = true; }},
      {"create refused", "present", stCreate, [this] { files.refuseCreate = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    statuses.clear();
    files.refuseOpen = files.refuseCreate = false;
    c.arrange();
    TBufStream s(c.name, c.mode, 64);
    EXPECT_EQ(s.status, stInitError);
    // The constructor reports the failure once and leaves an unopened stream; a read from it then
    // gives 0 instead of touching a file.
    EXPECT_EQ(statuses, std::vector<int16_t>{stInitError});
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.ReadU16(), 0);
  }
  EXPECT_EQ(files.ReadFile("present"), "x");
}

TEST_F(BufStreamTest, ReadFailuresAreReadOrAccessErrors) {
  files.WriteFile("short.bin", "ab");
  {
    TBufStream s("short.bin", stOpenRead, 1024);
    // Two of the four bytes exist, yet the result is 0 and not a value made of the half that was
    // read. Running out of data and a failing system call give different statuses.
    EXPECT_EQ(s.ReadU32(), 0u);
    EXPECT_EQ(s.status, stReadError);
  }
  files.failRead = true;
  TBufStream s("short.bin", stOpenRead, 1024);
  EXPECT_EQ(s.ReadU8(), 0);
  EXPECT_EQ(s.status, stError);
  EXPECT_EQ(statuses, (std::vector<int16_t>{stReadError, stError}));
}

TEST_F(BufStreamTest, WriteFailuresAreExpandOrAccessErrors) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int16_t status;
  };
  // Running out of space and a system error are told apart. The close error can appear only in the
  // destructor, which is why the test looks at what the hook collected and not at the stream's own
  // status.
  const Case cases[] = {
      {"disk full", [this] { files.diskSpace = 100; }, stWriteError},
      {"disk full at once", [this] { files.diskSpace = 0; }, stWriteError},
      {"system error on a write", [this] { files.failWrite = true; }, stError},
      {"system error on close", [this] { files.failClose = true; }, stError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    statuses.clear();
    files.diskSpace = -1;
    files.failWrite = files.failClose = false;
    c.arrange();
    {
      TBufStream s("out.bin", stCreate, 64);
      // 300 bytes are four buffers of 64 and 44 over, so data remains to be written at the end.
      // Writes that follow a failed one must not report again: one status is expected, however
      // many would fail.
      const std::string data = Counting(300);
      s.WriteBytes(data.data(), static_cast<uint32_t>(data.size()));
    }  // destroying flushes the rest, so every failure shows by now
    EXPECT_EQ(statuses, std::vector<int16_t>{c.status});
  }
}

TEST_F(BufStreamTest, ObjectsRoundTripThroughAFile) {
  TDummyGroup group;
  TDummyLeaf* leaf = group.Add<TDummyLeaf>(9);
  group.Add<TDummyPeer>(leaf);
  group.current = leaf;
  {
    TBufStream out("objects.bin", stCreate, 8);
    out.Put(&group);
  }
  TBufStream in("objects.bin", stOpenRead, 8);
  std::unique_ptr<TDummyGroup> copy = in.GetAs<TDummyGroup>();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->members.size(), 2u);
  // The links must lead to the copy's own members, not to the original leaf, which is still alive
  // and would hide such a mistake if only values were compared.
  EXPECT_EQ(dynamic_cast<TDummyPeer*>(copy->members[1].get())->peer, copy->members[0].get());
  EXPECT_EQ(copy->current, copy->members[0].get());
}

TEST_F(BufStreamTest, FileCutShortAtEveryLengthIsAReadError) {
  TDummyGroup group;
  // The inner call runs first, so the leaf comes before the peer that refers to it. The nested
  // group makes some of the cuts fall inside an object that is itself being read as a member.
  group.Add<TDummyPeer>(group.Add<TDummyLeaf>(3));
  group.Add<TDummyGroup>()->Add<TDummyLeaf>(4);
  TMemoryStream whole;
  whole.Put(&group);
  const std::vector<uint8_t>& bytes = whole.Bytes();
  // Counted once the originals exist, so after each failed read the number must fall back to
  // exactly these. Objects finished before the cut have to be destroyed along with the partial
  // one.
  const int originals = liveDummies;
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    statuses.clear();
    files.WriteFile("cut.dsk", std::string(bytes.begin(), bytes.begin() + length));
    TBufStream in("cut.dsk", stOpenRead, 3);
    EXPECT_EQ(in.Get(), nullptr);
    EXPECT_EQ(statuses, std::vector<int16_t>{stReadError});
    EXPECT_EQ(liveDummies, originals) << "every object read was destroyed";
  }
}

TEST_F(BufStreamTest, SafeFileStreamReplacesTheFileOnlyWhenAllWentWell) {
  TDummyLeaf leaf(0x4142);
  files.WriteFile("QLM.DSK", "old desktop");
  {
    TSafeFileStream s("QLM.DSK", 1024);
    s.Put(&leaf);
    EXPECT_EQ(files.ReadFile("QLM.DSK"), "old desktop") << "nothing replaced before the end";
  }
  // The value 0x4142 is stored low byte first, as 42 41, behind two bytes that Put writes ahead of
  // it. The name list then shows that no temporary file is left beside the result.
  EXPECT_EQ(files.ReadFile("QLM.DSK"), std::string("\xE8\x03\x42\x41", 4));
  EXPECT_EQ(files.FileNames(), std::vector<std::string>{"QLM.DSK"});
  EXPECT_TRUE(statuses.empty());

  TSafeFileStream committed("QLM.DSK", 1024);
  committed.WriteU8(7);
  // Commit replaces the file at once, so the new content is there while the stream still exists.
  EXPECT_TRUE(committed.Commit());
  EXPECT_EQ(files.ReadFile("QLM.DSK"), "\x07");

  // The replacement keeps the access rights the old file had.
  const std::filesystem::path path = std::filesystem::path(files.Root()) / "QLM.DSK";
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  {
    TSafeFileStream s("QLM.DSK", 1024);
    s.WriteU8(8);
  }
  EXPECT_EQ(files.ReadFile("QLM.DSK"), "\x08");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
}

TEST_F(BufStreamTest, FailedSafeSaveLeavesTheOldFileAndNoTemporaryFile) {
  TDummyUnregistered unregistered;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void(TStream&)> write;
    int16_t status;
  };
  const std::string big = Counting(5000);
  auto writeBig = [&](TStream& s) { s.WriteBytes(big.data(), static_cast<uint32_t>(big.size())); };
  const Case cases[] = {
      {"disk full", [this] { files.diskSpace = 2000; }, writeBig, stWriteError},
      {"disk full in the last buffer", [this] { files.diskSpace = 4990; }, writeBig, stWriteError},
      {"system error on a write", [this] { files.failWrite = true; }, writeBig, stError},
      {"sync refused", [this] { files.failSync = true; }, writeBig, stError},
      {"rename refused", [this] { files.failRename = true; }, writeBig, stError},
      {"unregistered type", [] {}, [&](TStream& s) { s.Put(&unregistered); }, stPutError},
      {"create refused", [this] { files.refuseCreate = true; }, writeBig, stInitError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    statuses.clear();
    files.diskSpace = -1;
    files.failWrite = files.failSync = files.failRename = files.refuseCreate = false;
    // The old file is written after the switches are cleared and before the next failure is set,
    // so the failure meets the stream alone.
    files.WriteFile("QLM.DSK", "old desktop");
    c.arrange();
    // The hook sees the temporary file already gone, as it may end the program.
    static TFakeFileService* fs;
    // The lambda must convert to a plain function pointer and so can capture nothing; it reaches
    // the fake through this static.
    fs = &files;
    StreamError = [](TStream& s) {
      reported->push_back(s.status);
      EXPECT_EQ(fs->FileNames(), std::vector<std::string>{"QLM.DSK"});
    };
    {
      TSafeFileStream s("QLM.DSK", 1024);
      c.write(s);
    }
    StreamError = RecordStatus;
    EXPECT_EQ(statuses, std::vector<int16_t>{c.status});
    EXPECT_EQ(files.ReadFile("QLM.DSK"), "old desktop");
    EXPECT_EQ(files.FileNames(), std::vector<std::string>{"QLM.DSK"});
  }
}

// The application's hook ends the program on the first error; the old file
// must still be whole and the unfinished one gone when it does.
TEST_F(BufStreamTest, SafeSaveEndedByTheHookLeavesTheOldFile) {
  // Forked, so that the child works in this test's directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  files.WriteFile("QLM.DSK", "old desktop");
  const std::string big = Counting(5000);
  // The child gets its own copy of the fake, so the space limit does not reach the parent, but
  // both see the same directory. std::exit does not destroy local objects, so the stream's
  // destructor never runs in the child: the temporary file has to be removed before the hook is
  // called.
  EXPECT_EXIT(
      {
        StreamError = [](TStream&) { std::exit(1); };
        files.diskSpace = 1500;
        TSafeFileStream s("QLM.DSK", 1024);
        s.WriteBytes(big.data(), static_cast<uint32_t>(big.size()));
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(files.ReadFile("QLM.DSK"), "old desktop");
  EXPECT_EQ(files.FileNames(), std::vector<std::string>{"QLM.DSK"});
}

TEST_F(BufStreamTest, SafeFileStreamCreatesAFileThatWasNotThere) {
  {
    TSafeFileStream s("fresh.dsk", 16);
    // A null object is stored as two zero bytes. There is no earlier file here whose content or
    // access rights could be kept.
    s.Put(nullptr);
  }
  EXPECT_EQ(files.ReadFile("fresh.dsk"), std::string(2, '\0'));
}

}  // namespace
