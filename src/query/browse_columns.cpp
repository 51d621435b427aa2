/*
 * Lays out BROWSE lines as a record-number column numberWidth wide, then fields first..last, each
 * after one blank and cut or padded to its length. LastListedField picks `last` so the line fits
 * in kBrowseWidth, and BrowseHeading and BrowseRow share that layout so headings sit above their
 * values.
 */
#include "query/browse_columns.h"

#include "query/field_name.h"
#include "terminal/output.h"
#include "base/text_utils.h"

int LastListedField(const CurrentTable& table, int first, int numberWidth) {
  int width = 0;
  for (int k = first; k <= table.fieldCount; ++k) {
    width += table.fields[static_cast<size_t>(k)].length + 1;
    // Each field costs its length plus one blank, e.g. widths 20, 30, 25 with numbers 4 wide: 21 +
    // 31 = 52 fits, then 78 exceeds 74, so field 2 is last.
    if (width > kBrowseWidth - numberWidth) return k - 1;
  }
  return table.fieldCount;
}

std::string BrowseHeading(const CurrentTable& table, int first, int last, int numberWidth) {
  std::string line(static_cast<size_t>(numberWidth), '#');
  for (int k = first; k <= last; ++k) {
    const FieldInfo& field = table.fields[static_cast<size_t>(k)];
    line += ' ';
    line += PadOrCut(ShownName(field), field.length);
  }
  return line;
}

std::string BrowseRow(const CurrentTable& table, int first, int last, int numberWidth) {
  // The number is right-aligned in its width, e.g. 7 in 4 columns gives "   7".
  std::string line = FormatNumber(table.currentRecord, numberWidth);
  for (int k = first; k <= last; ++k) {
    const FieldInfo& field = table.fields[static_cast<size_t>(k)];
    line += ' ';
    line += PadOrCut(field.value, field.length);
  }
  return line;
}
