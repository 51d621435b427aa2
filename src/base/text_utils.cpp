/*
 * Small text helpers: reading numbers from text, rounding doubles to clamped integers, trimming,
 * upper-casing ASCII, padding, and making CP437 text fit for the screen.
 */
#include "base/text_utils.h"

#include <cmath>
#include <limits>

// Reads the leading number the way ReadDecimal does, but into a double, and ignores what follows:
// "12.5abc" gives 12.5.
double NumericValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  bool any = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    any = true;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i] - '0') * scale;
      scale /= 10;
      any = true;
      ++i;
    }
  }
  // A text with no digit, such as "-" or ".", gives plain 0.
  if (!any) return 0;
  return negative ? -value : value;
}

namespace {
template <typename T>
T RoundTo(double value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);  // default rounding mode: half to even
  // Out-of-range results clamp to the type's limits: 40000.0 as int16 gives 32767, and NaN gives
  // 0.
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}
}  // namespace

int32_t RoundToInt32(double value) { return RoundTo<int32_t>(value); }
int16_t RoundToInt16(double value) { return RoundTo<int16_t>(value); }

int32_t ParseLong(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint32_t value = 0;
  if (i < text.size() && text[i] == '&') {
    // The character after "&" is skipped unchecked.
    i += 2;  // the "&" and the "H" after it
    uint32_t place = 1;
    for (size_t k = text.size(); k > i; --k) {
      int digit = static_cast<unsigned char>(text[k - 1]) - 48;
      // Letters of either case map to 10..15: for 'F', 70-48 = 22, 22&31 = 22, 22-7 = 15; "&H1F"
      // gives 15 + 1*16 = 31.
      if (digit > 9) digit = (digit & 31) - 7;
      value += static_cast<uint32_t>(digit) * place;
      place *= 16;
    }
    // The value wraps modulo 2^32, so "&HFFFFFFFF" gives -1.
    return static_cast<int32_t>(value);
  }
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    ++i;
  }
  // Negating in unsigned arithmetic wraps instead of overflowing, and the cast then gives the
  // signed value.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

// Also drops trailing NUL bytes, which can pad a field instead of blanks.
std::string TrimBlanksNuls(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return std::string(text.substr(0, end));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  // Only blanks are trimmed; tabs stay.
  return TrimRight(text.substr(start));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string NumberText(int64_t value) {
  // A non-negative number gets a blank where a minus sign would go: 5 gives " 5", -5 gives "-5".
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string PadOrCut(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string ScreenSafe(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // NUL shows as a blank; other controls and 127 become byte 254, the CP437 block "■".
    if (c == 0) ch = ' ';
    else if (c < 32 || c == 127) ch = static_cast<char>(254);
  }
  return out;
}

std::string CleanText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) clean += c;
  return clean;
}
