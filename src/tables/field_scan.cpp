/*
 * Sizes batches of whole records for the field scans and reads one batch, turning whatever lies
 * past the end of the file into blanks.
 */
#include "tables/field_scan.h"

#include <algorithm>

#include "tables/record_io.h"
#include "tables/table_io.h"

namespace {
constexpr int64_t kBatchBytes = 1 << 18;
}

int64_t RecordsPerBatch(const CurrentTable& table) {
  // For example, 100-byte records give 262144 / 100 = 2621 per batch, and a record longer than
  // 262144 bytes still gets a batch of one.
  return std::max<int64_t>(1, kBatchBytes / std::max<int64_t>(1, table.recordLength));
}

void ReadRecordBatch(const CurrentTable& table, int64_t first, int64_t count, std::vector<char>& buffer) {
  const size_t bytes = static_cast<size_t>(count) * table.recordLength;
  buffer.resize(bytes);
  const size_t got = ReadAt(table.fileNumber, buffer.data(), bytes, RecordOffset(table, first));
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), ' ');
}
