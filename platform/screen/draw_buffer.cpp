/*
 * Builds one line of cells from characters, byte strings, "~"-marked strings and UTF-8 text,
 * clipping at both ends of the buffer. The cells start out uninitialised, so each drawing method
 * calls Reach before it writes, which blanks the cells up to the end of the run.
 */
#include "platform/screen/draw_buffer.h"

#include <algorithm>
#include <cctype>

#include "platform/screen/unicode_text.h"

namespace {

// The part of [indent, indent + count) that lies inside the buffer.
bool ClipRun(int& indent, int& count) {
  // Cells left of the buffer come off the count: indent -3 with count 10 becomes 0 and 7. An
  // indent past the right end makes the count negative, and the run is refused.
  if (indent < 0) {
    count += indent;
    indent = 0;
  }
  count = std::min(count, kMaxViewWidth - indent);
  return count > 0;
}

}  // namespace

void TDrawBuffer::MoveChar(int indent, uint8_t c, uint8_t attr, int count) {
  if (!ClipRun(indent, count)) return;
  Reach(indent + count);
  for (int i = indent; i < indent + count; ++i) {
    if (c) cells[i].ch = c;
    if (attr) cells[i].attr = attr;
  }
}

void TDrawBuffer::MoveStr(int indent, std::string_view str, uint8_t attr) {
  MoveBuf(indent, reinterpret_cast<const uint8_t*>(str.data()), attr, static_cast<int>(str.size()));
}

void TDrawBuffer::MoveBuf(int indent, const uint8_t* source, uint8_t attr, int count) {
  // Taken before ClipRun sets a negative indent to 0; the source must skip as many bytes as cells
  // were cut.
  int skipped = indent < 0 ? -indent : 0;
  if (!ClipRun(indent, count)) return;
  Reach(indent + count);
  source += skipped;
  for (int i = 0; i < count; ++i) {
    cells[indent + i].ch = source[i];
    if (attr) cells[indent + i].attr = attr;
  }
}

void TDrawBuffer::MoveCStr(int indent, std::string_view str, uint16_t attrs) {
  Reach(indent + CStrLen(str));
  bool hot = false;
  int x = indent;
  for (char c : str) {
    if (c == '~') {
      hot = !hot;
      continue;
    }
    // `x` counts the cells left of the buffer too, and tildes there still toggle, so the visible
    // part keeps its right colours.
    if (x >= kMaxViewWidth) break;
    if (x >= 0) {
      cells[x].ch = static_cast<uint8_t>(c);
      uint8_t attr = static_cast<uint8_t>(hot ? attrs >> 8 : attrs & 0xFF);
      if (attr) cells[x].attr = attr;
    }
    ++x;
  }
}

void TDrawBuffer::PutChar(int indent, uint8_t c) {
  if (indent < 0 || indent >= kMaxViewWidth) return;
  Reach(indent + 1);
  cells[indent].ch = c;
}

void TDrawBuffer::PutAttribute(int indent, uint8_t attr) {
  if (indent < 0 || indent >= kMaxViewWidth) return;
  Reach(indent + 1);
  // Unlike in the Move methods, a zero is stored here as a colour.
  cells[indent].attr = attr;
}

int TDrawBuffer::MoveUtf8(int indent, std::string_view text, uint8_t attr, int skipCells,
                          int width) {
  int column = -skipCells;  // relative to `indent`
  auto put = [&](int at, uint32_t ch) {
    const int x = indent + at;
    if (at < 0 || at >= width || x < 0 || x >= kMaxViewWidth) return;
    Reach(x + 1);
    cells[x].ch = ch;
    if (attr) cells[x].attr = attr;
  };
  ForEachUtf8Cell(text, [&](uint32_t ch, int cellWidth) {
    if (cellWidth == 2) {
      // With one cell skipped, a wide first character starts at column -1: its left half is
      // refused by `put` and its right half becomes a blank in column 0.
      const bool whole = column >= 0 && column + 1 < width;
      put(column, whole ? ch : ' ');
      put(column + 1, whole ? kWideTail : ' ');
    } else {
      put(column, ch);
    }
    column += cellWidth;
    return column < width;
  });
  // A wide character at the right edge can take `column` to width + 1, and a text shorter than the
  // skipped part leaves it negative. `width` must not be negative.
  return std::clamp(column, 0, width);
}

int CStrLen(std::string_view str) {
  return static_cast<int>(str.size() - std::count(str.begin(), str.end(), '~'));
}

char HotKey(std::string_view text) {
  size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return 0;
  // std::toupper needs an unsigned char value, as a negative char would be out of its range.
  // "E~x~it" gives "X".
  unsigned char c = static_cast<unsigned char>(text[tilde + 1]);
  if (c == '~') return 0;
  return static_cast<char>(std::toupper(c));
}
