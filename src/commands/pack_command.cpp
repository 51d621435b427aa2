// PACK: blank records marked deleted, deleted records packed away, the
// table as it was kept as ".BAK".
#include "commands/handlers.h"
#include "commands/progress_bar.h"
#include "startup/call_control.h"
#include "tables/record_io.h"
#include "tables/table_pack.h"
#include "tables/table_rewrite.h"
#include "terminal/output.h"

// Two passes run with the same bar: blanks are marked as deleted, then a copy without deleted
// records is written and swapped in.
void CmdPack(Program& p) {
  CurrentTable& table = p.table;
  DiskSteps disk;
  ProgressBar bar(p.term);
  // Each pass reports the record it has reached, which becomes the current record and grows the
  // bar.
  auto advance = [&](int64_t record) {
    table.currentRecord = static_cast<int32_t>(record);
    bar.Advance(record, table.recordCount);
  };
  // Between passes the buffer holds record 1, or record 0 when the table is empty.
  auto readFirst = [&] {
    table.currentRecord = table.recordCount > 0 ? 1 : 0;
    ReadRecord(table);
  };

  PrintLine(p.term, "Deleting all blanks...");
  bar.Start();
  MarkBlankRecords(table, disk, advance);
  PrintLine(p.term, " ");
  readFirst();

  const std::string packed = SiblingName(table.fileName, ".PK$");
  PrintLine(p.term, "Packing Records...");
  bar.Start();
  WritePackedCopy(table, packed, disk, advance);
  // On failure the program shuts down instead of returning.
  if (!ReplaceAndReopen(table, packed, SiblingName(table.fileName, ".BAK"), disk)) {
    PrintLine(p.term, "ERROR pack/ren/open");
    Shutdown(p);
    EndProgram();
  }
  readFirst();
  PrintLine(p.term, " ");
  PrintLine(p.term, "Finished");
  PrintLine(p.term, " ");
  // PACK leaves no current record.
  table.currentRecord = 0;
}
