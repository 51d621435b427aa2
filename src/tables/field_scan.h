// Reading one field of every record in turn, in large batches of whole
// records: the field search, COUNT and SUM visit records this way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/current_table.h"
#include "tables/text_scan.h"

// Reads records `first` .. `first + count - 1` whole into `buffer` (bytes
// beyond the end of the file as blanks).
void ReadRecordBatch(const CurrentTable& table, int64_t first, int64_t count, std::vector<char>& buffer);

// How many records one batch holds (about a quarter of a megabyte of them,
// so a batch stays in the processor's cache while it is looked at).
int64_t RecordsPerBatch(const CurrentTable& table);

// The batches of a scan grow from a few records to RecordsPerBatch: a
// search whose next match lies close by (NEXT, BROWSE) reads little, a
// long scan reads in large batches.
inline int64_t FirstBatch(int64_t perBatch) { return std::min<int64_t>(perBatch, 16); }
inline int64_t NextBatch(int64_t batch, int64_t perBatch) { return std::min<int64_t>(perBatch, batch * 2); }

// Calls `visit` with the stored bytes of field `field` (1..fieldCount) of
// records `first` to recordCount in order, until it returns false. Returns
// the number of the record where it stopped, 0 when it never did.
template <typename Visit>
int32_t ScanField(const CurrentTable& table, int field, int32_t first, Visit&& visit) {
  if (!table.InUse() || field < 1 || field > table.fieldCount || first < 1) return 0;
  const size_t recordLength = table.recordLength;
  const size_t offset = 1 + table.fieldOffsets[field];
  const size_t width = table.fields[field].length;
  const int64_t perBatch = RecordsPerBatch(table);
  std::vector<char> buffer;
  for (int64_t r = first, batch = FirstBatch(perBatch); r <= table.recordCount;
       r += batch, batch = NextBatch(batch, perBatch)) {
    const int64_t count = std::min<int64_t>(batch, table.recordCount - r + 1);
    ReadRecordBatch(table, r, count, buffer);
    const char* at = buffer.data() + offset;
    for (int64_t k = 0; k < count; ++k, at += recordLength) {
      if (!visit(std::string_view(at, width))) return static_cast<int32_t>(r + k);
    }
  }
  return 0;
}

// As ScanField, for comparisons that cannot hold unless the field carries
// the text of `finder` (letters compared as capitals) wholly within its
// columns (with `atStart`, from its first byte on). Each batch is searched
// as a whole, the way the fast search reads the file, so records without
// the text cost next to nothing: `hit` is called with the fields where the
// text was found so. Where the text turns up in most records, the rest of
// the batch goes to `visit` record by record instead.
template <typename Hit, typename Visit>
int32_t ScanFieldCandidates(const CurrentTable& table, int field, int32_t first, const CapitalsFinder& finder,
                            bool atStart, Hit&& hit, Visit&& visit) {
  if (!table.InUse() || field < 1 || field > table.fieldCount || first < 1) return 0;
  const size_t recordLength = table.recordLength;
  const size_t start = 1 + table.fieldOffsets[field];
  const size_t width = table.fields[field].length;
  const size_t n = finder.size();
  if (n == 0 || n > width || start + width > recordLength) return 0;
  const int64_t perBatch = RecordsPerBatch(table);
  std::vector<char> buffer;
  for (int64_t r = first, batch = FirstBatch(perBatch); r <= table.recordCount;
       r += batch, batch = NextBatch(batch, perBatch)) {
    const int64_t count = std::min<int64_t>(batch, table.recordCount - r + 1);
    ReadRecordBatch(table, r, count, buffer);
    const size_t bytes = static_cast<size_t>(count) * recordLength;
    // A match is only of use when it lies in the field: the search of a
    // record ends with its field.
    size_t from = start;
    for (size_t searches = 1;; ++searches) {
      if (searches > 32 && searches * 8 > from / recordLength) {
        for (size_t k = from / recordLength; k < static_cast<size_t>(count); ++k)
          if (!visit(std::string_view(buffer.data() + k * recordLength + start, width)))
            return static_cast<int32_t>(r + static_cast<int64_t>(k));
        break;
      }
      const size_t at = finder.Find(buffer.data(), bytes, from);
      if (at == std::string::npos) break;
      const size_t k = at / recordLength, column = at % recordLength;
      if (column < start) {
        from = k * recordLength + start;
        continue;
      }
      from = (k + 1) * recordLength + start;
      if (column + n > start + width || (atStart && column != start)) continue;
      if (!hit(std::string_view(buffer.data() + k * recordLength + start, width)))
        return static_cast<int32_t>(r + static_cast<int64_t>(k));
    }
  }
  return 0;
}
