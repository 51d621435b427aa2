// The seven comparisons of a field search.
#pragma once

#include <string>
#include <string_view>

#include "tables/conversions.h"
#include "tables/text_scan.h"

enum FindType : int {
  kContains = 1,
  kEqual,
  kLess,
  kGreater,
  kLessOrEqual,
  kGreaterOrEqual,
  kNotEqual,
};

// The search text for a date field: a whole date typed as MM/DD/YY or
// MM/DD/YYYY becomes its stored form CCYYMMDD (a two-digit year placed as
// entry places it), so the whole stored date is compared, century and all;
// any other text (a part of a date, 01/ or /93) stays as it is.
std::string DateSearchText(const std::string& findText, const CalendarDate& today);

// Decides whether stored field bytes match the search text (capitals) by
// one comparison type. A field of blanks never matches. A date field is
// compared in its stored form CCYYMMDD when the text is a stored date (8
// digits, as DateSearchText makes it), else in display form MM/DD/YY. Built once per search, then
// applied to every record without allocating.
class FieldMatcher {
 public:
  FieldMatcher(std::string findText, int findType, bool isDate);
  bool operator()(std::string_view stored) const;

 private:
  bool Matches(std::string_view text) const;
  std::string findText_;
  CapitalsFinder finder_;
  int findType_;
  bool displayDate_;
};

bool FieldMatches(std::string_view stored, bool isDate, const std::string& findText, int findType);
