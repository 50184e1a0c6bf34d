#include "editor/line_breaks.h"

#include <cstring>

#include "editor/text_bytes.h"

namespace {

// Appends `piece` of a text to the LF file's bytes in `out`, each CR LF made
// one LF. The byte before an LF is always the last one in `out`, whether it
// came from this piece or from the one before.
void AppendAsLFBytes(std::string& out, std::string_view piece) {
  size_t from = 0;
  for (size_t lf; (lf = piece.find(static_cast<char>(kLF), from)) != std::string_view::npos;
       from = lf + 1) {
    out.append(piece, from, lf - from);
    if (!out.empty() && out.back() == static_cast<char>(kCR))
      out.back() = static_cast<char>(kLF);
    else
      out.push_back(static_cast<char>(kLF));
  }
  out.append(piece, from);
}

}  // namespace

TLineBreaks LineBreaksOf(const uint8_t* bytes, size_t length) {
  if (length == 0) return TLineBreaks::lf;
  return std::memchr(bytes, kCR, length) ? TLineBreaks::crlf : TLineBreaks::lf;
}

// The LFs found one after another with memchr: lines are tens of bytes
// long, and memchr crosses them many bytes a step.
size_t TextLengthOf(TLineBreaks kind, const uint8_t* bytes, size_t length) {
  if (kind == TLineBreaks::crlf) return length;
  const uint8_t* at = bytes;
  const uint8_t* const end = bytes + length;
  size_t lfs = 0;
  while (const void* lf = std::memchr(at, kLF, static_cast<size_t>(end - at))) {
    at = static_cast<const uint8_t*>(lf) + 1;
    ++lfs;
  }
  return length + lfs;
}

// From the front: each byte lands as many bytes before its place in the file
// as LFs still follow it, so nothing is overwritten before it is read.
void LFBytesToText(uint8_t* end, size_t length, size_t textLength) {
  const uint8_t* from = end - length;
  uint8_t* to = end - textLength;
  while (from < end) {
    const auto* lf = static_cast<const uint8_t*>(std::memchr(from, kLF, end - from));
    const size_t run = static_cast<size_t>((lf ? lf : end) - from);
    std::memmove(to, from, run);
    to += run;
    from += run;
    if (!lf) break;
    *to++ = kCR;
    *to++ = kLF;
    ++from;
  }
}

std::string TextToLFBytes(std::string_view before, std::string_view after) {
  std::string bytes;
  bytes.reserve(before.size() + after.size());
  AppendAsLFBytes(bytes, before);
  AppendAsLFBytes(bytes, after);
  return bytes;
}
