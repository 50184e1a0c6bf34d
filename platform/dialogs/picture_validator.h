#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialogs/validator.h"

class TStream;

// The result of matching text against a picture.
enum class TPicResult : uint8_t { complete, incomplete, empty, error, syntax, ambiguous };

// The stream type of a picture validator.
constexpr uint16_t otPXPictureValidator = 80;

// Accepts text that fits a picture: "#" a digit, "?" a letter, "&" a letter
// made upper-case, "@" any character, "!" any character made upper-case, ";"
// takes the next character literally, "*" repeats (with a count, "*3#"), "[]"
// encloses an optional part, "{}" groups, "," separates alternatives; every
// other character stands for itself (letters matching either case).
class TPXPictureValidator : public TValidator {
 public:
  TPXPictureValidator(std::string_view aPic, bool autoFill);
  // Reads the options and the picture.
  explicit TPXPictureValidator(TStream& stream);

  void Error() override;
  bool IsValidInput(std::string& s, bool suppressFill) override;
  bool IsValid(const std::string& s) override;
  void Store(TStream& stream) const override;

  // Matches `input` against the picture; with `autoFill` the literals that
  // follow a full match are appended. The text may be rewritten (case).
  TPicResult Picture(std::string& input, bool autoFill) const;
  // Whether the picture is well formed.
  bool SyntaxCheck() const;

  std::string pic;
};
