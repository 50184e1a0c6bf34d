#include "platform/screen/glyph_encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <utility>

namespace {

using TPair = std::pair<char32_t, char>;

// The VT100 line-drawing letter that shows a character or stands in for it:
// double and mixed lines are drawn with the single ones, every shade with
// the checkerboard.
// clang-format off
constexpr TPair kLineDrawing[] = {
    {0x00A3, '}'}, {0x00B0, 'f'}, {0x00B1, 'g'}, {0x00B7, '~'}, {0x03C0, '{'},
    {0x2022, '~'}, {0x2190, ','}, {0x2191, '-'}, {0x2192, '+'}, {0x2193, '.'},
    {0x2219, '~'}, {0x2260, '|'}, {0x2264, 'y'}, {0x2265, 'z'},
    {0x23BA, 'o'}, {0x23BB, 'p'}, {0x23BC, 'r'}, {0x23BD, 's'},
    {0x2500, 'q'}, {0x2502, 'x'}, {0x250C, 'l'}, {0x2510, 'k'}, {0x2514, 'm'},
    {0x2518, 'j'}, {0x251C, 't'}, {0x2524, 'u'}, {0x252C, 'w'}, {0x2534, 'v'},
    {0x253C, 'n'},
    {0x2550, 'q'}, {0x2551, 'x'}, {0x2552, 'l'}, {0x2553, 'l'}, {0x2554, 'l'},
    {0x2555, 'k'}, {0x2556, 'k'}, {0x2557, 'k'}, {0x2558, 'm'}, {0x2559, 'm'},
    {0x255A, 'm'}, {0x255B, 'j'}, {0x255C, 'j'}, {0x255D, 'j'}, {0x255E, 't'},
    {0x255F, 't'}, {0x2560, 't'}, {0x2561, 'u'}, {0x2562, 'u'}, {0x2563, 'u'},
    {0x2564, 'w'}, {0x2565, 'w'}, {0x2566, 'w'}, {0x2567, 'v'}, {0x2568, 'v'},
    {0x2569, 'v'}, {0x256A, 'n'}, {0x256B, 'n'}, {0x256C, 'n'},
    {0x2588, '0'}, {0x2591, 'a'}, {0x2592, 'a'}, {0x2593, 'a'},
    {0x25C6, '`'}, {0x2666, '`'},
};

// An ASCII character that reads as the glyph: the letter without its accent,
// the nearest sign, the line or corner of a frame.
constexpr TPair kAsciiStandIns[] = {
    {0x00A0, ' '}, {0x00A1, '!'}, {0x00A2, 'c'}, {0x00A3, 'L'}, {0x00A5, 'Y'},
    {0x00A7, 'S'}, {0x00AA, 'a'}, {0x00AB, '<'}, {0x00AC, '-'}, {0x00B0, 'o'},
    {0x00B1, '+'}, {0x00B2, '2'}, {0x00B5, 'u'}, {0x00B6, 'P'}, {0x00B7, '.'},
    {0x00BA, 'o'}, {0x00BB, '>'}, {0x00BC, '%'}, {0x00BD, '%'}, {0x00BF, '?'},
    {0x00C4, 'A'}, {0x00C5, 'A'}, {0x00C6, 'A'}, {0x00C7, 'C'}, {0x00C9, 'E'},
    {0x00D1, 'N'}, {0x00D6, 'O'}, {0x00DC, 'U'}, {0x00DF, 's'},
    {0x00E0, 'a'}, {0x00E1, 'a'}, {0x00E2, 'a'}, {0x00E4, 'a'}, {0x00E5, 'a'},
    {0x00E6, 'a'}, {0x00E7, 'c'}, {0x00E8, 'e'}, {0x00E9, 'e'}, {0x00EA, 'e'},
    {0x00EB, 'e'}, {0x00EC, 'i'}, {0x00ED, 'i'}, {0x00EE, 'i'}, {0x00EF, 'i'},
    {0x00F1, 'n'}, {0x00F2, 'o'}, {0x00F3, 'o'}, {0x00F4, 'o'}, {0x00F6, 'o'},
    {0x00F7, '/'}, {0x00F9, 'u'}, {0x00FA, 'u'}, {0x00FB, 'u'}, {0x00FC, 'u'},
    {0x00FF, 'y'}, {0x0192, 'f'},
    {0x0393, 'G'}, {0x0398, 'O'}, {0x03A3, 'S'}, {0x03A6, 'F'}, {0x03A9, 'O'},
    {0x03B1, 'a'}, {0x03B4, 'd'}, {0x03B5, 'e'}, {0x03C0, 'p'}, {0x03C3, 's'},
    {0x03C4, 't'}, {0x03C6, 'f'},
    {0x2022, '*'}, {0x2026, '.'}, {0x203C, '!'}, {0x207F, 'n'}, {0x20A7, 'P'},
    {0x2190, '<'}, {0x2191, '^'}, {0x2192, '>'}, {0x2193, 'v'}, {0x2194, '-'},
    {0x2195, '|'}, {0x21A8, '|'}, {0x2219, '.'}, {0x221A, 'v'}, {0x221E, '8'},
    {0x221F, 'L'}, {0x2229, 'n'}, {0x2248, '~'}, {0x2261, '='}, {0x2264, '<'},
    {0x2265, '>'}, {0x2302, '^'}, {0x2310, '-'}, {0x2320, '|'}, {0x2321, '|'},
    {0x2500, '-'}, {0x2502, '|'}, {0x250C, '+'}, {0x2510, '+'}, {0x2514, '+'},
    {0x2518, '+'}, {0x251C, '+'}, {0x2524, '+'}, {0x252C, '+'}, {0x2534, '+'},
    {0x253C, '+'}, {0x2550, '='}, {0x2551, '|'}, {0x2552, '+'}, {0x2553, '+'},
    {0x2554, '+'}, {0x2555, '+'}, {0x2556, '+'}, {0x2557, '+'}, {0x2558, '+'},
    {0x2559, '+'}, {0x255A, '+'}, {0x255B, '+'}, {0x255C, '+'}, {0x255D, '+'},
    {0x255E, '+'}, {0x255F, '+'}, {0x2560, '+'}, {0x2561, '+'}, {0x2562, '+'},
    {0x2563, '+'}, {0x2564, '+'}, {0x2565, '+'}, {0x2566, '+'}, {0x2567, '+'},
    {0x2568, '+'}, {0x2569, '+'}, {0x256A, '+'}, {0x256B, '+'}, {0x256C, '+'},
    {0x2580, '-'}, {0x2584, '_'}, {0x2588, '#'}, {0x258C, '|'}, {0x2590, '|'},
    {0x2591, '.'}, {0x2592, ':'}, {0x2593, '#'}, {0x25A0, '#'}, {0x25AC, '-'},
    {0x25B2, '^'}, {0x25BA, '>'}, {0x25BC, 'v'}, {0x25C4, '<'}, {0x25CB, 'o'},
    {0x25D8, '#'}, {0x25D9, '#'}, {0x263A, 'o'}, {0x263B, 'o'}, {0x263C, '*'},
    {0x2640, '*'}, {0x2642, '*'}, {0x2660, '*'}, {0x2663, '*'}, {0x2665, '*'},
    {0x2666, '*'}, {0x266A, 'd'}, {0x266B, 'd'},
};
// clang-format on

constexpr bool InCharacterOrder(const TPair* first, const TPair* last) {
  return std::is_sorted(first, last,
                        [](const TPair& a, const TPair& b) { return a.first < b.first; });
}
static_assert(InCharacterOrder(std::begin(kLineDrawing), std::end(kLineDrawing)));
static_assert(InCharacterOrder(std::begin(kAsciiStandIns), std::end(kAsciiStandIns)));

// The letter a table gives `ch`, or 0.
template <size_t N>
char Lookup(const TPair (&table)[N], char32_t ch) {
  const auto* it = std::lower_bound(std::begin(table), std::end(table), ch,
                                    [](const TPair& entry, char32_t c) { return entry.first < c; });
  return it != std::end(table) && it->first == ch ? it->second : 0;
}

bool IsPrintableAscii(char32_t ch) { return ch >= 0x20 && ch < 0x7F; }

// A character that shows something: not a C0 or C1 control, not DEL.
bool IsGraphic(char32_t ch) { return ch >= 0x20 && !(ch >= 0x7F && ch < 0xA0); }

// A byte that no terminal takes as a control.
bool IsGraphicByte(uint8_t byte) { return byte >= 0x20 && !(byte >= 0x7F && byte < 0xA0); }

// The one character that `byte` stands for in the converter's character
// set, or 0 when it stands for none or more than one.
char32_t CharacterOf(iconv_t converter, uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  size_t inLeft = 1;
  size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1) ||
      inLeft != 0 || sizeof out - outLeft != 4)
    return 0;
  return static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
         static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
}

}  // namespace

TGlyphEncoding::TGlyphEncoding(std::string_view charset, std::string_view acsc) {
  ReadCharset(charset);
  ReadLineDrawing(acsc);
}

// Learns every graphic character of the set and its byte. Where two bytes
// show one character the first is kept.
void TGlyphEncoding::ReadCharset(std::string_view charset) {
  const iconv_t converter = iconv_open("UTF-32LE", std::string(charset).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return;
  knowsCharset = true;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    const auto b = static_cast<uint8_t>(byte);
    const char32_t ch = CharacterOf(converter, b);
    if (ch != 0 && IsGraphic(ch) && IsGraphicByte(b)) charsetBytes.push_back({ch, b});
  }
  iconv_close(converter);
  std::stable_sort(charsetBytes.begin(), charsetBytes.end());
  charsetBytes.erase(std::unique(charsetBytes.begin(), charsetBytes.end(),
                                 [](const TEntry& a, const TEntry& b) { return a.ch == b.ch; }),
                     charsetBytes.end());
}

// The pairs are a VT100 letter and the byte that shows its glyph once the
// terminal is in its line-drawing set; a byte that could act as a control is
// not taken.
void TGlyphEncoding::ReadLineDrawing(std::string_view acsc) {
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto letter = static_cast<uint8_t>(acsc[i]);
    const auto byte = static_cast<uint8_t>(acsc[i + 1]);
    if (letter < 0x80 && IsGraphicByte(byte)) lineDrawingByte[letter] = byte;
  }
}

TEncodedGlyph TGlyphEncoding::Encode(char32_t ch) const {
  if (IsPrintableAscii(ch) && !knowsCharset) return {static_cast<uint8_t>(ch), false};
  if (IsGraphic(ch)) {
    const auto it = std::lower_bound(charsetBytes.begin(), charsetBytes.end(), TEntry{ch, 0});
    if (it != charsetBytes.end() && it->ch == ch) return {it->byte, false};
  }
  const char letter = Lookup(kLineDrawing, ch);
  if (letter != 0 && lineDrawingByte[static_cast<uint8_t>(letter)] != 0)
    return {lineDrawingByte[static_cast<uint8_t>(letter)], true};
  const char standIn = Lookup(kAsciiStandIns, ch);
  if (standIn != 0) return {static_cast<uint8_t>(standIn), false};
  return {};
}

std::string EightBitLocaleCharset() {
  if (MB_CUR_MAX != 1) return {};
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  const std::string_view name = locale ? locale : "C";
  if (name == "C" || name == "POSIX") return {};
  const std::string codeset = nl_langinfo(CODESET);
  if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII") return {};
  return codeset;
}
