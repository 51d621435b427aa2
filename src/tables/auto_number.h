// The per-table automatic number of AUTOINC fields, kept in a counter file
// beside the table: the table's name with its last character replaced by
// "C", holding the last number handed out as 4 little-endian bytes.
#pragma once

#include <cstdint>
#include <string>

std::string CounterFileName(const std::string& tableName);

// The next number: 1 for a new counter file, else the stored number plus 1,
// starting again at 1 above `limit`, and at 1 when the counter is short
// (fewer than 4 bytes), holds a number below 1, or cannot be read (a file
// that cannot be opened for writing is replaced). The number is written
// back, so the next one follows it. The counter carries no lock.
// Operating-system failures that leave no counter throw RunTimeError.
int32_t NextAutoNumber(const std::string& tableName, int32_t limit);
