// Conversions between the stored form of field values and the form the
// rest of the program shows and edits (dates MM/DD/YY, logicals T/F).
#pragma once

#include <string>
#include <string_view>

#include "tables/current_table.h"

struct CalendarDate {
  int year = 0;   // four digits
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

// The system's local date.
CalendarDate Today();

enum class DateMode {
  kHeaderToDisplay,  // the 3 header bytes (year, month, day) -> MM/DD/YY
  kStoredToDisplay,  // CCYYMMDD -> MM/DD/YY
  kDisplayToStored,  // MM/DD/YY or MM/DD/YYYY -> CCYYMMDD (see StoredDateOf)
  kTodayToHeader,    // today -> 3 bytes: years since 1900, month, day
};

// Characters are taken at fixed positions and not checked for a valid
// date; a short text counts as padded with blanks. Eight blanks, or "19"
// and six blanks, give eight blanks in every mode.
std::string ConvertDate(std::string_view text, DateMode mode);
std::string ConvertDate(std::string_view text, DateMode mode, const CalendarDate& today);

// The year a two-digit year stands for: the one ending in those digits
// among the 100 years from 79 before to 20 after `thisYear` (in 2026, 61
// is 1961, 46 is 2046 and 47 is 1947).
int WindowYear(int twoDigits, int thisYear);

// The stored form CCYYMMDD of a date as a user types it: MM/DD/YYYY with
// the year as typed, or MM/DD/YY with the year placed by WindowYear. It
// must be a day of the calendar; blanks around it are allowed. Empty when
// the text is no such date.
std::string StoredDateOf(std::string_view typed, const CalendarDate& today);

// A number written the program's way, before any alignment: a blank or
// "-", no zero before the point, no trailing zeros, no point for whole
// numbers, never an exponent.
std::string NumberForStorage(double v);

// The stored form of a number, digit for digit as written (never through a
// binary fraction): a blank or "-", no zero before the point below 1, cut
// (not rounded) to `decimals` places or filled with zeros up to them (with
// no decimals, a cut fraction leaves its point: 12.7 gives "12."),
// right-aligned in `width` (a longer text loses its leading characters).
// A blank value stays blank: a field with no value. The stored form of a
// stored form is itself.
std::string NormaliseNumber(std::string_view value, int width, int decimals);

// A number written the program's way from decimal text, before any
// alignment: a blank or "-", no zero before the point below 1, no trailing
// zeros, no point for whole numbers (" 0" for zero).
std::string DecimalNumberText(bool negative, std::string whole, std::string fraction);

// "1", "t", "Y", "y" -> "T"; "0", "f", "N", "n" -> "F"; others unchanged.
std::string NormaliseLogical(std::string_view value);

// The stored form of an N or L value of field `field` of the open table;
// the text unchanged for other types and for field numbers below 1.
std::string NormaliseField(const CurrentTable& table, int field, std::string_view value);

// The buffer form of stored bytes: D to MM/DD/YY, L "1"/"0" to "T"/"F",
// C from the table's code page to CP437, everything else as stored.
std::string DisplayForm(const FieldInfo& field, std::string_view stored,
                        CodePage page = CodePage::kCp437);

// The stored form of field `field`'s buffer value: the bytes it was read
// from when the value is unchanged, else the value converted (a C value
// into the table's code page).
std::string StoredForm(const CurrentTable& table, int field);
