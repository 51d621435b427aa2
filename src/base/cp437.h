// Code page 437, the PC character set, as UTF-8 for the local terminal.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 form of one CP437 character as the PC screen shows it
// (characters 1..31 and 127 as their glyphs).
std::string_view Cp437Glyph(unsigned char c);

// The text with every character above 127 turned into UTF-8; the rest as is.
std::string Cp437ToUtf8(std::string_view text);

// The CP437 character (128..255) whose glyph is this UTF-8 character; 0 when
// the character set has none.
unsigned char Cp437FromUtf8(std::string_view utf8);
