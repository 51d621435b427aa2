/*
 * Converts field values between the form a table stores and the form the program shows and edits.
 * Dates move between mm/dd/yy or mm/dd/yyyy text, stored yyyymmdd and the three-byte header date.
 * Numbers are normalised to a fixed width and number of decimals, and logicals to T or F.
 * StoredForm turns an edited value back into bytes, reusing the stored bytes whenever DisplayForm
 * still shows them as that value. Two-digit years go through WindowYear.
 */
#include "tables/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/decimal_text.h"
#include "base/text_utils.h"

// Today's date in local time, the default for ConvertDate.
CalendarDate Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

namespace {

// The last two digits of value, negatives included: -3 gives 97.
std::string TwoDigits(int value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((value % 100) + 100) % 100);
  return buf;
}

// Only D fields of length 8 are converted as dates; anything else passes through unchanged.
bool IsDateField(const FieldInfo& field) { return field.type == 'D' && field.length == 8; }

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The value of the digits text[from..from+count), or -1 when one is no digit.
int DigitsValue(std::string_view text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (!Digit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Applies the Gregorian leap-year rule; month must be 1 to 12, which the callers check first.
int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

}  // namespace

// Places a two-digit year in the 100 years from thisYear-79 to thisYear+20. For 2026 the earliest
// year is 1947: 30 gives 1930, below 1947, so 2030; 50 gives 1950.
int WindowYear(int twoDigits, int thisYear) {
  const int earliest = thisYear - 79;
  int year = earliest - ((earliest % 100) + 100) % 100 + twoDigits;
  if (year < earliest) year += 100;
  return year;
}

// Empty unless the text is a real calendar day. With today in 2026, "12/05/26" gives "20261205",
// and "02/29/2023" gives empty.
std::string StoredDateOf(std::string_view typed, const CalendarDate& today) {
  const std::string text = Trim(typed);
  if ((text.size() != 8 && text.size() != 10) || text[2] != '/' || text[5] != '/') return {};
  const int month = DigitsValue(text, 0, 2);
  const int day = DigitsValue(text, 3, 2);
  // The year takes 2 or 4 digits, by the text's length; -1 from DigitsValue marks a non-digit.
  int year = DigitsValue(text, 6, text.size() - 6);
  if (month < 1 || month > 12 || day < 1 || year < 0) return {};
  if (text.size() == 8) year = WindowYear(year, today.year);
  // A four-digit year of 0000 is refused, like a day past the month's end.
  if (year < 1 || day > DaysInMonth(month, year)) return {};
  char buf[40];  // room for any three ints, so no build level warns of a cut
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return buf;
}

// A number written the program's way: a blank or "-", no zero before the
// point, no trailing zeros, no point for whole numbers, never an exponent.
std::string NumberForStorage(double v) {
  // Infinity and NaN are stored as zero.
  if (!std::isfinite(v)) v = 0;
  double magnitude = std::fabs(v);
  char buf[512];
  // %.15g keeps at most 15 significant digits; a result in exponent form is redone in fixed form.
  // For example, 1e-7 becomes 0.00000010000000000000, then .0000001 after the zeros are trimmed.
  std::snprintf(buf, sizeof buf, "%.15g", magnitude);
  std::string digits = buf;
  if (digits.find('e') != std::string::npos) {
    std::snprintf(buf, sizeof buf, "%.20f", magnitude);
    digits = buf;
  }
  if (digits.find('.') != std::string::npos) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
  }
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  // Zero, including -0, is always " 0" with no sign.
  if (digits.empty() || digits == "0") return " 0";
  return (v < 0 ? "-" : " ") + digits;
}

std::string ConvertDate(std::string_view text, DateMode mode) {
  return ConvertDate(text, mode, Today());
}

std::string ConvertDate(std::string_view text, DateMode mode, const CalendarDate& today) {
  const std::string blank8(8, ' ');
  // The blank date and "19" plus six blanks stay blank; the header modes are left out because
  // their input is raw bytes.
  if (mode != DateMode::kTodayToHeader && mode != DateMode::kHeaderToDisplay) {
    if (text == blank8 || text == "19      ") return blank8;
  }
  std::string t(text);
  // Padding to 8 keeps every fixed position below readable.
  if (t.size() < 8) t.resize(8, ' ');
  switch (mode) {
    case DateMode::kHeaderToDisplay: {
      auto byte = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
      // Bytes 126, 5, 7 (year, month, day) show as "05/07/26".
      return TwoDigits(byte(1)) + "/" + TwoDigits(byte(2)) + "/" + TwoDigits(byte(0));
    }
    case DateMode::kStoredToDisplay:
      // "20261205" shows as "12/05/26".
      return t.substr(4, 2) + "/" + t.substr(6, 2) + "/" + t.substr(2, 2);
    case DateMode::kDisplayToStored: {
      std::string stored = StoredDateOf(text, today);
      if (!stored.empty()) return stored;
      // No day of the calendar: the characters at their fixed places, a
      // two-digit year in the century the window gives it.
      const int twoDigits = DigitsValue(t, 6, 2);
      const int year = twoDigits < 0 ? today.year : WindowYear(twoDigits, today.year);
      // Falls back to the characters at their fixed places: "13/40/26" in 2026 gives "20261340",
      // and a non-digit year takes today's century.
      return TwoDigits(year / 100) + t.substr(6, 2) + t.substr(0, 2) + t.substr(3, 2);
    }
    case DateMode::kTodayToHeader: {
      std::string bytes(3, '\0');
      // Years since 1900, as dBASE and the tools reading its files count
      // them (126 for 2026); shown, like every header year, by its last two digits.
      bytes[0] = static_cast<char>(std::clamp(today.year - 1900, 0, 255));
      bytes[1] = static_cast<char>(today.month);
      bytes[2] = static_cast<char>(today.day);
      return bytes;
    }
  }
  return {};
}

// Leading zeros of the whole part and trailing zeros of the fraction are dropped: (true, "007",
// "500") gives "-7.5", and an all-zero value gives " 0".
std::string DecimalNumberText(bool negative, std::string whole, std::string fraction) {
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  size_t lead = whole.find_first_not_of('0');
  whole.erase(0, lead == std::string::npos ? whole.size() : lead);
  if (whole.empty() && fraction.empty()) return " 0";
  return (negative ? "-" : " ") + whole + (fraction.empty() ? "" : "." + fraction);
}

// Right-aligns the value in width with exactly decimals places, cutting extra places rather than
// rounding. "3.149" at width 8 with 2 decimals gives "    3.14"; a blank value stays all blanks.
std::string NormaliseNumber(std::string_view value, int width, int decimals) {
  if (width <= 0) return {};
  if (Trim(value).empty()) return std::string(static_cast<size_t>(width), ' ');
  const DecimalText d = ReadDecimal(value);
  std::string fraction = d.fraction;
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const size_t places = static_cast<size_t>(std::max(decimals, 0));
  const bool cut = fraction.size() > places;
  // With no decimals a cut fraction leaves its point ("12."), and a number
  // stored that way keeps it when it is normalised again.
  const bool keepPoint = places == 0 && d.point && (cut || d.fraction.empty());
  if (cut) fraction.resize(places);
  // A value with no whole digits and no nonzero kept fraction digit shows as " 0", dropping any
  // minus sign.
  const bool zero = d.whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
  std::string text = zero ? " 0" : (d.negative ? "-" : " ") + d.whole;
  if (places > 0) {
    fraction.append(places - fraction.size(), '0');
    text += "." + fraction;
  } else if (keepPoint) {
    text += ".";
  }
  std::string padded = std::string(static_cast<size_t>(width), ' ') + text;
  return padded.substr(padded.size() - static_cast<size_t>(width));
}

// Maps 1, t, Y and y to T, and 0, f, N and n to F; any other value, including T and F themselves,
// is returned as given.
std::string NormaliseLogical(std::string_view value) {
  if (value == "1" || value == "t" || value == "Y" || value == "y") return "T";
  if (value == "0" || value == "f" || value == "N" || value == "n") return "F";
  return std::string(value);
}

// Index 0 and out-of-range fields return the value untouched; only N and L fields are normalised.
std::string NormaliseField(const CurrentTable& table, int field, std::string_view value) {
  if (field < 1 || field >= static_cast<int>(table.fields.size())) return std::string(value);
  const FieldInfo& f = table.fields[field];
  if (f.type == 'N') return NormaliseNumber(value, f.length, f.decimals);
  if (f.type == 'L') return NormaliseLogical(value);
  return std::string(value);
}

std::string DisplayForm(const FieldInfo& field, std::string_view stored, CodePage page) {
  if (IsDateField(field)) return ConvertDate(stored, DateMode::kStoredToDisplay);
  if (field.type == 'C') return TableTextToCp437(stored, page);
  if (field.type == 'L') {
    if (stored == "1") return "T";
    if (stored == "0") return "F";
  }
  return std::string(stored);
}

// Unchanged values keep their stored bytes, such as "1" in a logical field or a table's own
// encoding. Otherwise text is re-encoded for a non-CP437 table, dates are converted to yyyymmdd,
// and anything else goes through NormaliseField.
std::string StoredForm(const CurrentTable& table, int field) {
  const FieldInfo& f = table.fields[field];
  if (field > 0 && f.stored.size() == f.length && DisplayForm(f, f.stored, table.codePage) == f.value)
    return f.stored;
  if (field > 0 && f.type == 'C' && table.codePage != CodePage::kCp437)
    return Cp437ToTableText(f.value, table.codePage, f.length);
  if (field > 0 && IsDateField(f)) return ConvertDate(f.value, DateMode::kDisplayToStored);
  return NormaliseField(table, field, f.value);
}
