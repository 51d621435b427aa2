#include "query/table_access.h"

#include <unistd.h>

#include "startup/call_control.h"
#include "tables/record_io.h"
#include "tables/table_file.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

[[noreturn]] void FatalSaveError(Program& p) {
  PrintLine(p.term, "Error SaveRec...");
  if (p.log.On()) {
    p.log.Write('!', "FATAL SAVE ERROR!!!!!!!!");
    p.log.Close();
  }
  // All files closed; the lock file stays, as after any unorderly end.
  if (p.table.fileNumber >= 0) close(p.table.fileNumber);
  p.table.fileNumber = -1;
  if (p.line) {
    p.line->Close();
    p.SetLine(nullptr);
  }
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
    case WriteStatus::kLengthMismatch:
      FatalSaveError(p);
  }
  return 1;
}

}  // namespace

int OpenTableShowing(Program& p, std::string& name, bool takeLock) {
  OpenResult result = OpenTable(p.table, name, takeLock);
  if (result.Opened()) return 0;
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
