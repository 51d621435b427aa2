// Opening and closing the one table in use.
//
// The engine never prints. OpenTable answers with a status and the exact
// message the command level must show (through the output layer); see
// OpenTableShowing in query/table_access.h for the usual caller.
#pragma once

#include <string>

#include "tables/current_table.h"

enum class OpenStatus {
  kOpened,
  kInvalidName,  // "\", ":" or "/" in the name
  kUnavailable,  // a blank in the name, a wildcard, or no such file
  kBusy,         // another holder's lock file exists
  kNotDbase,     // wrong extension, or a header this program cannot take
  kNotFound,     // no file of the name after ".DBF" was added
};

struct OpenResult {
  OpenStatus status = OpenStatus::kOpened;
  std::string message;  // the line to show; empty when opened (see readOnly)
  bool Opened() const { return status == OpenStatus::kOpened; }
};

// Opens `name` as the table in use, closing the one open before (only once
// the new name has passed its checks: a refused name leaves the old table
// open, except when the file itself is refused). With `takeLock` the
// table's lock file is made when the table is free. `name` gets ".DBF"
// appended when it has no extension, and is emptied when the table is busy.
OpenResult OpenTable(CurrentTable& table, std::string& name, bool takeLock);

// Fills `table` from the file already open as `fd` (the structure only: no
// record is read). Returns false, leaving `fileName` empty, for a file that
// is not a dBASE III table this program can hold: see the checks in the
// source. Operating-system read errors throw RunTimeError.
bool ReadStructure(CurrentTable& table, const std::string& name, int fd);

// Releases the table's lock (when this call took it), closes its file and
// clears its name. Does nothing when no table is open.
void CloseTable(CurrentTable& table);
