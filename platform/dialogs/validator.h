#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams/streamable.h"

class TStream;

// Validator status.
enum : uint16_t {
  vsOk = 0,
  vsSyntax = 1,  // the validator itself is malformed (a bad picture)
};

// Validator options.
enum : uint16_t {
  voFill = 0x0001,      // a picture fills in literal characters as the user types
  voTransfer = 0x0002,  // the validator exchanges the input line's data itself
  voOnAppend = 0x0004,  // typing is checked only when it appends at the end
};

// What TValidator::Transfer is asked to do.
enum class TVTransfer : uint8_t { dataSize, getData, setData };

// Checks what the user types into an input line: each change while typing
// (IsValidInput) and the whole text when the dialog is accepted (Valid).
class TValidator : public TStreamable {
 public:
  TValidator() = default;
  // Reads the options.
  explicit TValidator(TStream& stream);
  ~TValidator() override = default;

  // Tells the user that the text is not acceptable.
  virtual void Error();
  // Whether `s` can still become valid; may complete `s` (a picture's literal
  // characters) unless `suppressFill`.
  virtual bool IsValidInput(std::string& s, bool suppressFill);
  // Whether `s` is acceptable as a finished entry.
  virtual bool IsValid(const std::string& s);
  // Exchanges the input line's data in the validator's own form (voTransfer):
  // the size of the record for dataSize, and for the other two the bytes
  // moved; 0 leaves the exchange to the input line.
  virtual uint16_t Transfer(std::string& s, void* buffer, TVTransfer what);
  void Store(TStream& stream) const override;

  // IsValid, reporting through Error when it fails.
  bool Validate(const std::string& s);

  uint16_t status = vsOk;
  uint16_t options = 0;
};

// The stream type of a filter validator.
constexpr uint16_t otFilterValidator = 81;

// Accepts only characters of a set.
class TFilterValidator : public TValidator {
 public:
  explicit TFilterValidator(std::string_view validChars);
  // Reads the options and the 32-byte character set.
  explicit TFilterValidator(TStream& stream);

  void Error() override;
  bool IsValidInput(std::string& s, bool suppressFill) override;
  bool IsValid(const std::string& s) override;
  void Store(TStream& stream) const override;

  bool Allows(uint8_t c) const { return validChars[c]; }
  // Whether every character of `s` is in the set: the test for a text being
  // typed and for a whole one alike.
  bool AllowsAll(std::string_view s) const;

  std::bitset<256> validChars;
};

// The stream type of a range validator.
constexpr uint16_t otRangeValidator = 82;

// Accepts a whole number between min and max.
class TRangeValidator : public TFilterValidator {
 public:
  TRangeValidator(int32_t aMin, int32_t aMax);
  // Reads the filter, then min and max.
  explicit TRangeValidator(TStream& stream);

  void Error() override;
  bool IsValid(const std::string& s) override;
  uint16_t Transfer(std::string& s, void* buffer, TVTransfer what) override;
  void Store(TStream& stream) const override;

  int32_t min = 0;
  int32_t max = 0;
};

// The stream type of a string lookup validator.
constexpr uint16_t otStringLookupValidator = 83;

// Accepts only the strings of a list.
class TStringLookupValidator : public TValidator {
 public:
  explicit TStringLookupValidator(std::vector<std::string> aStrings);
  // Reads the options, the number of strings and the strings.
  explicit TStringLookupValidator(TStream& stream);

  void Error() override;
  bool IsValid(const std::string& s) override;
  void Store(TStream& stream) const override;
  bool Lookup(const std::string& s) const;

  std::vector<std::string> strings;
};
