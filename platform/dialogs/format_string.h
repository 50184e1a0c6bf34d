#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// One parameter of a format string: a string for "%s" or a number for "%d".
// It is trivially copyable so that a list of them can travel as a data record
// (TParamText); the text it names must outlive its use.
struct TFormatArg {
  bool isNumber = false;
  int32_t number = 0;
  const char* text = nullptr;
  uint16_t textLength = 0;

  static TFormatArg Str(std::string_view s) {
    TFormatArg a;
    a.text = s.data();
    a.textLength = static_cast<uint16_t>(s.size() > 0xFFFF ? 0xFFFF : s.size());
    return a;
  }
  static TFormatArg Num(int32_t n) {
    TFormatArg a;
    a.isNumber = true;
    a.number = n;
    return a;
  }
  std::string_view Text() const {
    return text ? std::string_view(text, textLength) : std::string_view();
  }
};

// Formats `format` with `args` in order: "%s" takes a string, "%d" a number,
// "%%" is a percent sign; an optional "-" and width pad the value (left-justified
// with "-"). A conversion without a matching argument gives nothing; an argument
// of the other kind is shown as it is (a number for "%s", the text for "%d").
std::string FormatStr(std::string_view format, std::span<const TFormatArg> args);
inline std::string FormatStr(std::string_view format, std::initializer_list<TFormatArg> args) {
  return FormatStr(format, std::span<const TFormatArg>(args.begin(), args.size()));
}
