#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams/streamable.h"

class TStream;

// The Objects types of the stream registry.
enum : uint16_t {
  otCollection = 50,
  otStringCollection = 51,
  otStrCollection = 69,
};

// The most items a collection holds: its stored count is 16 bits.
constexpr size_t kMaxCollectionSize = 0xFFFF;
// The longest string a string collection holds: a length byte on the stream.
constexpr size_t kMaxCollectionString = 255;

// A collection of objects that it owns, in insertion order. Stored as a 16-bit
// count and that many object records (nil records for empty slots).
class TCollection : public TStreamable {
 public:
  TCollection() = default;
  explicit TCollection(TStream& stream);
  void Store(TStream& stream) const override;

  size_t Count() const { return items.size(); }
  TStreamable* At(size_t index) const {
    return index < items.size() ? items[index].get() : nullptr;
  }
  // Appends `item`; false (and `item` destroyed) when the collection is full.
  bool Insert(std::unique_ptr<TStreamable> item);
  // Puts `item` before position `index` (at the end when beyond it).
  bool AtInsert(size_t index, std::unique_ptr<TStreamable> item);
  // Takes the item at `index` out and hands it back (nullptr when beyond).
  std::unique_ptr<TStreamable> Remove(size_t index);
  void Clear() { items.clear(); }
  // The position of `item`, or -1.
  int IndexOf(const TStreamable* item) const;

 private:
  std::vector<std::unique_ptr<TStreamable>> items;
};

// A collection of strings in insertion order, as a history or a list box holds
// them. Stored as a 16-bit count and that many length-prefixed strings.
class TStrCollection : public TStreamable {
 public:
  TStrCollection() = default;
  explicit TStrCollection(TStream& stream);
  void Store(TStream& stream) const override;

  size_t Count() const { return items.size(); }
  // The string at `index`; an empty string when beyond the end.
  const std::string& At(size_t index) const;
  // Appends `text`; false when it is longer than 255 or the collection is full.
  bool Insert(std::string_view text);
  bool AtInsert(size_t index, std::string_view text);
  void Remove(size_t index);
  void Clear() { items.clear(); }
  // The position of the first string equal to `text`, or -1.
  int IndexOf(std::string_view text) const;

 private:
  std::vector<std::string> items;
};

// A collection of strings kept sorted by their bytes, each at most once unless
// `duplicates` is set. Stored as the duplicates flag (one byte), a 16-bit count
// and the strings in order; a stored list out of order is rejected.
class TStringCollection : public TStreamable {
 public:
  explicit TStringCollection(bool allowDuplicates = false) : duplicates(allowDuplicates) {}
  explicit TStringCollection(TStream& stream);
  void Store(TStream& stream) const override;

  size_t Count() const { return items.size(); }
  const std::string& At(size_t index) const;
  // True when `key` is held; `index` is then its position, otherwise the
  // position where it would be inserted.
  bool Search(std::string_view key, size_t& index) const;
  // Inserts `text` in its place; false when it is already held (without
  // duplicates), longer than 255 or the collection is full.
  bool Insert(std::string_view text);
  void Remove(size_t index);
  void Clear() { items.clear(); }

  bool duplicates = false;

 private:
  std::vector<std::string> items;
};

// Registers the Objects types: 50 TCollection, 51 TStringCollection,
// 69 TStrCollection.
void RegisterObjects();
