#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_globals.h"
#include "platform/dialogs/string_record.h"

// A string field of a dialog record: a length byte and up to 80 characters.
struct TSearchString {
  uint8_t bytes[1 + kMaxSearchTextLength] = {};

  void Set(std::string_view text) { PutStringRecord(bytes, text, kMaxSearchTextLength); }
  std::string Get() const { return std::string(StringRecordText(bytes, kMaxSearchTextLength)); }
};

// The records the Find and Replace dialogs exchange, laid out as the dialogs'
// controls transfer them: the strings, then the check boxes' word.
#pragma pack(push, 1)
struct TSearchRequest {
  TSearchString text;
  uint16_t options = 0;
};

struct TReplaceRequest {
  TSearchString searchText;
  TSearchString replaceText;
  uint16_t options = 0;
};
#pragma pack(pop)

static_assert(sizeof(TSearchRequest) == 83);
static_assert(sizeof(TReplaceRequest) == 164);

// The offset of the first occurrence of `pattern` in the `size` bytes of
// `block`, or 0xFFFF (also for an empty pattern or one longer than the block).
uint16_t ScanExact(const uint8_t* block, uint16_t size, std::string_view pattern);
// As ScanExact, with the letters a to z matching A to Z; other bytes must be equal.
uint16_t ScanFolded(const uint8_t* block, uint16_t size, std::string_view pattern);
// ScanFolded for UTF-8 text: letters past ASCII are folded too, where their
// lower case has the same UTF-8 length, and a match starts on a character.
uint16_t ScanFoldedUtf8(const uint8_t* block, uint16_t size, std::string_view pattern);
