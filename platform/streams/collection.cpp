#include "platform/streams/collection.h"

#include <algorithm>

#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"

namespace {

const std::string kNoString;

// Reads a 16-bit count of strings and the strings (each at least its length
// byte). Stops at the first failure; the caller's stream then shows it.
std::vector<std::string> ReadStrings(TStream& stream) {
  std::vector<std::string> strings;
  const uint16_t count = stream.ReadU16();
  if (!stream.CheckCount(count, 1)) return strings;
  strings.reserve(count);
  for (uint16_t i = 0; i < count && stream.Ok(); ++i) strings.push_back(stream.ReadString());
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
  if (!stream.CheckCount(count, 2)) return;
  items_.reserve(count);
  for (uint16_t i = 0; i < count && stream.Ok(); ++i) items_.emplace_back(stream.Get());
}

void TCollection::Store(TStream& stream) const {
  stream.WriteU16(static_cast<uint16_t>(items_.size()));
  for (const auto& item : items_) stream.Put(item.get());
}

bool TCollection::Insert(std::unique_ptr<TStreamable> item) {
  return AtInsert(items_.size(), std::move(item));
}

bool TCollection::AtInsert(size_t index, std::unique_ptr<TStreamable> item) {
  if (items_.size() >= kMaxCollectionSize) return false;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())),
                std::move(item));
  return true;
}

std::unique_ptr<TStreamable> TCollection::Remove(size_t index) {
  if (index >= items_.size()) return nullptr;
  std::unique_ptr<TStreamable> item = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return item;
}

int TCollection::IndexOf(const TStreamable* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

// ---- TStrCollection ----

TStrCollection::TStrCollection(TStream& stream) : items_(ReadStrings(stream)) {}

void TStrCollection::Store(TStream& stream) const { WriteStrings(stream, items_); }

const std::string& TStrCollection::At(size_t index) const {
  return index < items_.size() ? items_[index] : kNoString;
}

bool TStrCollection::Insert(std::string_view text) { return AtInsert(items_.size(), text); }

bool TStrCollection::AtInsert(size_t index, std::string_view text) {
  if (text.size() > kMaxCollectionString || items_.size() >= kMaxCollectionSize) return false;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())),
                std::string(text));
  return true;
}

void TStrCollection::Remove(size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

int TStrCollection::IndexOf(std::string_view text) const {
  auto it = std::find(items_.begin(), items_.end(), text);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// ---- TStringCollection ----

TStringCollection::TStringCollection(TStream& stream) {
  const uint8_t flag = stream.ReadU8();
  if (flag > 1) stream.Reject();
  duplicates = flag == 1;
  items_ = ReadStrings(stream);
  // Search relies on the order, so a list out of order is inconsistent.
  for (size_t i = 1; i < items_.size(); ++i) {
    const bool inOrder = duplicates ? !Less(items_[i], items_[i - 1]) : Less(items_[i - 1], items_[i]);
    if (!inOrder) {
      stream.Reject();
      items_.clear();
      break;
    }
  }
}

void TStringCollection::Store(TStream& stream) const {
  stream.WriteBool(duplicates);
  WriteStrings(stream, items_);
}

const std::string& TStringCollection::At(size_t index) const {
  return index < items_.size() ? items_[index] : kNoString;
}

bool TStringCollection::Search(std::string_view key, size_t& index) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), key,
                             [](const std::string& item, std::string_view k) { return Less(item, k); });
  index = static_cast<size_t>(it - items_.begin());
  return it != items_.end() && *it == key;
}

bool TStringCollection::Insert(std::string_view text) {
  if (text.size() > kMaxCollectionString || items_.size() >= kMaxCollectionSize) return false;
  size_t index;
  if (Search(text, index)) {
    if (!duplicates) return false;
    while (index < items_.size() && items_[index] == text) ++index;  // after its equals
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::string(text));
  return true;
}

void TStringCollection::Remove(size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RegisterObjects() {
  RegisterTypeOnce<TCollection>(otCollection);
  RegisterTypeOnce<TStringCollection>(otStringCollection);
  RegisterTypeOnce<TStrCollection>(otStrCollection);
}
