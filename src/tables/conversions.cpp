#include "tables/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/text_utils.h"

CalendarDate Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

namespace {

std::string TwoDigits(int value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((value % 100) + 100) % 100);
  return buf;
}

bool IsDateField(const FieldInfo& field) { return field.type == 'D' && field.length == 8; }

}  // namespace

// A number written the program's way: a blank or "-", no zero before the
// point, no trailing zeros, no point for whole numbers, never an exponent.
std::string NumberForStorage(double v) {
  if (!std::isfinite(v)) v = 0;
  double magnitude = std::fabs(v);
  char buf[512];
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
  if (digits.empty() || digits == "0") return " 0";
  return (v < 0 ? "-" : " ") + digits;
}

std::string ConvertDate(std::string_view text, DateMode mode) {
  return ConvertDate(text, mode, Today());
}

std::string ConvertDate(std::string_view text, DateMode mode, const CalendarDate& today) {
  const std::string blank8(8, ' ');
  if (mode != DateMode::kTodayToHeader && mode != DateMode::kHeaderToDisplay) {
    if (text == blank8 || text == "19      ") return blank8;
  }
  std::string t(text);
  if (t.size() < 8) t.resize(8, ' ');
  switch (mode) {
    case DateMode::kHeaderToDisplay: {
      auto byte = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
      return TwoDigits(byte(1)) + "/" + TwoDigits(byte(2)) + "/" + TwoDigits(byte(0));
    }
    case DateMode::kStoredToDisplay:
      return t.substr(4, 2) + "/" + t.substr(6, 2) + "/" + t.substr(2, 2);
    case DateMode::kDisplayToStored: {
      std::string century = std::to_string(today.year / 100 % 100);
      if (century.size() < 2) century.insert(0, 2 - century.size(), '0');
      return century + t.substr(6, 2) + t.substr(0, 2) + t.substr(3, 2);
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

std::string NormaliseNumber(std::string_view value, int width, int decimals) {
  std::string text = NumberForStorage(NumericValue(value));
  size_t point = text.find('.');
  if (point != std::string::npos) {
    size_t after = text.size() - point - 1;
    if (after > static_cast<size_t>(decimals)) {
      text.resize(point + 1 + decimals);
    } else {
      text.append(decimals - after, '0');
    }
  } else if (decimals > 0) {
    text += '.';
    text.append(decimals, '0');
  }
  if (width <= 0) return {};
  std::string padded = std::string(width, ' ') + text;
  return padded.substr(padded.size() - width);
}

std::string NormaliseLogical(std::string_view value) {
  if (value == "1" || value == "t" || value == "Y" || value == "y") return "T";
  if (value == "0" || value == "f" || value == "N" || value == "n") return "F";
  return std::string(value);
}

std::string NormaliseField(const CurrentTable& table, int field, std::string_view value) {
  if (field < 1 || field >= static_cast<int>(table.fields.size())) return std::string(value);
  const FieldInfo& f = table.fields[field];
  if (f.type == 'N') return NormaliseNumber(value, f.length, f.decimals);
  if (f.type == 'L') return NormaliseLogical(value);
  return std::string(value);
}

std::string DisplayForm(const FieldInfo& field, std::string_view stored) {
  if (IsDateField(field)) return ConvertDate(stored, DateMode::kStoredToDisplay);
  if (field.type == 'L') {
    if (stored == "1") return "T";
    if (stored == "0") return "F";
  }
  return std::string(stored);
}

std::string StoredForm(const CurrentTable& table, int field) {
  const FieldInfo& f = table.fields[field];
  if (field > 0 && f.stored.size() == f.length && DisplayForm(f, f.stored) == f.value)
    return f.stored;
  if (field > 0 && IsDateField(f)) return ConvertDate(f.value, DateMode::kDisplayToStored);
  return NormaliseField(table, field, f.value);
}
