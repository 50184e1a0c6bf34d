#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How a text's line breaks stand in its file. The editor's text always ends
// its lines in CR LF; the kind says how the file's bytes become the text's
// and go back. It is found when the file is read and kept until the editor
// goes; the values are kept as they are, for storing.
//
// crlf: the file's bytes are the text's bytes both ways. Files of CR LF
//       lines, mixed files and every other file with a CR in it.
// lf:   the file holds no CR. Each LF in it is CR LF in the text, and each
//       CR LF of the text is written as one LF; a lone CR, which only an edit
//       can have put there, is written as it is. A new text is of this kind.
enum class TLineBreaks : uint8_t { crlf = 0, lf = 1 };

// The kind of a file of `length` bytes: lf when they hold no CR.
TLineBreaks LineBreaksOf(const uint8_t* bytes, size_t length);

// The number of bytes that a file's `length` bytes take in the text: one more
// for each LF of an LF file.
size_t TextLengthOf(TLineBreaks kind, const uint8_t* bytes, size_t length);

// Turns the `length` bytes of an LF file that end at `end` into its text of
// `textLength` bytes (TextLengthOf) in place, a CR put before each LF. The
// text ends at `end` too, so it starts `textLength - length` bytes before
// the file's bytes did; those bytes must belong to the same block.
void LFBytesToText(uint8_t* end, size_t length, size_t textLength);

// The bytes of an LF file for a text that lies in two pieces, before and
// after the gap: each CR LF as one LF, a CR LF split between the pieces
// included, and every other byte as it is.
std::string TextToLFBytes(std::string_view before, std::string_view after);
