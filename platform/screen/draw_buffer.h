#pragma once
#include <cstdint>
#include <string_view>

#include "platform/screen/screen_buffer.h"

// The widest line a view can draw.
constexpr int kMaxViewWidth = 1024;

// One line of cells that a view builds and then writes with WriteLine/WriteBuf.
// Every operation clips at kMaxViewWidth.
class TDrawBuffer {
 public:
  // `count` copies of `c` in colour `attr` from `indent`; a zero `c` or `attr`
  // leaves that half of the cells unchanged.
  void MoveChar(int indent, uint8_t c, uint8_t attr, int count);
  // The bytes of `str` from `indent`; a zero `attr` keeps the cells' colours.
  void MoveStr(int indent, std::string_view str, uint8_t attr);
  // `str` with "~" toggling between the low byte of `attrs` (normal) and the
  // high byte (hot letter); the tildes themselves take no cell.
  void MoveCStr(int indent, std::string_view str, uint16_t attrs);
  // `count` bytes from `source`, in colour `attr` (zero keeps the colours).
  void MoveBuf(int indent, const uint8_t* source, uint8_t attr, int count);
  void PutChar(int indent, uint8_t c);
  void PutAttribute(int indent, uint8_t attr);

  const TScreenCell* Cells() const { return cells_; }
  TScreenCell* Cells() { return cells_; }
  const TScreenCell& operator[](int i) const { return cells_[i]; }

 private:
  TScreenCell cells_[kMaxViewWidth];
};

// The number of cells `str` takes when drawn with MoveCStr (tildes left out).
int CStrLen(std::string_view str);
// The hot letter of a text drawn with MoveCStr: the character after the first
// "~", upper-cased; 0 when the text has none.
char HotKey(std::string_view text);
