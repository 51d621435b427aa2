/*
 * Resets or flips parts of the in-memory record without touching the file: field 0 holds the
 * deletion flag, and clearing also empties every stored copy.
 */
#include "tables/record_buffer.h"

void ClearRecordBuffer(CurrentTable& table) {
  if (table.fields.empty()) return;
  table.fields[0].value = " ";
  table.fields[0].stored.clear();
  for (size_t k = 1; k < table.fields.size(); ++k) {
    table.fields[k].value.assign(table.fields[k].length, ' ');
    table.fields[k].stored.clear();
  }
}

void ToggleDeletionMark(CurrentTable& table) {
  if (table.fields.empty()) return;
  std::string& flag = table.fields[0].value;
  flag = flag == "*" ? " " : "*";
}
