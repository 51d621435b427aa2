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
// The text without control characters (0..31 and 127), for text from
// outside files that goes into the log or onto a screen.
std::string CleanText(std::string_view text);

// Letters a..z to capitals; nothing else changes.
std::string UpperCase(std::string_view text);

// " 25" for 25, "-3" for -3: the program's way of writing numbers in texts.
std::string NumberText(int64_t value);

// The text padded with blanks or cut to exactly `width` characters.
std::string PadOrCut(std::string_view text, size_t width);

// Table data and door-file text on its way to a screen (the caller's or the
// SysOp's): NUL becomes a blank and every other control character (1..31
// and 127) the CP437 square 254, so no byte of data can start a terminal
// sequence, ring, clear or move anything. The one filter for such text.
std::string ScreenSafe(std::string_view text);
