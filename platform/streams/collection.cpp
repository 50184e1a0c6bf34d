/*
 * Holds the Objects collections in vectors and moves them to and from a stream as a 16-bit count
 * followed by the items. The load constructors check that count against the bytes left before they
 * reserve memory, and leave the verdict in the stream: a caller must test its Ok() to tell an
 * empty collection from a failed load. Insert and AtInsert refuse an item past 65535, so the cast
 * of the count in Store loses nothing.
 */
#include "platform/streams/collection.h"

#include <algorithm>

#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"

namespace {

// At returns a reference, so an index beyond the end needs a string that outlives the call; both
// string classes share this one.
const std::string kNoString;

// Reads a 16-bit count of strings and the strings (each at least its length
// byte). Stops at the first failure; the caller's stream then shows it.
std::vector<std::string> ReadStrings(TStream& stream) {
  std::vector<std::string> strings;
  const uint16_t count = stream.ReadU16();
  // A count of 1000 with only 10 bytes left fails here, before reserve asks for memory.
  if (!stream.CheckCount(count, 1)) return strings;
  strings.reserve(count);
  for (uint16_t i = 0; i < count && stream.Ok(); ++i) strings.push_back(stream.ReadString());
  // A list that failed halfway is dropped whole, so callers get either every string or none.
  if (!stream.Ok()) strings.clear();
  return strings;
}

void WriteStrings(TStream& stream, const std::vector<std::string>& strings) {
  stream.WriteU16(static_cast<uint16_t>(strings.size()));
  for (const std::string& s : strings) stream.WriteString(s);
}

bool Less(std::string_view a, std::string_view b) { return a < b; }

}  // namespace

// ---- TCollection ----

TCollection::TCollection(TStream& stream) {
  const uint16_t count = stream.ReadU16();
  // The smallest record is a nil object, whose type number alone takes 2 bytes: 6 bytes left allow
  // a count of 3 at most.
  if (!stream.CheckCount(count, 2)) return;
  items.reserve(count);
  // Get hands over a raw pointer that the caller owns; the slot's unique_ptr takes it. A nil
  // record becomes an empty slot and keeps its position.
  for (uint16_t i = 0; i < count && stream.Ok(); ++i) items.emplace_back(stream.Get());
}

void TCollection::Store(TStream& stream) const {
  stream.WriteU16(static_cast<uint16_t>(items.size()));
  for (const auto& item : items) stream.Put(item.get());
}

bool TCollection::Insert(std::unique_ptr<TStreamable> item) {
  return AtInsert(items.size(), std::move(item));
}

bool TCollection::AtInsert(size_t index, std::unique_ptr<TStreamable> item) {
  if (items.size() >= kMaxCollectionSize) return false;
  // An index past the end is clamped so that the iterator stays valid: index 9 among 3 items
  // inserts at 3.
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(index, items.size())),
               std::move(item));
  return true;
}

std::unique_ptr<TStreamable> TCollection::Remove(size_t index) {
  if (index >= items.size()) return nullptr;
  // Moving the pointer out first leaves an empty slot for erase to drop, so the object survives
  // and passes to the caller.
  std::unique_ptr<TStreamable> item = std::move(items[index]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  return item;
}

// Compares addresses, not contents; nullptr finds the first empty slot.
int TCollection::IndexOf(const TStreamable* item) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}

// ---- TStrCollection ----

TStrCollection::TStrCollection(TStream& stream) : items(ReadStrings(stream)) {}

void TStrCollection::Store(TStream& stream) const { WriteStrings(stream, items); }

const std::string& TStrCollection::At(size_t index) const {
  return index < items.size() ? items[index] : kNoString;
}

bool TStrCollection::Insert(std::string_view text) { return AtInsert(items.size(), text); }

bool TStrCollection::AtInsert(size_t index, std::string_view text) {
  if (text.size() > kMaxCollectionString || items.size() >= kMaxCollectionSize) return false;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(index, items.size())),
               std::string(text));
  return true;
}

void TStrCollection::Remove(size_t index) {
  if (index < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

int TStrCollection::IndexOf(std::string_view text) const {
  auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// ---- TStringCollection ----

TStringCollection::TStringCollection(TStream& stream) {
  const uint8_t flag = stream.ReadU8();
  if (flag > 1) stream.Reject();
  duplicates = flag == 1;
  items = ReadStrings(stream);
  // Search relies on the order, so a list out of order is inconsistent.
  for (size_t i = 1; i < items.size(); ++i) {
    // Equal neighbours pass only with duplicates: "a", "a", "b" loads when the flag is 1 and is
    // rejected when it is 0.
    const bool inOrder = duplicates ? !Less(items[i], items[i - 1]) : Less(items[i - 1], items[i]);
    if (!inOrder) {
      stream.Reject();
      items.clear();
      break;
    }
  }
}

void TStringCollection::Store(TStream& stream) const {
  stream.WriteBool(duplicates);
  WriteStrings(stream, items);
}

const std::string& TStringCollection::At(size_t index) const {
  return index < items.size() ? items[index] : kNoString;
}

// Binary search for the first item not less than `key`. With "a" and "c" held, "b" gives index 1
// and false, "c" gives index 1 and true.
bool TStringCollection::Search(std::string_view key, size_t& index) const {
  auto it =
      std::lower_bound(items.begin(), items.end(), key,
                       [](const std::string& item, std::string_view k) { return Less(item, k); });
  index = static_cast<size_t>(it - items.begin());
  return it != items.end() && *it == key;
}

bool TStringCollection::Insert(std::string_view text) {
  if (text.size() > kMaxCollectionString || items.size() >= kMaxCollectionSize) return false;
  size_t index;
  // Search sets `index` on both outcomes, so a miss already gives the insertion point.
  if (Search(text, index)) {
    if (!duplicates) return false;
    while (index < items.size() && items[index] == text) ++index;  // after its equals
  }
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::string(text));
  return true;
}

void TStringCollection::Remove(size_t index) {
  if (index < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void RegisterObjects() {
  RegisterTypeOnce<TCollection>(otCollection);
  RegisterTypeOnce<TStringCollection>(otStringCollection);
  RegisterTypeOnce<TStrCollection>(otStrCollection);
}
