/*
 * Reads a decimal number as strings of digits instead of a double, so no digit is lost, and
 * IsDecimalText uses it to check that a whole text is one number.
 */
#include "base/decimal_text.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DecimalText ReadDecimal(std::string_view text) {
  DecimalText d;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    d.negative = text[i] == '-';
    ++i;
  }
  while (i < text.size() && Digit(text[i])) {
    d.any = true;
    // Leading zeros are dropped: "007.50" gives whole "7" and fraction "50"; a lone "0" gives an
    // empty whole with `any` true.
    if (!(d.whole.empty() && text[i] == '0')) d.whole += text[i];
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    d.point = true;
    ++i;
    while (i < text.size() && Digit(text[i])) {
      d.any = true;
      d.fraction += text[i];
      ++i;
    }
  }
  d.end = i;
  // With no digit, as in "-." or "", every field is reset, sign and end included.
  if (!d.any) return DecimalText{};
  return d;
}

bool IsDecimalText(std::string_view text) {
  const DecimalText d = ReadDecimal(text);
  if (!d.any) return false;
  // Only blanks may follow the number, so "12 x" is false.
  for (size_t i = d.end; i < text.size(); ++i)
    if (text[i] != ' ') return false;
  return true;
}
