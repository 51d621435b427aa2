#include "query/field_total.h"

#include <string_view>

#include "query/decimal_total.h"
#include "tables/conversions.h"
#include "tables/field_scan.h"

double FieldTotal(const CurrentTable& table, int field) {
  const FieldInfo& info = table.fields[static_cast<size_t>(field)];
  if (info.type == 'L') return 0;
  const bool date = info.type == 'D' && info.length == 8;
  DecimalTotal total;
  ScanField(table, field, 1, [&](std::string_view bytes) {
    if (date)
      total.Add(ConvertDate(bytes, DateMode::kStoredToDisplay));
    else
      total.Add(bytes);
    return true;
  });
  return total.Value();
}
