#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// A view's palette: entry i (from 1) is an index into its owner's palette, or,
// for the application, a colour attribute.
class TPalette {
 public:
  TPalette() = default;
  TPalette(std::initializer_list<uint8_t> values) : entries(values) {}
  TPalette(const uint8_t* values, size_t count) : entries(values, values + count) {}

  int Size() const { return static_cast<int>(entries.size()); }
  uint8_t operator[](int index) const { return entries[index - 1]; }  // 1-based
  uint8_t& operator[](int index) { return entries[index - 1]; }

 private:
  std::vector<uint8_t> entries;
};

// The application palettes' layout: which range of application entries each
// family of views maps to. The colour values are the platform's own.
//   1      desktop background
//   2..7   menu bar and status line: normal, disabled, shortcut, selected,
//          selected disabled, selected shortcut
//   8..15  blue window, 16..23 cyan window, 24..31 gray window:
//          1 passive frame, 2 active frame, 3 frame icons and dragging,
//          4 scroll bar page, 5 scroll bar controls, 6 scroller normal text,
//          7 scroller selected text, 8 reserved
//   32..63 gray dialog, 64..95 blue dialog, 96..127 cyan dialog (see below)
//
// A dialog palette has 32 entries:
//   1 passive frame, 2 active frame, 3 frame icons, 4 scroll bar page,
//   5 scroll bar controls, 6 static text, 7 label normal, 8 label selected,
//   9 label shortcut, 10 button normal, 11 button default, 12 button selected,
//   13 button disabled, 14 button shortcut, 15 button shadow, 16 cluster normal,
//   17 cluster selected, 18 cluster shortcut, 19 input line normal text,
//   20 input line selected text, 21 input line arrows, 22 history arrow,
//   23 history sides, 24 list viewer normal, 25 list viewer focused,
//   26 memo text, 27 memo selected text, 28 list viewer selected,
//   29 list viewer divider, 30 information pane, 31 cluster disabled,
//   32 history window scroll bar
enum : uint8_t {
  apColor = 0,
  apBlackWhite = 1,
  apMonochrome = 2,
};

// The three application palettes of 127 entries each.
const TPalette& ApplicationPalette(uint8_t which);
