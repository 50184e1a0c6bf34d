/*
 * Converts between code-page-437 bytes, Unicode characters and UTF-8 text, and picks the glyph
 * that a screen cell shows. The one glyph table serves both directions: indexed by byte going out,
 * and turned into a sorted table for binary search coming in. Conversions into the code page
 * decode a UTF-8 sequence and pass it to UnicodeToCp437; those going out take the glyph of a byte
 * and write it with AppendUtf8. RowGlyph adds to CellGlyph a look at the neighbouring cells. The
 * only thing kept between calls is the sorted table, which does not change once built, so calls
 * may come in any order.
 */
#include "platform/screen/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/screen/unicode_text.h"

namespace {

// The glyph of every code-page-437 byte as the PC's character generator drew
// it; the control codes have pictures too, so no byte is ever a control.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Unicode characters that look like a code-page-437 glyph but are not the
// one the table gives (typed Greek letters, the ohm and summation signs).
constexpr std::pair<char32_t, uint8_t> kLookAlikes[] = {
    {0x03B2, 0xE1},  // β for ß
    {0x03BC, 0xE6},  // μ for µ
    {0x2211, 0xE4},  // ∑ for Σ
    {0x2126, 0xEA},  // Ω (ohm) for Ω
    {0x2208, 0xEE},  // ∈ for ε
    {0x03D5, 0xED},  // ϕ for φ
};

using ReverseEntry = std::pair<char32_t, uint8_t>;

// Every glyph above 0x7F with its byte, sorted for binary search.
std::array<ReverseEntry, 160 + std::size(kLookAlikes)> BuildReverseTable() {
  // The size has to match what is filled in: codes 1 to 31 give 31 entries and 127 to 255 give
  // 129, together 160, with the look-alikes after them. An unfilled entry would sort to the front
  // as a zero pair, and an extra one would be written past the end.
  std::array<ReverseEntry, 160 + std::size(kLookAlikes)> table{};
  size_t n = 0;
  for (int code = 1; code < 256; ++code) {
    // Printable ASCII is left out because UnicodeToCp437 answers it without the table. Code 0 is
    // skipped by the loop's start: its glyph is the space, which belongs to 0x20.
    if (code >= 0x20 && code < 0x7F) continue;
    table[n++] = {kGlyphs[code], static_cast<uint8_t>(code)};
  }
  for (const auto& entry : kLookAlikes) table[n++] = entry;
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return kGlyphs[code]; }

char32_t CellGlyph(uint32_t ch) {
  if (ch < 0x100) return kGlyphs[ch];
  if (ch == kWideTail) return 0;
  // Only the flag is taken off here; the test below still looks at the whole `ch`, and refuses a
  // value past 0x10FFFF before IsPrintable is asked about it.
  const char32_t code = ch & ~kUnicodeCell;
  if (!IsUnicodeCellChar(ch) || code > 0x10FFFF || !IsPrintable(code)) return 0xFFFD;
  return IsCombiningMark(code) ? 0x25CC : code;
}

char32_t RowGlyph(const TScreenCell* row, int x, int width) {
  const uint32_t ch = row[x].ch;
  if (ch < 0x100) return kGlyphs[ch];
  if (ch == kWideTail) {
    // Testing x > 0 first keeps the first cell of the row from reading the one before it.
    const bool paired =
        x > 0 && IsUnicodeCellChar(row[x - 1].ch) && CellWidth(row[x - 1].ch & ~kUnicodeCell) == 2;
    return paired ? 0 : U' ';
  }
  const char32_t glyph = CellGlyph(ch);
  // The width test comes first so that the last cell never reads past the row. A wide character
  // there has no room for its right half and becomes a blank.
  if (glyph != 0xFFFD && CellWidth(glyph) == 2 && (x + 1 >= width || row[x + 1].ch != kWideTail))
    return U' ';
  return glyph;
}

int UnicodeToCp437(char32_t ch) {
  // Control codes come back as themselves, so U+0001 and U+263A both give 1. A caller that treats
  // them differently has to look at the character before it calls.
  if (ch < 0x80) return static_cast<int>(ch);
  static const auto reverse = BuildReverseTable();
  // Pairs compare by character, then by byte, so a key with byte 0 lands on the first entry for
  // `ch` if there is one. U+03B2 finds the look-alike entry and gives 0xE1.
  auto it = std::lower_bound(reverse.begin(), reverse.end(), ReverseEntry{ch, 0});
  if (it != reverse.end() && it->first == ch) return it->second;
  return -1;
}

void AppendUtf8(std::string& out, char32_t ch) {
  // Surrogates and values past the Unicode range have no UTF-8 form.
  if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) ch = 0xFFFD;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // The lead byte takes the bits above the low six: U+00E9 becomes 0xC0 | 0x03 and 0x80 | 0x29,
    // the bytes C3 A9.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // Four bits, then six, then six: U+2302 becomes E2 8C 82.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string ScreenSpelling(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const size_t length = Utf8SequenceLength(lead);
    char32_t code = lead & (0x7F >> length);
    bool whole = length > 0 && i + length <= name.size();
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Only one byte is passed over, so the bytes after a broken lead are each tried again as the
    // start of a sequence.
    if (!whole) {
      shown += name[i];
      ++i;
      continue;
    }
    // A result below 0x20 is kept, since on the screen such a byte is a picture: U+263A becomes
    // 0x01.
    const int glyph = UnicodeToCp437(code);
    shown += glyph >= 0 ? static_cast<char>(glyph) : '?';
    i += length;
  }
  return shown;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceLength(lead);
    // The mask drops the length marker of the lead byte: for two bytes it is 0x1F, so C3 leaves 3,
    // and a following A9 makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = lead & (0x7F >> length);
    bool whole = length > 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Dropping the lead byte alone saves what follows it: in C3 41 the C3 goes and the "A" is
    // kept.
    if (!whole) {
      ++i;
      continue;
    }
    i += length;
    // Overlong forms, surrogates and values past Unicode name no character.
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes E0 81 81 decode to 0x41, less than the 0x800 a three-byte form must reach, so they
    // are dropped instead of passing for an "A". `i` is already past the sequence.
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) continue;
    const int byte = UnicodeToCp437(code);
    // This one test drops both -1, for no byte, and the pictures of codes 1 to 31, which would act
    // as controls in the text.
    if (byte >= 0x20) out += static_cast<char>(byte);
  }
  return out;
}

std::string Cp437TextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte == '\r') {
      // Steps over the LF of a CR LF pair, which would otherwise give a second line break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else if (byte == '\n' || byte == '\t') {
      out += static_cast<char>(byte);
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::string Utf8TextForOthers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x80) {
      // A run of ASCII, its line breaks and controls as in code-page text.
      size_t end = i;
      while (end < text.size() && static_cast<uint8_t>(text[end]) < 0x80) ++end;
      // The run goes over whole because Cp437TextToUtf8 must see CR and LF together to make one
      // line break of them; byte by byte they would make two.
      out += Cp437TextToUtf8(text.substr(i, end - i));
      i = end;
      continue;
    }
    const TUtf8Char c = DecodeUtf8(text.substr(i));
    if (!c.valid) {
      AppendUtf8(out, Cp437ToUnicode(byte));
    } else if (IsPrintable(c.code)) {
      out.append(text.substr(i, c.length));
    } else {
      AppendUtf8(out, 0xFFFD);
    }
    // The loop ends only if this is at least 1, for an invalid sequence too.
    i += c.length;
  }
  return out;
}
