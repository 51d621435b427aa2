/*
 * Adds up one field over the open table. The field number comes from the command parameter, or
 * from a prompt after a list of fields when the parameter is out of range.
 */
#include "query/sum.h"

#include "query/query_commands.h"
#include "query/field_total.h"
#include "query/search.h"
#include "tables/conversions.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

void SumField(Program& p, int field) {
  PrintLineValue(p.term, "Total = " + FieldTotalText(p.table, field));
  PrintLine(p.term, " ");
}

void CmdSum(Program& p) {
  const CurrentTable& table = p.table;
  int field = RoundToInt32(NumericValue(p.pass.commandParameter));
  if (field < 1 || field > table.fieldCount) {
    PrintLine(p.term, " ");
    ListFieldNumbers(p, p.config.screenLines - 10);
    PrintText(p.term, "Choose field to ADD UP on ?");
    field = RoundToInt16(NumericValue(InputLine(p.term, 3, kModeUpper)));
    // A bad answer becomes 0: findField is still set, but no total shows.
    if (field < 1 || field > table.fieldCount) field = 0;
    PrintLine(p.term, " ");
  }
  p.search.findField = static_cast<int16_t>(field);
  if (field > 0) {
    SumField(p, field);
    p.table.currentRecord = 0;
  }
}
