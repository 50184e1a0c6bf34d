#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/screen_buffer.h"

// The Unicode glyph of each code-page-437 byte, the codes 0 to 31 and 127
// included (0x01 is U+263A, 0x7F is U+2302); 0 is shown as a space.
char32_t Cp437ToUnicode(uint8_t code);

// The glyph that a cell character (TScreenCell::ch) shows: a code-page
// byte's glyph, a printable Unicode character itself, a combining mark with
// no character to join the dotted circle U+25CC, and any other character
// the replacement glyph U+FFFD, so that no control reaches the terminal.
// The right half of a wide character shows nothing of its own (0).
char32_t CellGlyph(uint32_t ch);

// The glyph of cell `x` of a row of `width` cells: CellGlyph, except that a
// wide character without its right half beside it, and a right half without
// its character, are blanks, so that nothing spills into another cell.
char32_t RowGlyph(const TScreenCell* row, int x, int width);

// The code-page-437 byte of a Unicode character, or -1 when it has none.
// Printable ASCII maps to itself.
int UnicodeToCp437(char32_t ch);

// Appends the UTF-8 form of `ch` to `out`.
void AppendUtf8(std::string& out, char32_t ch);

// A name in the file system's spelling (UTF-8) as the screen shows it: each
// UTF-8 sequence becomes its code-page-437 character, or "?" when the code
// page has none; ASCII and bytes that begin no whole sequence stay.
std::string ScreenSpelling(std::string_view name);

// Text from outside (UTF-8) in the code page: ASCII, control bytes included,
// stays as it is; every other character becomes its code-page byte as when
// it is typed, so one without a byte, or whose byte is a control code's
// glyph (U+263A is 0x01), is dropped, as are bytes of no character.
std::string Utf8ToCp437(std::string_view text);

// Text in the code page for other programs (UTF-8): each line break, CR LF or
// a lone CR or LF, becomes LF, a TAB stays a TAB, and every other byte becomes
// the glyph the screen shows for it, so no other control character comes
// out.
std::string Cp437TextToUtf8(std::string_view text);

// UTF-8 text for other programs: line breaks and TABs as Cp437TextToUtf8
// makes them, printable characters as they are, and a control, a character
// without a glyph of its own or a byte of no character as the glyph the
// screen shows for it.
std::string Utf8TextForOthers(std::string_view text);
