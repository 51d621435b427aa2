// The command level's side of the table engine: the engine answers with
// statuses, and these helpers show its messages through the output layer,
// write the "File write: " log line of every record written, and take the
// fatal save path.
#pragma once

#include <string>

#include "startup/program.h"

// OpenTable, showing its refusal with PrintLine. Returns 0 when the table
// is open, 1 when refused (the message has been shown). A table taken with
// its lock that can only be read says so once, here.
int OpenTableShowing(Program& p, std::string& name, bool takeLock);

// WriteRecord of the current record, then the log line. Returns 0 when
// written, 1 when there is no current record (nothing written). A buffer
// that does not make a whole record ends the program: "Error SaveRec...",
// the "!" log line, the log closed, no orderly shutdown.
int SaveRecord(Program& p);

// AppendRecord, with the same log line and fatal path. Returns 0 when
// written, 1 when the table turned out to be read-only (said so).
int SaveNewRecord(Program& p);

// For the commands that change the table (EDIT, ADD, DELETE, PACK, SORT):
// true, after saying so, when the table in use can only be read.
bool RefuseReadOnly(Program& p);

// Before a command relies on the table in use: follows what another
// program did to its file, or closes it with CloseChangedTable.
void FollowTableFile(Program& p);

// After another program changed the table in use so that this call can no
// longer follow it (a new structure, fewer records than counted): says so
// and closes the table (its lock file goes too). The caller can USE it again.
void CloseChangedTable(Program& p);
