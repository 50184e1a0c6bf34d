/*
 * Tests the binary stream layer: the byte layout of integers, strings and object records, the
 * references between members of a group, and the outcome when input is short, inconsistent or
 * nested too deeply. Two kinds of failure are kept apart: a stream error sets status and calls the
 * StreamError hook, while a rejection marks the data as inconsistent, leaves status at stOk and
 * calls no hook. The fixture points the hook at a log and checks at the end that no counted object
 * is left. Valid bytes mostly come from Written, and damaged records are put together with
 * GroupRecord and its helpers.
 */
#include "platform/streams/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/streams/stream_registry.h"
#include "tests/streams/dummy_types.h"

namespace {

// Records every call of the stream-error hook.
struct HookLog {
  // Both lists grow by one per call, so the same index in each describes the same call.
  std::vector<int16_t> statuses;
  std::vector<TStream*> streams;
};
// The hook is a plain function pointer and cannot carry the fixture with it, so it finds the
// current test's log through this global.
HookLog* hookLog = nullptr;
void RecordStreamError(TStream& stream) {
  hookLog->statuses.push_back(stream.status);
  hookLog->streams.push_back(&stream);
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearStreamRegistry();
    RegisterDummyTypes();
    // The log is set before the hook is installed, because RecordStreamError uses the pointer
    // without checking it. TearDown undoes the two in reverse order.
    hookLog = &log;
    savedHook = StreamError;
    StreamError = RecordStreamError;
    liveDummies = 0;
  }
  void TearDown() override {
    StreamError = savedHook;
    hookLog = nullptr;
    EXPECT_EQ(liveDummies, 0) << "objects leaked or destroyed twice";
  }

  HookLog log;
  void (*savedHook)(TStream&) = nullptr;
};

// Runs write on an empty stream and returns the bytes. The status check makes a failed write show
// up here and not later as a puzzling difference in bytes.
std::vector<uint8_t> Written(const std::function<void(TStream&)>& write) {
  TMemoryStream s;
  write(s);
  EXPECT_EQ(s.status, stOk);
  return s.Bytes();
}

TEST_F(StreamTest, IntegersAreLittleEndianAndRoundTrip) {
  struct Case {
    std::function<void(TStream&)> write;
    std::vector<uint8_t> bytes;
    std::function<bool(TStream&)> readsBack;
  };
  // The values are chosen so that a wrong byte order or a lost sign shows: INT32_MIN + 1 is
  // 0x80000001 and must be stored as 01 00 00 80.
  const Case cases[] = {
      {[](TStream& s) { s.WriteU8(0xFE); }, {0xFE}, [](TStream& s) { return s.ReadU8() == 0xFE; }},
      {[](TStream& s) { s.WriteU16(0x1234); },
       {0x34, 0x12},
       [](TStream& s) { return s.ReadU16() == 0x1234; }},
      {[](TStream& s) { s.WriteI16(-2); },
       {0xFE, 0xFF},
       [](TStream& s) { return s.ReadI16() == -2; }},
      {[](TStream& s) { s.WriteI16(INT16_MIN); },
       {0x00, 0x80},
       [](TStream& s) { return s.ReadI16() == INT16_MIN; }},
      {[](TStream& s) { s.WriteU32(0xA1B2C3D4); },
       {0xD4, 0xC3, 0xB2, 0xA1},
       [](TStream& s) { return s.ReadU32() == 0xA1B2C3D4; }},
      {[](TStream& s) { s.WriteI32(INT32_MIN + 1); },
       {0x01, 0x00, 0x00, 0x80},
       [](TStream& s) { return s.ReadI32() == INT32_MIN + 1; }},
      {[](TStream& s) { s.WriteBool(true); }, {0x01}, [](TStream& s) { return s.ReadBool(); }},
      {[](TStream& s) { s.WriteString("abc"); },
       {3, 'a', 'b', 'c'},
       [](TStream& s) { return s.ReadString() == "abc"; }},
      {[](TStream& s) { s.WriteString(""); },
       {0},
       [](TStream& s) { return s.ReadString().empty(); }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    std::vector<uint8_t> bytes = Written(cases[i].write);
    EXPECT_EQ(bytes, cases[i].bytes);
    TMemoryStream in(bytes);
    EXPECT_TRUE(cases[i].readsBack(in));
    EXPECT_EQ(in.status, stOk);
    // Reading must take exactly as many bytes as writing made, or the next field in a real record
    // would start at the wrong place.
    EXPECT_EQ(in.GetPos(), in.GetSize());
  }
  EXPECT_TRUE(log.statuses.empty());
}

TEST_F(StreamTest, LongestStringRoundTripsWithEveryByteValue) {
  std::string text(255, '\0');
  // The bytes run from 1 to 255, so characters above 127 are covered at the greatest length a
  // one-byte count can hold.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i + 1);
  TMemoryStream s;
  s.WriteString(text);
  s.Seek(0);
  EXPECT_EQ(s.ReadString(255), text);
  EXPECT_TRUE(s.Ok());
}

TEST_F(StreamTest, StringLongerThanItsLimitRejectsTheObject) {
  TMemoryStream s(Written([](TStream& w) { w.WriteString("too long"); }));
  // The stored text has 8 characters, one over the limit of 7. The caller gets an empty string and
  // not a shortened one.
  EXPECT_EQ(s.ReadString(7), "");
  EXPECT_TRUE(s.Rejected());
  EXPECT_EQ(s.status, stOk);
  EXPECT_TRUE(log.statuses.empty()) << "a rejection is not a stream error";
}

// Every error sets its status and calls the hook once, with the failing stream,
// before the failing operation returns.
TEST_F(StreamTest, EachErrorSetsItsStatusAndCallsTheHookBeforeReturning) {
  // Its class is not in the registry, so Put has no type number to write for it. It is destroyed
  // at the end of the test body, before TearDown counts.
  TDummyUnregistered unregistered;
  // The operation runs on a stream holding input, which is empty for the cases that write or seek.
  // In the count case, two items of at least two bytes need four bytes and three are there, so the
  // check fails before an item is read.
  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    std::function<void(TStream&)> operation;
    int16_t status;
  };
  // clang-format off
  const Case cases[] = {
      {"read past the end", {1}, [](TStream& s) { s.ReadU16(); }, stReadError},
      {"string cut short", {5, 'a'}, [](TStream& s) { s.ReadString(); }, stReadError},
      {"unregistered type read", {0x39, 0x30}, [](TStream& s) { delete s.Get(); }, stGetError},
      {"unregistered type written", {}, [&](TStream& s) { s.Put(&unregistered); }, stPutError},
      {"string over 255 written", {}, [](TStream& s) { s.WriteString(std::string(256, 'x')); },
       stError},
      {"seek before the start", {}, [](TStream& s) { s.Seek(-1); }, stError},
      {"count beyond the end", {1, 2, 3}, [](TStream& s) { s.CheckCount(2, 2); }, stReadError},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so that exactly one entry is expected below.
    log = {};
    TMemoryStream s(c.input);
    // The hook must see the error already recorded and the operation unfinished.
    static bool returned;
    // The flag is static because the hook must convert to a plain function pointer, which a
    // capturing lambda cannot do. It is therefore cleared again for each case.
    returned = false;
    // Replaces the fixture's hook for this test; TearDown puts back the one saved in SetUp, so
    // nothing needs restoring here.
    StreamError = [](TStream& failing) {
      EXPECT_FALSE(returned);
      RecordStreamError(failing);
    };
    c.operation(s);
    returned = true;
    EXPECT_EQ(s.status, c.status);
    ASSERT_EQ(log.statuses, std::vector<int16_t>{c.status});
    EXPECT_EQ(log.streams[0], &s);
    // Later operations do nothing and report nothing more.
    EXPECT_EQ(s.ReadU32(), 0u);
    s.WriteU32(7);
    EXPECT_EQ(log.statuses.size(), 1u);
  }
}

TEST_F(StreamTest, ShortReadZeroFillsAndResetClearsTheStatus) {
  TMemoryStream s({0xAA, 0xBB});
  // Two of the four bytes exist, but the result is 0 and not the partial value 0xBBAA.
  EXPECT_EQ(s.ReadU32(), 0u);
  EXPECT_EQ(s.status, stReadError);
  // Reset clears the error and the seek goes back to the start, after which AA BB reads as 0xBBAA.
  s.Reset();
  s.Seek(0);
  EXPECT_EQ(s.ReadU16(), 0xBBAA);
  EXPECT_TRUE(s.Ok());
}

TEST_F(StreamTest, NilObjectIsTwoZeroBytes) {
  EXPECT_EQ(Written([](TStream& s) { s.Put(nullptr); }), (std::vector<uint8_t>{0, 0}));
  TMemoryStream s({0, 0});
  // Null is a valid result here. A caller can tell a stored nil from a failed read only by asking
  // Ok().
  EXPECT_EQ(s.Get(), nullptr);
  EXPECT_TRUE(s.Ok());
}

TEST_F(StreamTest, ObjectRecordIsObjTypeThenStoredFields) {
  TDummyLeaf leaf(0x0102);
  EXPECT_EQ(Written([&](TStream& s) { s.Put(&leaf); }),
            (std::vector<uint8_t>{otDummyLeaf & 0xFF, otDummyLeaf >> 8, 0x02, 0x01}));
}

// An outer group holding a leaf, a peer with a forward reference, the leaf it
// names, and an inner group whose own reference names a member of the outer
// group and whose peer names a leaf inside it.
struct NestedGroups {
  // Owns the whole tree. The raw pointers below borrow from it and are valid only while it lives.
  std::unique_ptr<TDummyGroup> outer = std::make_unique<TDummyGroup>();
  TDummyLeaf* first;
  TDummyPeer* forward;
  TDummyLeaf* named;
  TDummyGroup* inner;
  TDummyLeaf* innerLeaf;
  TDummyPeer* innerPeer;

  NestedGroups() {
    first = outer->Add<TDummyLeaf>(11);
    // Made without a target because the leaf it is to name does not exist yet. Members are
    // numbered from 1, so this one is number 2 and its reference is stored as 3, a member the
    // reader has not reached when it reads the peer.
    forward = outer->Add<TDummyPeer>(nullptr);
    named = outer->Add<TDummyLeaf>(22);
    inner = outer->Add<TDummyGroup>();
    forward->peer = named;
    // A group stores this reference before it opens its own numbering, so it counts in the outer
    // group: first is number 1 there.
    inner->ownerPeer = first;
    innerLeaf = inner->Add<TDummyLeaf>(33);
    innerPeer = inner->Add<TDummyPeer>(innerLeaf);
    // Counted within the inner group, where the peer is number 2, while the outer group's current
    // member below is number 4.
    inner->current = innerPeer;
    outer->current = inner;
  }
  std::vector<uint8_t> Bytes() const {
    return Written([&](TStream& s) { s.Put(outer.get()); });
  }
};

TEST_F(StreamTest, PeerAndSubViewReferencesSurviveANestedGroup) {
  NestedGroups source;
  TMemoryStream in(source.Bytes());
  std::unique_ptr<TDummyGroup> outer = in.GetAs<TDummyGroup>();
  ASSERT_TRUE(outer);
  EXPECT_TRUE(in.Ok());
  EXPECT_EQ(in.GetPos(), in.GetSize());
  ASSERT_EQ(outer->members.size(), 4u);
  // The members are held as TStreamable, so the casts also prove that each came back as its own
  // class and in its old place.
  auto* first = dynamic_cast<TDummyLeaf*>(outer->members[0].get());
  auto* forward = dynamic_cast<TDummyPeer*>(outer->members[1].get());
  auto* named = dynamic_cast<TDummyLeaf*>(outer->members[2].get());
  auto* inner = dynamic_cast<TDummyGroup*>(outer->members[3].get());
  ASSERT_TRUE(first && forward && named && inner);
  EXPECT_EQ(first->value, 11);
  EXPECT_EQ(named->value, 22);
  // The comparison is with the copy's own leaf: the reference must lead to the new object, not to
  // the one that was stored.
  EXPECT_EQ(forward->peer, named);
  EXPECT_EQ(outer->current, inner);
  EXPECT_EQ(inner->ownerPeer, first);
  ASSERT_EQ(inner->members.size(), 2u);
  auto* innerLeaf = dynamic_cast<TDummyLeaf*>(inner->members[0].get());
  ASSERT_TRUE(innerLeaf);
  EXPECT_EQ(innerLeaf->value, 33);
  // Number 1 must mean the inner group's first leaf here. If the outer numbering were still in use
  // it would lead to the leaf holding 11.
  EXPECT_EQ(dynamic_cast<TDummyPeer*>(inner->members[1].get())->peer, innerLeaf);
  EXPECT_EQ(inner->current, inner->members[1].get());
  // Writing the copy again gives the same bytes.
  EXPECT_EQ(Written([&](TStream& s) { s.Put(outer.get()); }), source.Bytes());
}

TEST_F(StreamTest, ReferenceToAViewOutsideTheGroupIsWrittenAsNone) {
  // Alive but no member of the group, so it has no number. The reference is stored as 0, which
  // reads back as null without a rejection.
  TDummyLeaf stranger(5);
  TDummyGroup group;
  group.Add<TDummyPeer>(&stranger);
  TMemoryStream in(Written([&](TStream& s) { s.Put(&group); }));
  std::unique_ptr<TDummyGroup> copy = in.GetAs<TDummyGroup>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(dynamic_cast<TDummyPeer*>(copy->members[0].get())->peer, nullptr);
}

TEST_F(StreamTest, TruncationAtEveryLengthIsAReadErrorAndDestroysEverything) {
  // The source groups are a temporary destroyed at the end of this statement, so the live count is
  // 0 when the loop starts.
  const std::vector<uint8_t> bytes = NestedGroups().Bytes();
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    log = {};
    TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    EXPECT_EQ(in.Get(), nullptr);
    EXPECT_EQ(in.status, stReadError);
    // One report per cut, although the failure passes up through several nested reads.
    EXPECT_EQ(log.statuses, std::vector<int16_t>{stReadError});
    EXPECT_EQ(liveDummies, 0);
  }
}

// Builds a record by hand: a group of the given members, current member
// `current`, with no reference of its own.
std::vector<uint8_t> GroupRecord(const std::vector<std::vector<uint8_t>>& members,
                                 uint16_t current) {
  // Follows the field order of TDummyGroup::Store: type, own reference (0 for none), member count,
  // members, current member. If that order changes, this must change with it.
  return Written([&](TStream& s) {
    s.WriteU16(otDummyGroup);
    s.WriteU16(0);
    s.WriteU16(static_cast<uint16_t>(members.size()));
    // Each member is already a complete record and goes in as it is, with no length in front.
    for (const auto& m : members) s.WriteBytes(m.data(), static_cast<uint32_t>(m.size()));
    s.WriteU16(current);
  });
}
std::vector<uint8_t> LeafRecord(uint16_t value) {
  return {otDummyLeaf & 0xFF, otDummyLeaf >> 8, static_cast<uint8_t>(value),
          static_cast<uint8_t>(value >> 8)};
}
std::vector<uint8_t> PeerRecord(uint16_t index) {
  return {otDummyPeer & 0xFF, otDummyPeer >> 8, static_cast<uint8_t>(index),
          static_cast<uint8_t>(index >> 8)};
}
// This class stores no fields, so its record is the type alone.
std::vector<uint8_t> OtherRecord() { return {otDummyOther & 0xFF, otDummyOther >> 8}; }

TEST_F(StreamTest, InconsistentObjectsAreRejectedAndEverythingReadIsDestroyed) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Indexes count from 1 and 0 means none, so index 3 in a group of two, or current member 2 in a
  // group of one, is out of range. In the last case the first peer is valid and the second is not;
  // the valid one must also be cleared before it is destroyed.
  const Case cases[] = {
      {"inconsistent leaf deep inside",
       GroupRecord(
           {LeafRecord(1), GroupRecord({LeafRecord(2), LeafRecord(TDummyLeaf::kBadValue)}, 1)}, 1)},
      {"peer index beyond the group", GroupRecord({LeafRecord(1), PeerRecord(3)}, 0)},
      {"peer naming a view of the wrong class", GroupRecord({OtherRecord(), PeerRecord(1)}, 0)},
      {"peer naming a nil member", GroupRecord({{0, 0}, PeerRecord(1)}, 0)},
      {"peer outside any group", PeerRecord(1)},
      {"current member beyond the group", GroupRecord({LeafRecord(1)}, 2)},
      {"peer resolved before a later bad one",
       GroupRecord({LeafRecord(1), PeerRecord(1), PeerRecord(9)}, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp does not reset this counter, so each case does it here.
    peersDestroyedWhileNaming = 0;
    TMemoryStream in(c.bytes);
    EXPECT_EQ(in.Get(), nullptr);
    EXPECT_EQ(peersDestroyedWhileNaming, 0) << "a reference survived the rejection";
    EXPECT_TRUE(in.Rejected());
    EXPECT_FALSE(in.Ok());
    // Status stays stOk after a rejection, so code that looked at status alone would take this for
    // success; Ok() covers both.
    EXPECT_EQ(in.status, stOk);
    EXPECT_EQ(liveDummies, 0);
    EXPECT_EQ(in.Get(), nullptr) << "a rejected stream reads nothing more";
  }
  EXPECT_TRUE(log.statuses.empty());
}

TEST_F(StreamTest, UnregisteredTypeDeepInsideDestroysEverythingRead) {
  // The inner group's second member is just a type number, stored low byte first: 39 30 is 0x3039,
  // which is not registered. By then a leaf has been read at both levels, and both must go.
  TMemoryStream in(GroupRecord({LeafRecord(1), GroupRecord({LeafRecord(2), {0x39, 0x30}}, 0)}, 0));
  EXPECT_EQ(in.Get(), nullptr);
  EXPECT_EQ(in.status, stGetError);
  // The error carries the type number that was not found.
  EXPECT_EQ(in.errorInfo, 0x3039);
  EXPECT_EQ(liveDummies, 0);
}

TEST_F(StreamTest, GetAsRejectsAnObjectOfAnotherClass) {
  // The record itself is sound; the requested class alone makes it fail. The leaf that was read
  // must still be destroyed, which TearDown checks.
  TMemoryStream in(LeafRecord(4));
  EXPECT_EQ(in.GetAs<TDummyGroup>(), nullptr);
  EXPECT_TRUE(in.Rejected());
}

TEST_F(StreamTest, HugeCountIsAReadErrorWithoutReadingItemByItem) {
  std::vector<uint8_t> bytes = GroupRecord({LeafRecord(1)}, 0);
  // Bytes 0 and 1 hold the type, 2 and 3 the group's own reference, 4 and 5 the count. It becomes
  // 65535, which at two bytes or more per member needs at least 131070 bytes, while 6 follow.
  bytes[4] = 0xFF;  // the member count
  bytes[5] = 0xFF;
  TMemoryStream in(bytes);
  EXPECT_EQ(in.Get(), nullptr);
  EXPECT_EQ(in.status, stReadError);
  EXPECT_EQ(liveDummies, 0);
}

// Groups nested `depth` deep, a leaf in the innermost.
std::vector<uint8_t> NestedRecord(int depth) {
  TMemoryStream s;
  for (int i = 0; i < depth; ++i) {
    s.WriteU16(otDummyGroup);
    s.WriteU16(0);
    s.WriteU16(1);
  }
  s.WriteBytes(LeafRecord(7).data(), 4);
  // The closing field is the current member, and 1 is the single member each group has.
  for (int i = 0; i < depth; ++i) s.WriteU16(1);
  return s.Bytes();
}

TEST_F(StreamTest, NestingIsBounded) {
  const int limit = 32;  // records nest at most 32 deep
  {
    TMemoryStream in(NestedRecord(limit - 1));  // with the leaf: exactly the limit
    std::unique_ptr<TStreamable> object(in.Get());
    EXPECT_TRUE(object);
    EXPECT_TRUE(in.Ok());
  }
  // With the leaf, 32 groups make 33 records, one too many. The huge depth shows that reading
  // stops at the limit and does not go on until the call stack runs out.
  for (int depth : {limit, 100000}) {
    SCOPED_TRACE(depth);
    TMemoryStream in(NestedRecord(depth));
    EXPECT_EQ(in.Get(), nullptr);
    EXPECT_TRUE(in.Rejected());
    EXPECT_EQ(liveDummies, 0);
  }
}

TEST_F(StreamTest, ObjectsFollowOneAnotherInAStream) {
  TMemoryStream s;
  TDummyLeaf a(1), b(2);
  s.Put(&a);
  s.Put(nullptr);
  s.Put(&b);
  s.Seek(0);
  std::unique_ptr<TDummyLeaf> first = s.GetAs<TDummyLeaf>();
  // The nil record between the two leaves. It must take up exactly its own two bytes, or the third
  // read would start in the wrong place.
  EXPECT_EQ(s.Get(), nullptr);
  std::unique_ptr<TDummyLeaf> third = s.GetAs<TDummyLeaf>();
  ASSERT_TRUE(first && third);
  EXPECT_EQ(first->value, 1);
  EXPECT_EQ(third->value, 2);
  EXPECT_TRUE(s.Ok());
}

TEST_F(StreamTest, MemoryStreamSeeksOverwritesAndTruncates) {
  TMemoryStream s;
  s.WriteU32(0x11223344);
  s.Seek(1);
  // Writing inside the data replaces a byte and inserts nothing: 44 33 22 11 becomes 44 AA 22 11.
  s.WriteU8(0xAA);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{0x44, 0xAA, 0x22, 0x11}));
  s.Seek(2);
  // Cuts at the current position, so the two bytes before it stay.
  s.Truncate();
  EXPECT_EQ(s.GetSize(), 2);
  // Seeking past the end is allowed. The write then fills the gap, positions 2 to 5, with zeros
  // and puts its byte at 6.
  s.Seek(6);
  s.WriteU8(1);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{0x44, 0xAA, 0, 0, 0, 0, 1}));
  // The seek is accepted even this far out; the error comes from the read, hence stReadError and
  // not stError.
  s.Seek(100);
  EXPECT_EQ(s.ReadU8(), 0);
  EXPECT_EQ(s.status, stReadError);
}

using StreamRegistryDeathTest = StreamTest;

TEST_F(StreamRegistryDeathTest, ZeroOrDuplicateRegistrationIsFatal) {
  // In this style the test program is started again for each death check, so the fixture is set up
  // afresh in the child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(RegisterType(MakeStreamRec<TDummyUnregistered>(0)), "ObjType 0");
  EXPECT_DEATH(RegisterType(MakeStreamRec<TDummyUnregistered>(otDummyLeaf)),
               "ObjType registered twice");
  EXPECT_DEATH(RegisterType(MakeStreamRec<TDummyLeaf>(otDummyLeaf)), "ObjType registered twice");
  // The number 2000 is free, but the class already has one. A class may have just one number,
  // since Put looks the number up by class.
  EXPECT_DEATH(RegisterType(MakeStreamRec<TDummyLeaf>(2000)), "class registered twice");
  // RegisterTypeOnce puts up with a repeat of the same class and number, but a different class
  // under a taken number is still fatal.
  EXPECT_DEATH(RegisterTypeOnce(MakeStreamRec<TDummyUnregistered>(otDummyLeaf)),
               "registered twice");
}

TEST_F(StreamTest, RegistryFindsTypesByObjTypeAndClass) {
  RegisterTypeOnce(MakeStreamRec<TDummyLeaf>(otDummyLeaf));  // already there: no effect
  ASSERT_TRUE(FindStreamRec(otDummyLeaf));
  EXPECT_EQ(FindStreamRec(otDummyLeaf)->cls, std::type_index(typeid(TDummyLeaf)));
  // The registry is searched both ways: by number, as needed for reading, and by class, as needed
  // for writing.
  EXPECT_EQ(FindStreamRec(typeid(TDummyPeer))->objType, otDummyPeer);
  EXPECT_EQ(FindStreamRec(typeid(TDummyUnregistered)), nullptr);
  EXPECT_TRUE(IsRegistered(otDummyGroup));
  // Zero stands for a nil object in a stream, so it cannot be a type number.
  EXPECT_FALSE(IsRegistered(0));
  ClearStreamRegistry();
  EXPECT_FALSE(IsRegistered(otDummyLeaf));
}

}  // namespace
