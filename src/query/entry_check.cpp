#include "query/entry_check.h"

#include "base/text_utils.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// MM/DD/YY of a real day, the year taken in the current century as the
// date is stored.
bool RealDate(std::string_view text, const CalendarDate& today) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (!Digit(text[i])) return false;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[3] - '0') * 10 + (text[4] - '0');
  const int year = today.year / 100 * 100 + (text[6] - '0') * 10 + (text[7] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

}  // namespace

std::string EntryProblem(const FieldInfo& field, std::string_view value, const CalendarDate& today) {
  if (Trim(value).empty()) return {};
  switch (field.type) {
    case 'N': {
      const std::string number = Trim(NormaliseNumber(value, 400, field.decimals));
      if (number.size() <= field.length) return {};
      return "Number too wide for this field: at most" + NumberText(field.length) + " characters";
    }
    case 'D':
      if (field.length != 8 || RealDate(value, today)) return {};
      return "Invalid date: enter MM/DD/YY";
    case 'L': {
      if (field.length != 1) return {};
      const std::string_view allowed = "TtFfYyNn10?";
      if (allowed.find(value[0]) != std::string_view::npos) return {};
      return "Invalid logical value: enter T or F";
    }
    default:
      return {};
  }
}
