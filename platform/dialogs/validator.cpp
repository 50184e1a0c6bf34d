/*
 * Implements the checks behind an input line: the base class accepts everything, and derived
 * classes narrow that by character set, number range or list of strings. Validate asks the virtual
 * IsValid and calls Error only on failure. Each Store writes its base class's part first, and the
 * stream constructors read in that same order, so the two must change together.
 */
#include "platform/dialogs/validator.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/dialogs/message_box.h"
#include "platform/streams/stream.h"

// ---- TValidator ----

TValidator::TValidator(TStream& stream) { options = stream.ReadU16(); }

// Only the options are stored; status is not, so an object read back starts at vsOk.
void TValidator::Store(TStream& stream) const { stream.WriteU16(options); }

void TValidator::Error() {}

bool TValidator::IsValidInput(std::string&, bool) { return true; }

bool TValidator::IsValid(const std::string&) { return true; }

uint16_t TValidator::Transfer(std::string&, void*, TVTransfer) { return 0; }

bool TValidator::Validate(const std::string& s) {
  if (IsValid(s)) return true;
  Error();
  return false;
}

// ---- TFilterValidator ----

TFilterValidator::TFilterValidator(std::string_view chars) {
  // The cast keeps characters above 127 from becoming negative, which as an index would fall
  // outside the 256 bits.
  for (char c : chars) validChars.set(static_cast<uint8_t>(c));
}

TFilterValidator::TFilterValidator(TStream& stream) : TValidator(stream) {
  uint8_t bytes[32];
  stream.ReadBytes(bytes, sizeof bytes);
  for (int i = 0; i < 256; ++i) {
    // Character i is bit i % 8 of byte i / 8: '0' (48) is bit 0 of byte 6. Store must use the same
    // layout.
    if (bytes[i / 8] & (1 << (i % 8))) validChars.set(static_cast<size_t>(i));
  }
}

void TFilterValidator::Store(TStream& stream) const {
  TValidator::Store(stream);
  uint8_t bytes[32] = {};
  for (int i = 0; i < 256; ++i) {
    if (validChars[static_cast<size_t>(i)])
      bytes[i / 8] = static_cast<uint8_t>(bytes[i / 8] | (1 << (i % 8)));
  }
  stream.WriteBytes(bytes, sizeof bytes);
}

void TFilterValidator::Error() {
  MessageBox("Invalid character in input", {}, mfError | mfOKButton);
}

bool TFilterValidator::AllowsAll(std::string_view s) const {
  // An empty text passes, as no character fails the test.
  return std::all_of(s.begin(), s.end(),
                     [this](char c) { return Allows(static_cast<uint8_t>(c)); });
}

bool TFilterValidator::IsValidInput(std::string& s, bool) { return AllowsAll(s); }

bool TFilterValidator::IsValid(const std::string& s) { return AllowsAll(s); }

// ---- TRangeValidator ----

namespace {

// Reads a whole number with an optional sign; false when `s` is not one or
// lies outside the 32-bit range.
bool ParseWholeNumber(const std::string& s, int32_t& result) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // Refuses an empty text and a lone sign, both of which the character filter lets through.
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
    // Stopping here keeps v * 10 within 64 bits however many digits follow.
    if (v > int64_t{1} << 32) return false;
  }
  if (negative) v = -v;
  // Checked after the sign is applied, so -2147483648 passes while 2147483648 does not.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  result = static_cast<int32_t>(v);
  return true;
}

}  // namespace

TRangeValidator::TRangeValidator(int32_t aMin, int32_t aMax)
    : TFilterValidator(aMin >= 0 ? "+0123456789" : "+-0123456789"), min(aMin), max(aMax) {}

TRangeValidator::TRangeValidator(TStream& stream) : TFilterValidator(stream) {
  min = stream.ReadI32();
  max = stream.ReadI32();
  // No number could satisfy a reversed range.
  if (min > max) stream.Reject();
}

void TRangeValidator::Store(TStream& stream) const {
  TFilterValidator::Store(stream);
  stream.WriteI32(min);
  stream.WriteI32(max);
}

void TRangeValidator::Error() {
  MessageBox("Value not in the range %d to %d", {TFormatArg::Num(min), TFormatArg::Num(max)},
             mfError | mfOKButton);
}

// Typing is checked by the inherited character test alone, so with a range of 1 to 100 the user
// can type 999 and is refused only here.
bool TRangeValidator::IsValid(const std::string& s) {
  if (!TFilterValidator::IsValid(s)) return false;
  int32_t v = 0;
  return ParseWholeNumber(s, v) && v >= min && v <= max;
}

uint16_t TRangeValidator::Transfer(std::string& s, void* buffer, TVTransfer what) {
  if (!(options & voTransfer)) return 0;
  int32_t v = 0;
  switch (what) {
    case TVTransfer::dataSize:
      break;
    case TVTransfer::getData:
      // Text that is not a number is handed over as 0, even if 0 lies outside the range.
      if (!ParseWholeNumber(s, v)) v = 0;
      std::memcpy(buffer, &v, sizeof v);
      break;
    case TVTransfer::setData:
      // Copied bytewise, so the record need not be aligned for an int32_t. The value is not
      // checked against min and max.
      std::memcpy(&v, buffer, sizeof v);
      s = std::to_string(v);
      break;
  }
  return sizeof(int32_t);
}

// ---- TStringLookupValidator ----

TStringLookupValidator::TStringLookupValidator(std::vector<std::string> aStrings)
    : strings(std::move(aStrings)) {}

TStringLookupValidator::TStringLookupValidator(TStream& stream) : TValidator(stream) {
  uint16_t count = stream.ReadU16();
  if (!stream.CheckCount(count, 1)) return;
  for (uint16_t i = 0; i < count && stream.Ok(); ++i) strings.push_back(stream.ReadString(255));
}

void TStringLookupValidator::Store(TStream& stream) const {
  TValidator::Store(stream);
  // The count has 16 bits; the loop stops at the same 65535, so count and strings agree.
  stream.WriteU16(static_cast<uint16_t>(std::min<size_t>(strings.size(), 0xFFFF)));
  for (size_t i = 0; i < strings.size() && i < 0xFFFF; ++i) stream.WriteString(strings[i]);
}

void TStringLookupValidator::Error() {
  MessageBox("Input is not in list of valid strings", {}, mfError | mfOKButton);
}

// Compares whole strings exactly, including case; an empty text passes only if the list holds one.
bool TStringLookupValidator::Lookup(const std::string& s) const {
  return std::find(strings.begin(), strings.end(), s) != strings.end();
}

bool TStringLookupValidator::IsValid(const std::string& s) { return Lookup(s); }
