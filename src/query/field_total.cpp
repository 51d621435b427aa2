#include "query/field_total.h"

#include <string_view>

#include "query/decimal_total.h"
#include "tables/field_scan.h"

namespace {

DecimalTotal Accumulate(const CurrentTable& table, int field) {
  const FieldInfo& info = table.fields[static_cast<size_t>(field)];
  DecimalTotal total;
  if (info.type == 'L') return total;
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
