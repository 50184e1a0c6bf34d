/*
 * Expands a format in one pass from left to right, taking the next argument at each "%s" or "%d".
 * A sequence that is no conversion is copied as written and uses up no argument.
 */
#include "platform/dialogs/format_string.h"

namespace {

std::string ArgText(const TFormatArg& arg) {
  return arg.isNumber ? std::to_string(arg.number) : std::string(arg.Text());
}

void AppendPadded(std::string& out, const std::string& value, size_t width, bool leftJustify) {
  size_t pad = value.size() < width ? width - value.size() : 0;
  if (!leftJustify) out.append(pad, ' ');
  out += value;
  if (leftJustify) out.append(pad, ' ');
}

}  // namespace

std::string FormatStr(std::string_view format, std::span<const TFormatArg> args) {
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j + 1;
      continue;
    }
    bool leftJustify = false;
    if (j < format.size() && format[j] == '-') {
      leftJustify = true;
      ++j;
    }
    size_t width = 0;
    // Stopping at 255 keeps the width from overflowing; it is at most 2549 here, and "%300d" pads
    // to 255.
    while (j < format.size() && format[j] >= '0' && format[j] <= '9' && width < 255) {
      width = width * 10 + static_cast<size_t>(format[j] - '0');
      ++j;
    }
    if (width > 255) width = 255;
    if (j < format.size() && (format[j] == 's' || format[j] == 'd')) {
      if (next < args.size()) AppendPadded(out, ArgText(args[next]), width, leftJustify);
      ++next;
      i = j + 1;
      continue;
    }
    // Not a conversion: the text stands as written.
    out.append(format.substr(i, j - i));
    // The character that broke the sequence is read again: "%5%d" copies "%5" and then converts
    // "%d".
    i = j;
  }
  return out;
}
