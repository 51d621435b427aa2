// The start and the end of every rewrite of the table in use (PACK, SORT).
//
// The new table is written whole under a temporary name and synced; only
// then does the table as it was take its backup name (a second name, so
// the table never lacks its own) and the new file the table's name, in one
// rename. Whatever stops the program between two disk steps, the table as
// it was is complete under its own name or as the backup.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tables/current_table.h"
#include "tables/disk_steps.h"

// Told the number of the record (1..recordCount, or a position of the new
// file) a long pass has reached: at least once for each block of records
// it reads, the last record included.
using RecordProgress = std::function<void(int64_t record)>;

// The table's file name without its last four characters (the ".DBF"),
// followed by `extension` (".BAK", ".PK$", ".SO$").
std::string SiblingName(const std::string& tableName, const char* extension);

// A new file `name` holding the table's header area (its field
// descriptors, the terminator and any bytes up to the first record) and no
// records; the header says version 0x03, today and 0 records. Returns the
// file, open for writing; the records go from headerLength on.
int CreateEmptyCopy(const CurrentTable& table, const std::string& name, DiskSteps& disk);

// Completes a copy: writes `header` with `recordCount` at offset 0, syncs
// and closes the file.
void FinishCopy(DiskSteps& disk, int fd, TableHeader header, int64_t recordCount);

// After a failure while a copy is written: closes and deletes it, quietly.
void DiscardCopy(int fd, const std::string& name);

// The header of the table in use (its version byte kept) with today's date
// and `recordCount`: the header PACK gives the packed table.
TableHeader PackedHeader(const CurrentTable& table, int64_t recordCount);

// Puts the finished copy `newFile` in the table's place, keeping the table
// as it was as `backup` (an older backup is deleted), and opens the new
// file as the table in use; its lock file stays as it is. Returns false
// when the new file is not accepted as a table: no table is open then, and
// this call's lock file is gone. When another program changed the table
// while the copy was written, the copy is deleted and TableChangedElsewhere
// thrown, the table left as it is.
// When the backup cannot be made, the copy is deleted and the error goes on.
bool ReplaceAndReopen(CurrentTable& table, const std::string& newFile, const std::string& backup,
                      DiskSteps& disk);

// Reads the table's records from first to last in blocks of about
// `blockBytes`, calling `visit` with each block (whole records).
void ForEachRecordBlock(const CurrentTable& table, size_t blockBytes,
                        const std::function<void(const char* records, int64_t first, int64_t count)>& visit);
