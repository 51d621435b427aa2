// The command level's side of the table engine: the engine answers with
// statuses, and these helpers show its messages through the output layer,
// write the "File write: " log line of every record written, and take the
// fatal save path.
#pragma once

#include <string>

#include "startup/program.h"

// OpenTable, showing its refusal with PrintLine. Returns 0 when the table
// is open, 1 when refused (the message has been shown).
int OpenTableShowing(Program& p, std::string& name, bool takeLock);

// WriteRecord of the current record, then the log line. Returns 0 when
// written, 1 when there is no current record (nothing written). A buffer
// that does not make a whole record ends the program: "Error SaveRec...",
// the "!" log line, the log closed, no orderly shutdown.
int SaveRecord(Program& p);

// AppendRecord, with the same log line and fatal path. Returns 0.
int SaveNewRecord(Program& p);

// After another program changed the table in use so that this call can no
// longer follow it (a new structure, fewer records than counted): says so
// and closes the table (its lock file goes too). The caller can USE it again.
void CloseChangedTable(Program& p);
