#include "query/decimal_total.h"

#include <cmath>
#include <cstdint>

#include "base/text_utils.h"

namespace {

constexpr int kMaxDigits = 18;       // a mantissa always fits in 64 bits
constexpr __int128 kUnitsLimit = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;

__int128 PowerOfTen(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

void DecimalTotal::Add(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t mantissa = 0;
  int digits = 0;    // significant digits taken into the mantissa
  int decimals = 0;  // of them, those after the point
  bool any = false;
  bool tooLong = false;
  auto take = [&](char c, bool afterPoint) {
    any = true;
    if (digits == 0 && c == '0' && !afterPoint) return;
    if (digits >= kMaxDigits) {
      tooLong = true;
      return;
    }
    mantissa = mantissa * 10 + (c - '0');
    ++digits;
    if (afterPoint) ++decimals;
  };
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') take(text[i++], false);
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') take(text[i++], true);
  }
  if (!any) return;
  if (tooLong) {
    // Rare: more digits than a double holds anyway.
    AddToRest(NumericValue(text));
    return;
  }
  if (decimals > scale_) {
    __int128 factor = PowerOfTen(decimals - scale_);
    __int128 magnitude = units_ < 0 ? -units_ : units_;
    if (magnitude > kUnitsLimit / factor) MoveUnitsToRest();
    units_ *= factor;
    scale_ = decimals;
  }
  __int128 value = static_cast<__int128>(mantissa) * PowerOfTen(scale_ - decimals);
  units_ += negative ? -value : value;
  if (units_ > kUnitsLimit || units_ < -kUnitsLimit) MoveUnitsToRest();
}

// Compensated addition, so the rare long values do not drift either.
void DecimalTotal::AddToRest(double value) {
  double t = rest_ + value;
  restCarry_ += std::fabs(rest_) >= std::fabs(value) ? (rest_ - t) + value : (value - t) + rest_;
  rest_ = t;
}

void DecimalTotal::MoveUnitsToRest() {
  AddToRest(static_cast<double>(units_) / static_cast<double>(PowerOfTen(scale_)));
  units_ = 0;
}

double DecimalTotal::Value() const {
  // Below 2^53 units the conversion is exact and the one division rounds
  // once, so the result is the double nearest to the exact decimal total.
  double exact = static_cast<double>(units_) / static_cast<double>(PowerOfTen(scale_));
  if (rest_ == 0 && restCarry_ == 0) return exact;
  return exact + (rest_ + restCarry_);
}
