#include "query/field_total.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "query/decimal_total.h"
#include "query/digit_columns.h"
#include "tables/field_scan.h"

namespace {

// Numbers as the program stores them are totalled column by column, in
// batches of records; any other value is read on its own.
DecimalTotal AccumulateByColumns(const CurrentTable& table, int field) {
  const FieldInfo& info = table.fields[static_cast<size_t>(field)];
  DecimalTotal total;
  DigitColumns columns(info.length, info.decimals);
  const size_t recordLength = table.recordLength;
  const size_t offset = 1 + table.fieldOffsets[field];
  const int64_t perBatch = RecordsPerBatch(table);
  std::vector<char> buffer;
  for (int64_t r = 1; r <= table.recordCount; r += perBatch) {
    const int64_t count = std::min<int64_t>(perBatch, table.recordCount - r + 1);
    ReadRecordBatch(table, r, count, buffer);
    buffer.resize(buffer.size() + 16, ' ');  // each field is read 16 bytes at a time
    const char* at = buffer.data() + offset;
    for (int64_t k = 0; k < count; ++k, at += recordLength)
      if (!columns.Add(at)) total.Add(std::string_view(at, info.length));
  }
  columns.MoveTo(total);
  return total;
}

DecimalTotal Accumulate(const CurrentTable& table, int field) {
  const FieldInfo& info = table.fields[static_cast<size_t>(field)];
  DecimalTotal total;
  if (info.type == 'L') return total;
  if ((info.type == 'N' || info.type == 'F') && DigitColumns::Fits(info.length, info.decimals))
    return AccumulateByColumns(table, field);
  const bool date = info.type == 'D' && info.length == 8;
  ScanField(table, field, 1, [&](std::string_view bytes) {
    // A date's number is that of its display form MM/DD/YY, which the "/"
    // ends after the month: the month's two stored bytes alone read the same.
    total.Add(date ? bytes.substr(4, 2) : bytes);
    return true;
  });
  return total;
}

}  // namespace

double FieldTotal(const CurrentTable& table, int field) { return Accumulate(table, field).Value(); }

std::string FieldTotalText(const CurrentTable& table, int field) { return Accumulate(table, field).Text(); }
