// Writing a new, empty table from a list of field definitions (CREATE).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/disk_steps.h"

struct FieldDefinition {
  std::string name;  // at most 10 characters; stored NUL padded to 11
  char type = 'C';   // C, D, N or L
  uint8_t length = 0;
  uint8_t decimals = 0;
};

// The bytes of the new table: the header (version 0x03, `headerDate` as
// the three bytes year modulo 100, month, day, 0 records, header length
// 33 + 32 x fields, record length 1 + the field lengths, the rest zero),
// one descriptor per field (name, type, four zero bytes, length, decimals,
// 14 blanks) and the terminator 0x0D. No records, no end-of-file byte.
std::string NewTableBytes(const std::vector<FieldDefinition>& fields, const std::string& headerDate);

// Writes the new table `name` dated today. It is written whole under a
// temporary name first and then renamed, so a table it replaces (in any
// letter case) is gone only once the new one is complete.
void WriteNewTable(const std::string& name, const std::vector<FieldDefinition>& fields,
                   DiskSteps& disk);
