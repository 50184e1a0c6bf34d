#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One glyph as an 8-bit terminal takes it: a single byte, either in the
// terminal's character set or, with `lineDrawing`, in its line-drawing set
// (sent between terminfo's smacs and rmacs).
struct TEncodedGlyph {
  uint8_t byte = '?';
  bool lineDrawing = false;
  friend bool operator==(const TEncodedGlyph&, const TEncodedGlyph&) = default;
};

// How glyphs reach a terminal whose character set is 8-bit and not UTF-8
// (ISO-8859-1 and the like). A character goes out as its byte in that
// character set where the set has it; else from the terminal's line-drawing
// set (frames, shades, a few symbols); else as a close ASCII stand-in, "?"
// when there is none. No control byte ever comes out.
class TGlyphEncoding {
 public:
  // `charset` as iconv names it ("ISO-8859-1"); `acsc` the terminal's
  // terminfo pairs of line-drawing characters, empty where the terminal has
  // none or lacks smacs and rmacs. A character set that iconv does not know,
  // or that is not 8-bit, leaves printable ASCII alone to go out as it is.
  TGlyphEncoding(std::string_view charset, std::string_view acsc);

  // False when the character set could not be read.
  bool KnowsCharset() const { return knowsCharset; }
  TEncodedGlyph Encode(char32_t ch) const;

 private:
  struct TEntry {
    char32_t ch;
    uint8_t byte;
    friend bool operator<(const TEntry& a, const TEntry& b) { return a.ch < b.ch; }
  };
  void ReadCharset(std::string_view charset);
  void ReadLineDrawing(std::string_view acsc);

  bool knowsCharset = false;
  std::vector<TEntry> charsetBytes;   // sorted by character
  uint8_t lineDrawingByte[128] = {};  // by the VT100 line-drawing letter; 0 for none
};

// The character set of the locale in effect for LC_CTYPE when it is 8-bit
// and not UTF-8; empty in every other locale (UTF-8 ones, multibyte ones,
// and the C/POSIX locale, whose terminal is taken to be UTF-8).
std::string EightBitLocaleCharset();
