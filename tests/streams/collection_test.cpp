/*
 * Checks string lists, sorted string lists and object collections, both in memory and as stored
 * bytes. The fixture fills the type registry afresh and zeroes the counter of live dummy objects
 * before a test, then checks the counter afterwards, so an item leaked or destroyed twice fails
 * the test that caused it. Round trips go through Stored and Loaded. Damaged input is fed to a
 * TMemoryStream directly, where a rejection (bad content) is told apart from a read error (missing
 * bytes).
 */
#include "platform/streams/collection.h"

#include <gtest/gtest.h>

#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"
#include "tests/streams/dummy_types.h"

namespace {

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is global and outlives a test, so it is emptied before the types go in again.
    ClearStreamRegistry();
    RegisterObjects();
    RegisterObjects();  // a second call changes nothing
    RegisterDummyTypes();
    liveDummies = 0;
  }
  void TearDown() override { EXPECT_EQ(liveDummies, 0); }

  static std::vector<uint8_t> Stored(const TStreamable& object) {
    TMemoryStream s;
    s.Put(&object);
    EXPECT_EQ(s.status, stOk);
    return s.Bytes();
  }
  template <class T>
  static std::unique_ptr<T> Loaded(const std::vector<uint8_t>& bytes) {
    TMemoryStream s(bytes);
    std::unique_ptr<T> object = s.GetAs<T>();
    EXPECT_TRUE(s.Ok());
    // The reader must use up exactly what the writer made, so a field stored but not read back
    // fails here.
    EXPECT_EQ(s.GetPos(), s.GetSize());
    return object;
  }
};

TEST_F(CollectionTest, StringListKeepsInsertionOrderAndIsStoredAsCountAndStrings) {
  TStrCollection list;
  EXPECT_TRUE(list.Insert("zebra"));
  EXPECT_TRUE(list.Insert("apple"));
  EXPECT_TRUE(list.Insert("zebra"));
  EXPECT_TRUE(list.AtInsert(0, ""));
  // A stored string has a one-byte length, so 255 characters is the longest item. The refused
  // insert adds nothing, which leaves five items.
  EXPECT_FALSE(list.Insert(std::string(256, 'x')));
  EXPECT_TRUE(list.Insert(std::string(255, 'x')));
  EXPECT_EQ(list.Count(), 5u);
  // After the insert at the front the order is "", zebra, apple, zebra, and the long string; the
  // first of the two equal items is found.
  EXPECT_EQ(list.IndexOf("zebra"), 1);
  EXPECT_EQ(list.IndexOf("pear"), -1);
  EXPECT_EQ(list.At(99), "");

  const std::vector<uint8_t> bytes = Stored(list);
  // Type 69, five strings, the first of them empty.
  const std::vector<uint8_t> head = {69, 0, 5, 0, 0, 5, 'z', 'e', 'b', 'r', 'a'};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  std::unique_ptr<TStrCollection> copy = Loaded<TStrCollection>(bytes);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->Count(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(copy->At(i), list.At(i));

  copy->Remove(0);
  // An index past the end is ignored: four items remain after the first removal, and still four
  // after this one.
  copy->Remove(7);
  EXPECT_EQ(copy->At(0), "zebra");
  EXPECT_EQ(copy->Count(), 4u);
}

TEST_F(CollectionTest, SortedStringsSearchAndInsertInOrder) {
  TStringCollection sorted;
  for (const char* s : {"pear", "apple", "fig", "apple", "Zoo", "\xE9t\xE9"}) sorted.Insert(s);
  ASSERT_EQ(sorted.Count(), 5u) << "no duplicates unless asked for";
  // 0xE9 comes last because bytes compare as unsigned; as a signed char it would be negative and
  // come first.
  const char* order[] = {"Zoo", "apple", "fig", "pear", "\xE9t\xE9"};  // by byte value
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sorted.At(i), order[i]);
  size_t index = 99;
  EXPECT_TRUE(sorted.Search("fig", index));
  EXPECT_EQ(index, 2u);
  // A failed search still sets index, to the place where the string would go: "grape" belongs
  // between "fig" at 2 and "pear" at 3, so it gives 3.
  EXPECT_FALSE(sorted.Search("grape", index));
  EXPECT_EQ(index, 3u);
  EXPECT_FALSE(sorted.Search("", index));
  EXPECT_EQ(index, 0u);

  TStringCollection withDuplicates(/*allowDuplicates=*/true);
  withDuplicates.Insert("b");
  withDuplicates.Insert("a");
  EXPECT_TRUE(withDuplicates.Insert("b"));
  EXPECT_EQ(withDuplicates.Count(), 3u);

  for (const TStringCollection* c : {&sorted, &withDuplicates}) {
    std::unique_ptr<TStringCollection> copy = Loaded<TStringCollection>(Stored(*c));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->duplicates, c->duplicates);
    ASSERT_EQ(copy->Count(), c->Count());
    for (size_t i = 0; i < c->Count(); ++i) EXPECT_EQ(copy->At(i), c->At(i));
  }
}

TEST_F(CollectionTest, StoredSortedStringsOutOfOrderAreRejected) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // A record is the type, a flag byte for duplicates, a two-byte count, then each string behind
  // its length byte.
  const Case cases[] = {
      {"out of order", {otStringCollection, 0, 0, 2, 0, 1, 'b', 1, 'a'}},
      {"a duplicate where none may be", {otStringCollection, 0, 0, 2, 0, 1, 'a', 1, 'a'}},
      {"a flag that is no boolean", {otStringCollection, 0, 7, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream s(c.bytes);
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_TRUE(s.Rejected());
  }
  // The same strings as in the duplicate case above, but with the flag set to 1, so they are
  // accepted.
  TMemoryStream ok({otStringCollection, 0, 1, 2, 0, 1, 'a', 1, 'a'});
  std::unique_ptr<TStringCollection> duplicates = ok.GetAs<TStringCollection>();
  ASSERT_TRUE(duplicates);
  EXPECT_EQ(duplicates->Count(), 2u);
}

TEST_F(CollectionTest, ObjectCollectionOwnsItsItemsAndStoresThemAsRecords) {
  auto collection = std::make_unique<TCollection>();
  collection->Insert(std::make_unique<TDummyLeaf>(1));
  // A null item is allowed: it takes up a place, counts, and comes back from the stream as null.
  collection->Insert(nullptr);
  collection->AtInsert(0, std::make_unique<TDummyLeaf>(2));
  auto inner = std::make_unique<TStrCollection>();
  inner->Insert("x");
  collection->Insert(std::move(inner));
  EXPECT_EQ(collection->Count(), 4u);
  EXPECT_EQ(liveDummies, 2);

  const std::vector<uint8_t> bytes = Stored(*collection);
  // Type 50, four items, the first a leaf record holding 2.
  const std::vector<uint8_t> head = {50, 0, 4, 0, otDummyLeaf & 0xFF, otDummyLeaf >> 8, 2, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  std::unique_ptr<TCollection> copy = Loaded<TCollection>(bytes);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->Count(), 4u);
  EXPECT_EQ(dynamic_cast<TDummyLeaf*>(copy->At(0))->value, 2);
  EXPECT_EQ(dynamic_cast<TDummyLeaf*>(copy->At(1))->value, 1);
  EXPECT_EQ(copy->At(2), nullptr);
  EXPECT_EQ(dynamic_cast<TStrCollection*>(copy->At(3))->At(0), "x");
  // Two leaves belong to the original and two to the copy; the string list is not a counted dummy.
  EXPECT_EQ(liveDummies, 4);

  // Remove hands ownership to the caller, so the leaf is out of the collection but lives until
  // taken is reset.
  std::unique_ptr<TStreamable> taken = copy->Remove(0);
  EXPECT_EQ(copy->IndexOf(taken.get()), -1);
  EXPECT_EQ(copy->IndexOf(copy->At(0)), 0);
  taken.reset();
  copy.reset();
  collection.reset();
  EXPECT_EQ(liveDummies, 0);
}

TEST_F(CollectionTest, EveryCollectionCutShortIsAReadErrorAndLeavesNothingBehind) {
  TCollection objects;
  objects.Insert(std::make_unique<TDummyLeaf>(5));
  auto strings = std::make_unique<TStringCollection>();
  strings->Insert("one");
  strings->Insert("two");
  objects.Insert(std::move(strings));
  auto list = std::make_unique<TStrCollection>();
  list->Insert("");
  list->Insert("three");
  objects.Insert(std::move(list));
  const std::vector<uint8_t> bytes = Stored(objects);
  // Tries each proper prefix, from no bytes at all to one byte short. The full length is left out
  // because it would load.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.status, stReadError);
    EXPECT_EQ(liveDummies, 1) << "only the original's leaf is alive";
  }
}

TEST_F(CollectionTest, ARejectedItemRejectsTheCollection) {
  // The first leaf is good and the second holds the bad value. The leaf already read must be
  // destroyed with the collection, which TearDown checks.
  TMemoryStream s({otCollection, 0, 2, 0, otDummyLeaf & 0xFF, otDummyLeaf >> 8, 1, 0,
                   otDummyLeaf & 0xFF, otDummyLeaf >> 8, TDummyLeaf::kBadValue & 0xFF,
                   TDummyLeaf::kBadValue >> 8});
  EXPECT_EQ(s.Get(), nullptr);
  EXPECT_TRUE(s.Rejected());
}

}  // namespace
