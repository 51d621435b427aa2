/*
 * Turns the table engine's statuses into messages, log lines and the fatal save path for commands.
 * SaveRecord and SaveNewRecord pass their write status to Report. Report logs each written record
 * and returns 0, returns 1 for a missing record or a read-only table, and ends the program on a
 * length mismatch.
 */
#include "query/table_access.h"

#include <unistd.h>

#include "startup/call_control.h"
#include "tables/record_io.h"
#include "tables/lock_file.h"
#include "tables/table_file.h"
#include "tables/table_watch.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

[[noreturn]] void FatalSaveError(Program& p) {
  PrintLine(p.term, "Error SaveRec...");
  if (p.log.On()) {
    p.log.Write('!', "FATAL SAVE ERROR!!!!!!!!");
    p.log.Close();
  }
  // All files closed, and this call's lock file with them: a table left
  // busy would keep every node out until the SysOp deleted the lock.
  if (p.table.holdsLock) ReleaseLock(p.table.fileName);
  p.table.holdsLock = false;
  if (p.table.fileNumber >= 0) close(p.table.fileNumber);
  p.table.fileNumber = -1;
  // The caller's line is closed and detached before EndProgram.
  if (p.line) {
    p.line->Close();
    p.SetLine(nullptr);
  }
  // EndProgram does not return; the test expects a ProgramEnd exception.
  EndProgram();
}

int Report(Program& p, WriteStatus status) {
  switch (status) {
    case WriteStatus::kWritten:
      if (p.log.On())
        p.log.Write('+', "File write: " + p.table.fileName + " #" + NumberText(p.table.currentRecord));
      return 0;
    case WriteStatus::kNoRecord:
      return 1;
    case WriteStatus::kReadOnly:
      RefuseReadOnly(p);
      return 1;
    case WriteStatus::kLengthMismatch:
      FatalSaveError(p);
  }
  // Reached only for a status outside the listed cases.
  return 1;
}

}  // namespace

int OpenTableShowing(Program& p, std::string& name, bool takeLock) {
  OpenResult result = OpenTable(p.table, name, takeLock);
  if (result.Opened()) {
    // The read-only notice shows only for a locked open, so listing rows stay silent.
    if (takeLock && p.table.readOnly)
      PrintLineValue(p.term, p.table.fileName + " is read-only: it can be looked at, not changed");
    return 0;
  }
  PrintLine(p.term, result.message);
  return 1;
}

int SaveRecord(Program& p) { return Report(p, WriteRecord(p.table)); }

int SaveNewRecord(Program& p) { return Report(p, AppendRecord(p.table)); }

void CloseChangedTable(Program& p) {
  if (!p.table.InUse()) return;
  PrintLine(p.term, " ");
  PrintLineValue(p.term, p.table.fileName + " was changed by another program; USE it again");
  CloseTable(p.table);
}

bool RefuseReadOnly(Program& p) {
  if (!p.table.InUse() || !p.table.readOnly) return false;
  PrintLineValue(p.term, p.table.fileName + " is read-only: nothing was changed");
  return true;
}

void FollowTableFile(Program& p) {
  // Only a kChanged check closes the table; other results leave it in use.
  if (CheckTable(p.table) == TableCheck::kChanged) CloseChangedTable(p);
}
