// EDIT: changes the fields of one record in place.
#include "query/query_commands.h"
#include "query/field_name.h"
#include "query/record_entry.h"
#include "query/record_display.h"
#include "tables/record_io.h"
#include "terminal/output.h"
#include "base/text_utils.h"

// Refuses below level 2 or when the table has no records. A parameter outside 1..recordCount sets
// currentRecord to 0, so nothing is edited but the screen is still cleared and redrawn.
void CmdEdit(Program& p) {
  CurrentTable& table = p.table;
  // Cleared before any check, so even a refused EDIT forgets the last search text.
  p.search.findText.clear();
  if (p.caller.accessLevel < 2) {
    PrintLine(p.term, "Level 2 access is required for this function!");
    return;
  }
  if (table.recordCount == 0) {
    PrintLine(p.term, "No database in use");
    return;
  }
  if (!p.pass.commandParameter.empty()) {
    const double wanted = NumericValue(p.pass.commandParameter);
    if (wanted >= 1 && wanted <= table.recordCount) {
      table.currentRecord = RoundToInt32(wanted);
      ReadRecord(table);
    } else {
      table.currentRecord = 0;
    }
  }
  if (table.currentRecord >= 1 && table.currentRecord <= table.recordCount) {
    // When both hold, it returns with field 1's name shown, before the screen is cleared.
    if (OwnerFieldApplies(p) && OwnedByAnother(p)) {
      PrintLineValue(p.term, "This record is locked for " + ScreenSafe(UpperCase(TrimRight(table.fields[1].value))) +
                                 " only!");
      return;
    }
    EditFields(p);
  }
  ClearScreen(p.term);
  // Read again so the display shows the record as the table holds it.
  ReadRecord(table);
  ShowRecord(p);
}
