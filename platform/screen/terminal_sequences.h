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
