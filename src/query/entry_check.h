// The checks a typed value passes before it goes into a record, so that
// what is stored is what the caller typed and other dBASE tools can read it.
#pragma once

#include <string>
#include <string_view>

#include "tables/conversions.h"
#include "tables/current_table.h"

// Why `value` (an entry padded to the field's length) cannot be stored in
// `field`, as a line for the caller; empty when it can. Refused are a number
// that would lose leading digits or its sign in the field's width, a date
// that is not a real MM/DD/YY date, and a logical value other than T, F, Y,
// N, 1, 0 or ?. A blank entry can always be stored.
std::string EntryProblem(const FieldInfo& field, std::string_view value, const CalendarDate& today);
