// Reading one field of every record in turn, in large batches of whole
// records: the field search and COUNT visit records this way.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "tables/current_table.h"

// Calls `visit` with the stored bytes of field `field` (1..fieldCount) of
// records `first` to recordCount in order, until it returns false. Returns
// the number of the record where it stopped, 0 when it never did. Bytes
// beyond the end of the file are blanks.
int32_t ScanField(const CurrentTable& table, int field, int32_t first,
                  const std::function<bool(std::string_view)>& visit);
