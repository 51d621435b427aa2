// Small text and number helpers used everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The number written at the start of a text: leading blanks skipped, an
// optional sign, digits with an optional decimal point; 0 otherwise.
double NumericValue(std::string_view text);

// Nearest integer, a half going to the even neighbour, saturated to the range.
int32_t RoundToInt32(double value);
int16_t RoundToInt16(double value);

// Decimal or &H hexadecimal integer, 32-bit wrapping arithmetic.
int32_t ParseLong(std::string_view text);

// The text without trailing blanks and NUL characters.
std::string TrimBlanksNuls(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

// Letters a..z to capitals; nothing else changes.
std::string UpperCase(std::string_view text);

// " 25" for 25, "-3" for -3: the program's way of writing numbers in texts.
std::string NumberText(int64_t value);

// The text padded with blanks or cut to exactly `width` characters.
std::string PadOrCut(std::string_view text, size_t width);
