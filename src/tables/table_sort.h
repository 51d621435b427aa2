// SORT's two passes over the table in use, in memory bounded whatever the
// table's size: pass 1 reads the records in runs that fit the memory and
// orders each run by key; pass 2 merges the runs into the new file.
//
// A key is the sort field's first w bytes (w = the field's length, at most
// 8), made comparable by the field's type, followed by the record's
// number. Keys compare byte by byte, unsigned; the number makes every key
// different, so records whose key parts are equal keep their order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/current_table.h"
#include "tables/disk_steps.h"
#include "tables/table_rewrite.h"

struct SortKey {
  uint64_t part = 0;    // the key part, first byte highest, zero filled beyond w
  uint32_t record = 0;  // the record's number (from 1, or from 0 within a run)
};

// The key part of a stored field value (its first w bytes): for an N field
// every blank becomes "0"; a value of only blanks becomes w letters Z;
// letters a to z become capitals. Dates sort by their stored CCYYMMDD,
// logicals F before T.
std::string SortKeyPart(char type, std::string_view stored);

// The same key part packed into a number, first byte highest, zero filled
// beyond w: numbers order as the key parts do.
uint64_t PackedSortKey(char type, const char* stored, size_t w);

// Sorts keys made in the order of their records, as pass 1 makes them,
// into ascending order (equal parts keep their records' order), with
// `spare` as the second buffer the sort needs (sized here).
void SortKeysOfRecordOrder(std::vector<SortKey>& keys, std::vector<SortKey>& spare);

// What SORT may hold in memory at once: the records of a run, their keys
// and the buffers of the merge.
constexpr size_t kSortMemoryBytes = size_t{40} << 20;

class TableSorter {
 public:
  // Sorts on `field` (1..fieldCount; any other number means the last field).
  TableSorter(const CurrentTable& table, int field, size_t memoryBytes = kSortMemoryBytes);
  ~TableSorter();
  TableSorter(const TableSorter&) = delete;
  TableSorter& operator=(const TableSorter&) = delete;

  // Pass 1: reads every record once, in order. A table larger than the
  // memory leaves its ordered runs in a nameless scratch file beside the
  // table, which vanishes when the sorter does (or the program ends).
  void ReadRuns(const RecordProgress& progress);

  // Pass 2: writes the records in the order of their keys to the new file
  // `name`, under the table's own header (its version and date kept),
  // synced and closed. On a failure the half written file is deleted and
  // the error goes on.
  void WriteSorted(const std::string& name, DiskSteps& disk, const RecordProgress& progress);

  // How many runs pass 1 made (1 when the table fitted in memory).
  size_t Runs() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Both passes at once, without progress: the records of the table in use,
// sorted on `field`, to the new file `name`.
void WriteSortedCopy(const CurrentTable& table, int field, const std::string& name, DiskSteps& disk,
                     size_t memoryBytes = kSortMemoryBytes);
