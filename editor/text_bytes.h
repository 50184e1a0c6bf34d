#pragma once

#include <cstdint>

// The bytes of a text that the editor gives a meaning: a line ends in CR LF
// (a lone CR also ends one), TAB moves to the next multiple of 8 columns, and
// auto-indent copies a line's leading spaces and TABs.
constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kTab = 9;
constexpr uint8_t kSpace = 32;
