// Totalling numbers stored the way a numeric field stores them, right-
// aligned with the point in the field's own column, column by column: each
// value's bytes are checked for that layout and its digits are added into
// one count per column, with no reading of the value as a number. Values
// of any other layout are left to the caller to add the slow way.
#pragma once

#include <array>
#include <cstdint>

#include "query/decimal_total.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class DigitColumns {
 public:
  // Whether a field `width` bytes wide with `decimals` places can be
  // totalled so here.
  static bool Fits(int width, int decimals);

  // For a field that Fits.
  DigitColumns(int width, int decimals);

  // Adds the value whose field starts at `field` (16 bytes must be
  // readable from there) when it is laid out as "[blanks][-]digits[.digits]"
  // with the point in the field's column, or is all blanks; that is exactly
  // the number DecimalTotal::Add reads from it. Returns false, adding
  // nothing, for any other layout.
  bool Add(const char* field);

  // Adds everything counted so far into `total` and starts again from zero.
  void MoveTo(DecimalTotal& total);

 private:
  void Spill();

  int width_;
  int decimals_;
  uint32_t widthBits_;  // one bit per byte of the field
  uint32_t pointBit_;   // the point's byte, 0 without decimals
  int pending_ = 0;     // values in the 16-bit counts since they were spilt
  std::array<uint64_t, 16> all_{};       // digit sums of every value by column
  std::array<uint64_t, 16> negative_{};  // and of the negative ones
#if defined(__SSE2__)
  __m128i allLow_, allHigh_, negativeLow_, negativeHigh_;
#endif
};

#if defined(__SSE2__)
inline bool DigitColumns::Add(const char* field) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
  const __m128i digits = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits);
  const uint32_t w = widthBits_;
  const uint32_t blank = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))) & w;
  const uint32_t minus = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')))) & w;
  const uint32_t point = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))) & w;
  const uint32_t digit = static_cast<uint32_t>(_mm_movemask_epi8(isDigit)) & w;
  // Blanks from the first byte on, a minus right after them if any, the
  // point where it belongs and digits everywhere else.
  const bool laidOut = ((blank | minus | point | digit) == w) & ((blank & (blank + 1)) == 0) &
                       ((minus & ~(blank + 1)) == 0) & ((point == pointBit_) | (blank == w));
  if (!laidOut) return false;
  // Bytes after the field count into columns that are never read.
  const __m128i value = _mm_and_si128(digits, isDigit);
  const __m128i low = _mm_unpacklo_epi8(value, _mm_setzero_si128());
  const __m128i high = _mm_unpackhi_epi8(value, _mm_setzero_si128());
  const __m128i sign = _mm_set1_epi16(static_cast<int16_t>(-static_cast<int>(minus != 0)));
  allLow_ = _mm_add_epi16(allLow_, low);
  allHigh_ = _mm_add_epi16(allHigh_, high);
  negativeLow_ = _mm_add_epi16(negativeLow_, _mm_and_si128(low, sign));
  negativeHigh_ = _mm_add_epi16(negativeHigh_, _mm_and_si128(high, sign));
  // A 16-bit count holds 7281 nines.
  if (++pending_ == 7000) Spill();
  return true;
}
#else
inline bool DigitColumns::Add(const char*) { return false; }
#endif
