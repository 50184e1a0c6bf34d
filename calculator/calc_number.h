#pragma once
#include <string>
#include <string_view>

// The calculator's number text, free of any view.

// `value` in fixed-point notation with exactly ten digits after the point: a
// "-" for a negative value, the integer digits ("0" below 1), ".", ten
// fraction digits. The value is rounded to ten decimal places but to no more
// than 11 significant digits; the digit after the last kept one decides, 5 or
// more rounding the magnitude up. Positions past the 11th significant digit
// print as "0". A negative value that rounds to zero keeps its "-".
std::string FormatFixedTen(double value);

// Reads a decimal number: leading blanks, an optional "+" or "-", digits,
// optionally "." and more digits ("12." is a number). Anything else, or
// trailing characters, reads as 0.
double ReadDecimal(std::string_view text);
