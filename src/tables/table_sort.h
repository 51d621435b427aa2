// SORT's two passes over the table in use: the key of every record, then a
// copy of the records in the order of their keys.
//
// A key is the sort field's first w bytes (w = the field's length, at most
// 8), made comparable by the field's type, followed by the record's
// number. Keys compare byte by byte, unsigned; the number makes every key
// different, so records whose key parts are equal keep their order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/current_table.h"
#include "tables/disk_steps.h"
#include "tables/table_rewrite.h"

struct SortKey {
  uint64_t part = 0;    // the key part, first byte highest, zero filled beyond w
  uint32_t record = 0;  // the record's number, from 1
};

// The key part of a stored field value (its first w bytes): for an N field
// every blank becomes "0"; a value of only blanks becomes w letters Z;
// letters a to z become capitals. Dates sort by their stored CCYYMMDD,
// logicals F before T.
std::string SortKeyPart(char type, std::string_view stored);

// Pass 1: the key of every record on `field` (1..fieldCount; any other
// number means the last field).
std::vector<SortKey> ReadSortKeys(const CurrentTable& table, int field, size_t blockBytes,
                                  const RecordProgress& progress);

// Sorts the keys into ascending order.
void SortKeys(std::vector<SortKey>& keys);

// Pass 2: writes the records in the order of `keys` to the new file `name`,
// under the table's own header (its version and date kept), synced and
// closed. On a failure the half written file is deleted and the error goes
// on.
void WriteSortedCopy(const CurrentTable& table, const std::vector<SortKey>& keys,
                     const std::string& name, DiskSteps& disk, const RecordProgress& progress);
