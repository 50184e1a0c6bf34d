#pragma once
#include <span>

// A run of code points, first to last inclusive.
struct TCodeRange {
  char32_t first;
  char32_t last;
};

// The character classes of Unicode as sorted, disjoint ranges (generated).
namespace unicode_tables {
extern const std::span<const TCodeRange> wide;
extern const std::span<const TCodeRange> combining;
extern const std::span<const TCodeRange> unprintable;
extern const std::span<const TCodeRange> wordCharacters;
// Pairs rather than ranges: `first` is an upper-case letter, `last` its
// lower case.
extern const std::span<const TCodeRange> lowerCase;
}  // namespace unicode_tables
