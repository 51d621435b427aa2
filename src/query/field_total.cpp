#include "query/field_total.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "query/decimal_total.h"
#include "tables/conversions.h"
#include "tables/record_io.h"
#include "tables/table_io.h"

namespace {

constexpr size_t kBlockBytes = 256 * 1024;

}  // namespace

double FieldTotal(const CurrentTable& table, int field) {
  const FieldInfo& info = table.fields[static_cast<size_t>(field)];
  DecimalTotal total;
  if (info.type == 'L' || table.recordCount <= 0 || table.recordLength == 0) return 0;
  const bool date = info.type == 'D' && info.length == 8;
  const size_t recordLength = table.recordLength;
  const size_t start = 1 + table.fieldOffsets[static_cast<size_t>(field)];
  const size_t perBlock = std::max<size_t>(1, kBlockBytes / recordLength);
  std::vector<char> block(perBlock * recordLength);
  int64_t record = 1;
  while (record <= table.recordCount) {
    const size_t wanted =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(perBlock), table.recordCount - record + 1));
    const size_t got = ReadAt(table.fileNumber, block.data(), wanted * recordLength, RecordOffset(table, record));
    const size_t whole = got / recordLength;
    for (size_t i = 0; i < whole; ++i) {
      std::string_view bytes(block.data() + i * recordLength + start, info.length);
      if (date)
        total.Add(ConvertDate(bytes, DateMode::kStoredToDisplay));
      else
        total.Add(bytes);
    }
    record += static_cast<int64_t>(whole);
    if (whole < wanted) {
      // The file ends inside this block: the rest reads as blanks.
      if (got % recordLength != 0) total.Add(ReadStoredField(table, static_cast<int32_t>(record), field));
      break;
    }
  }
  return total.Value();
}
