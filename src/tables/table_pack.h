// PACK's two passes over the table in use: marking blank records as
// deleted, and copying the records not marked deleted into a new file.
// Putting the copy in the table's place is in table_rewrite.h.
#pragma once

#include <cstdint>
#include <string>

#include "tables/current_table.h"
#include "tables/disk_steps.h"
#include "tables/table_rewrite.h"

// Marks as deleted, in place, every record whose field bytes are all
// blanks (a NUL or any other byte keeps it). Returns how many were marked.
int64_t MarkBlankRecords(CurrentTable& table, DiskSteps& disk, const RecordProgress& progress);

// Writes the records not marked deleted, in their order and unchanged, to
// the new file `name` under the packed header (version 0x03, today, their
// count), synced and closed. Returns their count. On a failure the half
// written file is deleted and the error goes on.
int64_t WritePackedCopy(const CurrentTable& table, const std::string& name, DiskSteps& disk,
                        const RecordProgress& progress);
