// The columns of a BROWSE listing: which fields fit beside the record
// number, the heading and one line per record.
#pragma once

#include <string>

#include "startup/program.h"

// Columns a listing line may fill besides its closing blank.
constexpr int kBrowseWidth = 78;

// The last field of a listing whose first column is field `first`, with the
// record numbers `numberWidth` wide in front: the fields that fit, each with
// a blank before it. first - 1 when not even field `first` fits.
int LastListedField(const CurrentTable& table, int first, int numberWidth);

// The heading of the columns first..last: `numberWidth` "#" characters,
// then each field's name in its column's width.
std::string BrowseHeading(const CurrentTable& table, int first, int last, int numberWidth);

// One listing line of the record in the buffer.
std::string BrowseRow(const CurrentTable& table, int first, int last, int numberWidth);
