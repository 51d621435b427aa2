// FIND and COUNT: the criteria dialogue, the fast search over the raw file
// and the field search by one of seven comparisons. The search state
// (`findText`, `findField`, `findType`, `lastStatus`, the table's
// `scanPosition`) lives across commands, so NEXT continues a search.
#pragma once

#include "startup/program.h"

// The dialogue of FIND, BROWSE and COUNT (`counting` for COUNT, whose
// questions differ): sets the search state, runs the first search,
// leaves the first match (or the record it started from) in the buffer,
// sets `lastStatus` and clears the screen.
void AskCriteria(Program& p, bool counting);

// Searches field `findField` by `findType`, from record 1 (`onward` false)
// or after the current record. Returns 1 with `currentRecord` at the match,
// else 0 with `currentRecord` beyond the last record. Reads no record.
int FieldSearch(Program& p, bool onward);

// Searches `findText` in the table's records from the top (`onward` false)
// or from `scanPosition`. Returns 1 with the matching record read, else 0
// with the record it started from read again. With no text it steps to the
// next record and reads nothing.
int FastTextSearch(Program& p, bool onward);

// The onward step of NEXT and BROWSE; sets `lastStatus`.
void ContinueSearch(Program& p);

// COUNT's count of the field search and its "Found: " line. The count is
// that of every record FieldSearch would step through, in one pass; it is
// 32-bit, so more than 32767 matches are counted right.
void CountMatches(Program& p);
int32_t CountFieldMatches(Program& p);

// Field numbers and names, "More Y/n " after every `pageLength` fields.
void ListFieldNumbers(Program& p, int pageLength);
