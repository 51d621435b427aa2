// Moving one record at a time between the open table's file and the
// record buffer (the `value` of every FieldInfo entry).
//
// The engine never prints and never logs. A write answers with a status;
// the command level (query/table_access.h) writes the "File write: " log
// line on kWritten and takes the fatal "Error SaveRec..." path on
// kLengthMismatch. Operating-system failures throw RunTimeError.
#pragma once

#include <cstdint>
#include <string>

#include "tables/current_table.h"

// Byte offset of record `record` (counted from 1).
int64_t RecordOffset(const CurrentTable& table, int64_t record);

// Reads record `currentRecord` into the buffer (dates as MM/DD/YY, logical
// "1"/"0" as "T"/"F"). Does nothing with no table open or no current
// record. Bytes beyond the end of the file read as blanks.
void ReadRecord(CurrentTable& table);

enum class WriteStatus {
  kWritten,
  kNoRecord,        // currentRecord is 0: nothing written
  kLengthMismatch,  // the buffer does not make recordLength bytes: nothing written
  kReadOnly,        // the table's file cannot be written: nothing written
};

// Before every write the file is compared with what this program knows of
// it (table_watch.h): records appended by another program are counted, a
// file put in the table's place is followed; a table that cannot be
// followed throws TableChangedElsewhere before anything is written, so an
// old header or record length never lands in another program's file. The
// header bytes are held with a POSIX record lock while they are written.
//
// Writes the buffer into the slot of record `currentRecord` with one write,
// then the header with today's date. The buffer keeps its display values;
// a value the user did not change is written back as the bytes it was read
// from.
WriteStatus WriteRecord(CurrentTable& table);

// Writes the buffer as record recordCount + 1, then the header with the new
// count and today's date; makes it the current record, after the last
// record the file holds (records another program appended are kept). A
// failed write leaves the file byte for byte as it was (an end-of-file
// byte included) and throws.
WriteStatus AppendRecord(CurrentTable& table);

// The `length` stored bytes of field `field` of record `record`, straight
// from the file (no date conversion). A field number outside 1..fieldCount
// means the last field. Bytes beyond the end of the file read as blanks.
std::string ReadStoredBytes(const CurrentTable& table, int32_t record, int field);

// As ReadStoredBytes, with a D field in display form MM/DD/YY.
std::string ReadStoredField(const CurrentTable& table, int32_t record, int field);
