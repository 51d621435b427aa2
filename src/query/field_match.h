// The seven comparisons of a field search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  // The same decision, quicker for a long run of records: an ordered
  // comparison is mostly settled by the field's first byte or its first
  // difference from the text, and a date is turned into its display form
  // without allocating.
  bool Scanning(std::string_view stored) const {
    if (firstDecides_ && !stored.empty() && stored[0] != ' ') {
      const int order = firstOrder_[static_cast<unsigned char>(stored[0])];
      if (order != 0) return Holds(order);
    }
    return ScanningOn(stored);
  }

  // What every matching field holds, for a search that skips the records
  // without it: the search text among the stored bytes (letters as
  // capitals; at the field's first byte when RequiredAtStart), or null
  // when a match does not need it there.
  const CapitalsFinder* RequiredText() const { return required_ ? &finder_ : nullptr; }
  bool RequiredAtStart() const { return findType_ == kEqual; }

  // The decision for a field where the scan found RequiredText in place.
  bool HitMatches(std::string_view stored) const;

 private:
  bool Matches(std::string_view text) const;
  void PrepareDateContains();
  bool ScanningOn(std::string_view stored) const;
  bool Compared(std::string_view text) const;
  bool EqualsStored(std::string_view stored) const;
  bool Holds(int order) const;
  std::string findText_;
  CapitalsFinder finder_;
  int findType_;
  bool displayDate_;
  bool required_ = false;
  bool firstDecides_ = false;
  bool blankFirstDecides_ = false;  // a field starting with a blank is below the text
  bool firstOfDate_ = false;
  signed char firstOrder_[256] = {};  // a first byte's order against the text's first character
  // CONTAINS on a date's display form MM/DD/YY, read from the stored bytes:
  // for each place the text can stand in the 8 characters, the stored
  // bytes it needs (a byte matches when (byte | fold) == want; a letter's
  // fold makes it match either case), tested on the 8 stored bytes read as
  // one word: ((word | fold) & select) == want.
  struct DatePlace {
    uint64_t select = 0, fold = 0, want = 0;
  };
  std::vector<DatePlace> datePlaces_;
  bool dateContains_ = false;
};

bool FieldMatches(std::string_view stored, bool isDate, const std::string& findText, int findType);
