#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The base64 form of `bytes` (RFC 4648, with padding), as the terminal's
// clipboard sequence carries text.
std::string Base64(std::string_view bytes);

// `text` (UTF-8) without its control characters (C0, DEL and C1), cut to at
// most `maxBytes` bytes without splitting a character: text that can go into
// a title sequence without ending it or acting on the terminal.
std::string TitleSafeText(std::string_view text, size_t maxBytes);

// The terminal's clipboard sequence carrying `base64`, from a terminfo form
// such as Ms ("\E]52;%p1%s;%p2%s\007"): the first parameter is the
// selection, "c", the second the text. Empty when the form asks for anything
// else.
std::string ClipboardSequence(std::string_view form, std::string_view base64);

// Whether $TERM names a terminal of the xterm family, or a multiplexer that
// speaks its language, for the sequences older terminfo does not describe.
bool XtermFamilyName(std::string_view name);

// Whether the terminal reports the mouse: its terminfo names a mouse key
// (`kmous`), or $TERM names one of the xterm family.
bool ReportsMouse(std::string_view termName, std::string_view kmous);
