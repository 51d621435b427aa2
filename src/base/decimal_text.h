// Numbers written as decimal text, read digit for digit: no digit is lost
// to a binary fraction, however long the number.
#pragma once

#include <string>
#include <string_view>

struct DecimalText {
  bool any = false;       // at least one digit was read
  bool negative = false;  // a "-" sign was read
  bool point = false;     // a decimal point was read
  std::string whole;      // digits before the point, leading zeros removed
  std::string fraction;   // digits after the point, as written
  size_t end = 0;         // where the number ends in the text
};

// The number written at the start of a text, the way NumericValue reads it:
// leading blanks skipped, an optional sign, digits with an optional decimal
// point and more digits. `any` is false when the text holds no such number.
DecimalText ReadDecimal(std::string_view text);

// True when the whole text, blanks around it aside, is one such number.
bool IsDecimalText(std::string_view text);
