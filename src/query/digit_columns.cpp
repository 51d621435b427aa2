#include "query/digit_columns.h"

bool DigitColumns::Fits(int width, int decimals) {
#if defined(__SSE2__)
  return width >= 1 && width <= 16 && decimals >= 0 && (decimals == 0 || decimals < width);
#else
  (void)width, (void)decimals;
  return false;
#endif
}

DigitColumns::DigitColumns(int width, int decimals)
    : width_(width),
      decimals_(decimals),
      widthBits_((1u << width) - 1),
      pointBit_(decimals > 0 ? 1u << (width - decimals - 1) : 0) {
#if defined(__SSE2__)
  allLow_ = allHigh_ = negativeLow_ = negativeHigh_ = _mm_setzero_si128();
#endif
}

void DigitColumns::Spill() {
#if defined(__SSE2__)
  alignas(16) uint16_t all[16], negative[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(all), allLow_);
  _mm_store_si128(reinterpret_cast<__m128i*>(all + 8), allHigh_);
  _mm_store_si128(reinterpret_cast<__m128i*>(negative), negativeLow_);
  _mm_store_si128(reinterpret_cast<__m128i*>(negative + 8), negativeHigh_);
  for (int i = 0; i < 16; ++i) {
    all_[i] += all[i];
    negative_[i] += negative[i];
  }
  allLow_ = allHigh_ = negativeLow_ = negativeHigh_ = _mm_setzero_si128();
#endif
  pending_ = 0;
}

void DigitColumns::MoveTo(DecimalTotal& total) {
  Spill();
  // Each column's digits are worth a power of ten in units of the last
  // place: the columns after the point count down to 1, those before it go
  // on from 10^decimals.
  const int point = decimals_ > 0 ? width_ - decimals_ - 1 : width_;
  unsigned __int128 positive = 0, negative = 0, unit = 1;
  for (int i = width_ - 1; i >= 0; --i) {
    if (i == point) continue;
    // A column's count is below 9 * 2^32 and a unit at most 10^15.
    positive += (all_[i] - negative_[i]) * unit;
    negative += negative_[i] * unit;
    unit *= 10;
  }
  total.AddUnits(false, positive, decimals_);
  total.AddUnits(true, negative, decimals_);
  all_.fill(0);
  negative_.fill(0);
}
