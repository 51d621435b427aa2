/*
 * Keeps an exact running sum of decimal texts in two parts: a signed 128-bit count of units of
 * 10^-scale_, and a Wide sign-and-digit-string for whatever would push that count past 10^37. Add
 * reads short values straight into units and passes anything else to AddExact. AddUnits raises
 * scale_ by multiplying the held units, and sends oversized values to AddWide. AddWide aligns
 * scales and adds or subtracts magnitudes digit by digit. Text and Value fold a copy of the units
 * into the Wide part, so reading never changes the total.
 */
#include "query/decimal_total.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "base/decimal_text.h"
#include "tables/conversions.h"

namespace {

constexpr int kMaxDigits = 36;  // a mantissa of this many digits fits in 128 bits
constexpr __int128 kTen18 = 1000000000000000000LL;
// Every add checks against this bound, so |units_| stays at most 10^37. Adding one more value of
// at most 10^37 therefore stays far below the int128 limit of about 1.7 × 10^38.
constexpr __int128 kUnitsLimit = kTen18 * kTen18 * 10;  // 10^37, well inside 128 bits

// 10^0 .. 10^36.
constexpr auto kPowersOfTen = [] {
  std::array<__int128, kMaxDigits + 1> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

__int128 PowerOfTen(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Returns an empty string for 0, which AddWide treats as nothing to add.
std::string Digits(unsigned __int128 magnitude) {
  std::string d;
  while (magnitude > 0) {
    d += static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  }
  std::reverse(d.begin(), d.end());
  return d;
}

void StripLeadingZeros(std::string& d) {
  const size_t lead = d.find_first_not_of('0');
  d.erase(0, lead == std::string::npos ? d.size() : lead);
}

// Magnitudes as digit texts without leading zeros.
int CompareMagnitudes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string AddMagnitudes(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  // Runs one step past the longer operand while a carry remains: 999 + 1 gives 0, 0, 0 and then
  // the carry's 1.
  for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    int d = carry;
    if (i < a.size()) d += a[a.size() - 1 - i] - '0';
    if (i < b.size()) d += b[b.size() - 1 - i] - '0';
    sum += static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  std::reverse(sum.begin(), sum.end());
  StripLeadingZeros(sum);
  return sum;
}

// a - b, with a at least b.
std::string SubtractMagnitudes(const std::string& a, const std::string& b) {
  std::string diff;
  int borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int d = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
    borrow = d < 0;
    diff += static_cast<char>('0' + (d + 10) % 10);
  }
  std::reverse(diff.begin(), diff.end());
  StripLeadingZeros(diff);
  return diff;
}

}  // namespace

void DecimalTotal::Add(std::string_view text) {
  // The common case, read in one pass into 64 bits: blanks, a sign, at
  // most 18 digits with an optional point, in the total's decimals or
  // fewer. Anything else takes the exact path, which reads the same.
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  uint64_t mantissa = 0;
  const char* const digitsStart = p;
  auto digit = [&] { return p < end && static_cast<unsigned char>(*p - '0') <= 9; };
  while (digit()) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  int count = static_cast<int>(p - digitsStart);
  int decimals = 0;
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    while (digit()) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = static_cast<int>(p - fraction);
    count += decimals;
  }
  // Example with scale_ 2: "  12.5" gives mantissa 125, count 3 and decimals 1, so value = 125 ×
  // 10^1 = 1250 hundredths. A first "1.5" has decimals 1 above scale_ 0, so it goes to AddExact,
  // which raises the scale. Leading zeros count toward the 18 here.
  if (count > 18 || decimals > scale_ || scale_ - decimals > 18) {
    AddExact(text);
    return;
  }
  if (count == 0) return;  // no number: adds nothing
  // Under 10^18 times at most 10^18 stays inside the exact part's limit.
  const __int128 value = static_cast<__int128>(mantissa) * kPowersOfTen[scale_ - decimals];
  units_ += negative ? -value : value;
  if (units_ > kUnitsLimit || units_ < -kUnitsLimit) MoveUnitsToWide();
}

void DecimalTotal::AddExact(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  __int128 mantissa = 0;
  int digits = 0;    // significant digits taken into the mantissa
  int decimals = 0;  // digits after the point
  bool any = false;
  bool tooLong = false;
  auto take = [&](char c, bool afterPoint) {
    any = true;
    if (afterPoint) ++decimals;
    // Leading zeros are not kept as significant digits, but after the point they still count as
    // places, so "0.0001" gives mantissa 1 with decimals 4.
    if (digits == 0 && c == '0') return;
    if (digits >= kMaxDigits) {
      tooLong = true;
      return;
    }
    mantissa = mantissa * 10 + (c - '0');
    ++digits;
  };
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') take(text[i++], false);
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') take(text[i++], true);
  }
  if (!any) return;
  // Digits past the 36th only set tooLong, and the whole text is then read again as digit strings.
  if (tooLong || decimals > kMaxDigits) {
    // Rare: more digits than 128 bits hold.
    const DecimalText d = ReadDecimal(text);
    AddWide(d.negative, d.whole + d.fraction, static_cast<int>(d.fraction.size()));
    return;
  }
  AddUnits(negative, static_cast<unsigned __int128>(mantissa), decimals);
}

void DecimalTotal::AddUnits(bool negative, unsigned __int128 magnitude, int decimals) {
  if (magnitude > static_cast<unsigned __int128>(kUnitsLimit)) {
    AddWide(negative, Digits(magnitude), decimals);
    return;
  }
  const __int128 mantissa = static_cast<__int128>(magnitude);
  if (decimals > scale_) {
    const __int128 factor = PowerOfTen(decimals - scale_);
    const __int128 held = units_ < 0 ? -units_ : units_;
    // Scaling up could pass the limit, so the held units move to Wide first; units_ is then 0 and
    // the multiply is harmless. Example: units_ 1375 at scale 2 meeting 3 places becomes 13750 at
    // scale 3.
    if (held > kUnitsLimit / factor) MoveUnitsToWide();
    units_ *= factor;
    scale_ = decimals;
  }
  // Most values have the total's decimals: no factor, no division.
  const __int128 factor = decimals == scale_ ? 1 : PowerOfTen(scale_ - decimals);
  // Comparing against limit / factor rather than multiplying keeps the test itself from
  // overflowing.
  if (factor == 1 ? mantissa > kUnitsLimit : mantissa > kUnitsLimit / factor) {
    AddWide(negative, Digits(mantissa), decimals);
    return;
  }
  const __int128 value = mantissa * factor;
  units_ += negative ? -value : value;
  if (units_ > kUnitsLimit || units_ < -kUnitsLimit) MoveUnitsToWide();
}

void DecimalTotal::MoveUnitsToWide() {
  AddWide(units_ < 0, Digits(units_ < 0 ? -units_ : units_), scale_);
  units_ = 0;
}

void DecimalTotal::AddWide(bool negative, std::string digits, int scale) {
  StripLeadingZeros(digits);
  if (digits.empty()) return;
  // Both to the finer scale.
  if (scale < wide_.scale) digits.append(static_cast<size_t>(wide_.scale - scale), '0');
  if (wide_.scale < scale) {
    if (!wide_.digits.empty()) wide_.digits.append(static_cast<size_t>(scale - wide_.scale), '0');
    wide_.scale = scale;
  }
  // Empty digits mean zero, whose old sign is dropped: the incoming value sets it.
  if (wide_.digits.empty()) {
    wide_.negative = negative;
    wide_.digits = digits;
  } else if (wide_.negative == negative) {
    wide_.digits = AddMagnitudes(wide_.digits, digits);
  } else if (CompareMagnitudes(wide_.digits, digits) >= 0) {
    wide_.digits = SubtractMagnitudes(wide_.digits, digits);
  } else {
    wide_.digits = SubtractMagnitudes(digits, wide_.digits);
    wide_.negative = negative;
  }
}

DecimalTotal::Wide DecimalTotal::Total() const {
  // Works on a copy, so a const total can fold its units in without disturbing later adds.
  DecimalTotal sum = *this;
  sum.MoveUnitsToWide();
  return sum.wide_;
}

std::string DecimalTotal::Text() const {
  const Wide total = Total();
  std::string digits = total.digits;
  const size_t scale = static_cast<size_t>(total.scale);
  // Pads so that at least one digit stands before the point: "5" at scale 1 becomes "05", split
  // into "0" and "5". A zero total with no digits becomes "0".
  if (digits.size() <= scale) digits.insert(0, scale - digits.size() + 1, '0');
  const size_t point = digits.size() - scale;
  return DecimalNumberText(total.negative, digits.substr(0, point), digits.substr(point));
}

double DecimalTotal::Value() const {
  // One rounding, from the exact decimal text.
  return std::strtod(Text().c_str(), nullptr);
}
