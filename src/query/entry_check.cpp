/*
 * Decides whether a typed entry fits a field, returning the line to show when it does not.
 */
#include "query/entry_check.h"

#include "base/decimal_text.h"
#include "base/text_utils.h"

std::string EntryProblem(const FieldInfo& field, std::string_view value, const CalendarDate& today) {
  if (Trim(value).empty()) return {};
  switch (field.type) {
    case 'N': {
      if (!IsDecimalText(value)) return "Invalid number: enter digits, a sign and a point";
      // The number is rewritten with the field's decimals and trimmed, and its width then decides:
      // 99999.99 fills an N 8,2 field exactly, while 100000 needs more.
      const std::string number = Trim(NormaliseNumber(value, 400, field.decimals));
      if (number.size() <= field.length) return {};
      return "Number too wide for this field: at most" + NumberText(field.length) + " characters";
    }
    case 'D':
      if (field.length != 8 || !StoredDateOf(value, today).empty()) return {};
      return "Invalid date: enter MM/DD/YY or MM/DD/YYYY";
    case 'L': {
      if (field.length != 1) return {};
      const std::string_view allowed = "TtFfYyNn10?";
      // Only the first character counts, so "Yes" passes by its Y.
      if (allowed.find(value[0]) != std::string_view::npos) return {};
      return "Invalid logical value: enter T or F";
    }
    default:
      return {};
  }
}
