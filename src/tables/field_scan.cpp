#include "tables/field_scan.h"

#include <algorithm>
#include <vector>

#include "tables/record_io.h"
#include "tables/table_io.h"

namespace {
constexpr size_t kBatchBytes = 1 << 20;
}

int32_t ScanField(const CurrentTable& table, int field, int32_t first,
                  const std::function<bool(std::string_view)>& visit) {
  if (!table.InUse() || field < 1 || field > table.fieldCount || first < 1) return 0;
  const size_t recordLength = table.recordLength;
  const size_t offset = 1 + table.fieldOffsets[field];
  const size_t width = table.fields[field].length;
  const int64_t perBatch = std::max<int64_t>(1, static_cast<int64_t>(kBatchBytes / recordLength));
  std::vector<char> buffer(static_cast<size_t>(perBatch) * recordLength);
  for (int64_t r = first; r <= table.recordCount; r += perBatch) {
    const int64_t count = std::min<int64_t>(perBatch, table.recordCount - r + 1);
    const size_t bytes = static_cast<size_t>(count) * recordLength;
    const size_t got = ReadAt(table.fileNumber, buffer.data(), bytes, RecordOffset(table, r));
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got),
              buffer.begin() + static_cast<std::ptrdiff_t>(bytes), ' ');
    for (int64_t k = 0; k < count; ++k) {
      if (!visit(std::string_view(buffer.data() + k * recordLength + offset, width)))
        return static_cast<int32_t>(r + k);
    }
  }
  return 0;
}
