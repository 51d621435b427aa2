// Reading one field of every record in turn, in large batches of whole
// records: the field search and COUNT visit records this way.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tables/current_table.h"

// Reads records `first` .. `first + count - 1` whole into `buffer` (bytes
// beyond the end of the file as blanks).
void ReadRecordBatch(const CurrentTable& table, int64_t first, int64_t count, std::vector<char>& buffer);

// How many records one batch holds (about a megabyte of them).
int64_t RecordsPerBatch(const CurrentTable& table);

// Calls `visit` with the stored bytes of field `field` (1..fieldCount) of
// records `first` to recordCount in order, until it returns false. Returns
// the number of the record where it stopped, 0 when it never did.
template <typename Visit>
int32_t ScanField(const CurrentTable& table, int field, int32_t first, Visit&& visit) {
  if (!table.InUse() || field < 1 || field > table.fieldCount || first < 1) return 0;
  const size_t recordLength = table.recordLength;
  const size_t offset = 1 + table.fieldOffsets[field];
  const size_t width = table.fields[field].length;
  const int64_t perBatch = RecordsPerBatch(table);
  std::vector<char> buffer;
  for (int64_t r = first; r <= table.recordCount; r += perBatch) {
    const int64_t count = std::min<int64_t>(perBatch, table.recordCount - r + 1);
    ReadRecordBatch(table, r, count, buffer);
    const char* at = buffer.data() + offset;
    for (int64_t k = 0; k < count; ++k, at += recordLength) {
      if (!visit(std::string_view(at, width))) return static_cast<int32_t>(r + k);
    }
  }
  return 0;
}
