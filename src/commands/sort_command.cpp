// SORT: the table rewritten in ascending order of one field, the table as
// it was kept as ".BAK".
//
// Tables of any size are sorted in bounded memory: pass 1 orders runs of
// records that fit in it, pass 2 merges them (table_sort.h).
#include <algorithm>

#include "commands/handlers.h"
#include "commands/progress_bar.h"
#include "query/search.h"
#include "startup/call_control.h"
#include "tables/record_io.h"
#include "tables/table_rewrite.h"
#include "tables/table_sort.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

// Writes a sorted copy beside the table under ".SO$" in two passes, then swaps it in, keeping the
// old table as ".BAK".
void SortTable(Program& p, int field) {
  CurrentTable& table = p.table;
  // Fewer than two records are already in order, so nothing is printed or written.
  if (table.recordCount < 2) return;
  // A field out of range falls back to the last field.
  if (field < 1 || field > table.fieldCount) field = table.fieldCount;

  std::string name = table.fields[static_cast<size_t>(field)].name;
  // Field names may carry NUL padding; turning it into blanks lets TrimRight remove it before
  // printing.
  std::replace(name.begin(), name.end(), '\0', ' ');
  PrintTextValue(p.term, "Sorting on " + ScreenSafe(TrimRight(name)) + " ");

  DiskSteps disk;
  ProgressBar bar(p.term);
  auto advance = [&](int64_t record) {
    table.currentRecord = static_cast<int32_t>(record);
    bar.Advance(record, table.recordCount);
  };

  const std::string sorted = SiblingName(table.fileName, ".SO$");
  {
    TableSorter sorter(table, field);
    PrintLine(p.term, " ");
    PrintLine(p.term, "Sort Pass 1 of 2 ...");
    bar.Start();
    sorter.ReadRuns(advance);

    PrintLine(p.term, " ");
    PrintLine(p.term, "Sort Pass 2 of 2...");
    bar.Start();
    sorter.WriteSorted(sorted, disk, advance);
  }
  PrintLine(p.term, " ");
  // If the swap or reopen fails, the program shuts down instead of returning.
  if (!ReplaceAndReopen(table, sorted, SiblingName(table.fileName, ".BAK"), disk)) {
    PrintLine(p.term, "ERROR SORT/ren/open");
    Shutdown(p);
    EndProgram();
  }
  // Record 1 is reread from the sorted table, although CmdSort then sets the current record back
  // to 0.
  table.currentRecord = 1;
  ReadRecord(table);
  PrintLine(p.term, "Finished");
  PrintLine(p.term, " ");
}

}  // namespace

void CmdSort(Program& p) {
  p.out.textColour = 7;
  // A valid field number typed with SORT skips the question.
  const int32_t number = RoundToInt32(NumericValue(p.pass.commandParameter));
  if (number >= 1 && number <= p.table.fieldCount) {
    p.search.findField = static_cast<int16_t>(number);
  } else {
    PrintLine(p.term, " ");
    // Lists the field numbers within screenLines - 10 rows, which leaves room for the question
    // below them.
    ListFieldNumbers(p, p.config.screenLines - 10);
    PrintText(p.term, "                Choose field to sort on ?");
    const int32_t answer = RoundToInt32(NumericValue(InputLine(p.term, 3, kModeUpper)));
    // An answer out of range stores 0, so nothing is sorted; a valid field stays in findField
    // afterwards.
    p.search.findField = answer >= 1 && answer <= p.table.fieldCount ? static_cast<int16_t>(answer) : 0;
    PrintLine(p.term, " ");
  }
  if (p.search.findField > 0) {
    SortTable(p, p.search.findField);
    p.table.currentRecord = 0;
  }
}
