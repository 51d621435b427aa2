// The total of one field over every record of a table, read straight
// from its file.
#pragma once

#include <string>

#include "tables/current_table.h"

// The total of field `field` over records 1 to recordCount, deleted ones
// included, read straight from the file in batches of records: each
// value's number as NumericValue reads it (a date gives its month, a
// logical 0). Records the file does not hold count as blank. The record
// buffer is not touched.
double FieldTotal(const CurrentTable& table, int field);

// The same total, exact: every digit of every value counts, written the
// program's way (a blank or "-", no zero before the point below 1, no
// trailing zeros, no point for whole numbers).
std::string FieldTotalText(const CurrentTable& table, int field);
