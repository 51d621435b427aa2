// Small changes to the record buffer that need no file.
#pragma once

#include "tables/current_table.h"

// A blank deletion flag and every field `length` blanks: the start of a new
// record. The buffer then holds nothing read from the file.
void ClearRecordBuffer(CurrentTable& table);

// "*" becomes a blank, anything else "*". Only the buffer changes; the
// caller writes the record.
void ToggleDeletionMark(CurrentTable& table);
