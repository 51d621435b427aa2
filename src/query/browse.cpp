// BROWSE: the records that match a search, one line each, in columns.
#include "query/query_commands.h"
#include "query/browse_columns.h"
#include "query/search.h"
#include "tables/record_io.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

void CmdBrowse(Program& p) {
  CurrentTable& table = p.table;
  AskCriteria(p, false);
  // Lists only when AskCriteria reports a first match (status 1).
  if (p.search.lastStatus == 1) {
    ListFieldNumbers(p, p.config.screenLines - 7);
    PrintText(p.term, "                FIELD for first column (default=1) ?");
    int first = RoundToInt32(NumericValue(InputLine(p.term, 3, kModeUpper)));
    ClearScreen(p.term);
    if (first < 1 || first > table.fieldCount) first = 1;

    // Record numbers are as wide as the table's record count, e.g. 150 records give 3 columns.
    const int numberWidth = static_cast<int>(NumberText(table.recordCount).size());
    const int last = LastListedField(table, first, numberWidth);
    p.out.textColour = 7;
    PrintLineValue(p.term, ScreenSafe(BrowseHeading(table, first, last, numberWidth)) + " ");
    p.out.textColour = 2;
    const int pageLength = p.config.screenLines - 5;
    // Runs while the search reports a match; `rows` counts printed lines so that paging can stop
    // each screenful.
    for (int rows = 1; p.search.lastStatus > 0; ++rows) {
      PrintLineValue(p.term, ScreenSafe(BrowseRow(table, first, last, numberWidth)) + " ");
      // Pauses every screenLines - 5 rows; a page length of 0 or less never pauses.
      if (pageLength > 0 && rows % pageLength == 0) {
        PrintText(p.term, "More Y/n ");
        if (InputLine(p.term, 9, kModePage) == "N") break;
        if (CallerGone(p.term)) break;  // nobody left to read the rest
      }
      ContinueSearch(p);
      // Stepping through every record moves the number only: read the row.
      if (p.search.lastStatus > 0 && p.search.findText.empty()) ReadRecord(table);
    }
  }
  // Clearing the search makes a later NEXT step by number.
  p.search.findText.clear();
}
