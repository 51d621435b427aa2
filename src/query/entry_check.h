// The checks a typed value passes before it goes into a record, so that
// what is stored is what the caller typed and other dBASE tools can read it.
#pragma once

#include <string>
#include <string_view>

#include "tables/conversions.h"
#include "tables/current_table.h"

// Why `value` (an entry as typed, NULs turned into blanks) cannot be stored
// in `field`, as a line for the caller; empty when it can. Refused are text
// that is no number, a number that would lose leading digits or its sign in
// the field's width, a date that is not a day of the calendar written
// MM/DD/YY or MM/DD/YYYY, and a logical value other than T, F, Y, N, 1, 0
// or ?. A blank entry can always be stored (a field with no value).
std::string EntryProblem(const FieldInfo& field, std::string_view value, const CalendarDate& today);
