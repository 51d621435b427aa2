// The per-table automatic number of AUTOINC fields, kept in a counter file
// beside the table: the table's name with its last character replaced by
// "C", holding the last number handed out as 4 little-endian bytes.
#pragma once

#include <cstdint>
#include <string>

std::string CounterFileName(const std::string& tableName);

// The next number: 1 for a new counter file, else the stored number plus 1,
// starting again at 1 above `limit`. The counter carries no lock.
// Operating-system failures throw RunTimeError.
int32_t NextAutoNumber(const std::string& tableName, int32_t limit);
