/*
 * Runs PACK's two passes block by block through ForEachRecordBlock: the first marks blank live
 * records deleted in the table itself, the second copies the live records to a new file whose
 * header, with the kept count, is written last.
 */
#include "tables/table_pack.h"

#include <cstring>

namespace {

bool FieldsAllBlank(const char* record, size_t length) {
  // Starts at 1 to skip the deletion flag; a record of length 1 counts as blank.
  for (size_t i = 1; i < length; ++i)
    if (record[i] != ' ') return false;
  return true;
}

}  // namespace

int64_t MarkBlankRecords(CurrentTable& table, DiskSteps& disk, const RecordProgress& progress) {
  const size_t length = table.recordLength;
  int64_t marked = 0;
  ForEachRecordBlock(table, disk.blockBytes, [&](const char* records, int64_t first, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      const char* record = records + static_cast<size_t>(i) * length;
      if (record[0] == '*' || !FieldsAllBlank(record, length)) continue;
      // Records are numbered from 1: with a 97-byte header and 10-byte records, record 3's flag is
      // at 97 + 2 × 10 = 117.
      const int64_t offset = table.headerLength + (first + i - 1) * static_cast<int64_t>(length);
      disk.WriteAt(table.fileNumber, "*", 1, offset);
      ++marked;
    }
    // Once a block: the bar has far fewer steps than a block has records.
    if (progress) progress(first + count - 1);
  });
  return marked;
}

int64_t WritePackedCopy(const CurrentTable& table, const std::string& name, DiskSteps& disk,
                        const RecordProgress& progress) {
  const size_t length = table.recordLength;
  const int fd = CreateEmptyCopy(table, name, disk);
  int64_t kept = 0;
  try {
    BlockWriter out(disk, fd, table.headerLength);
    ForEachRecordBlock(table, disk.blockBytes, [&](const char* records, int64_t first, int64_t count) {
      // Runs of live records go to the writer in one piece.
      int64_t runStart = -1;
      for (int64_t i = 0; i < count; ++i) {
        // Run after MarkBlankRecords, this pass reads the file again, so records just marked come
        // back as deleted.
        const bool live = records[static_cast<size_t>(i) * length] != '*';
        if (live) {
          if (runStart < 0) runStart = i;
          ++kept;
        } else if (runStart >= 0) {
          out.Append(records + static_cast<size_t>(runStart) * length,
                     static_cast<size_t>(i - runStart) * length);
          runStart = -1;
        }
      }
      if (runStart >= 0)
        out.Append(records + static_cast<size_t>(runStart) * length,
                   static_cast<size_t>(count - runStart) * length);
      if (progress) progress(first + count - 1);
    });
    // Records are flushed before FinishCopy writes the header with the kept count.
    out.Flush();
    FinishCopy(disk, fd, PackedHeader(table, kept), kept);
  } catch (...) {
    // Any failure, including a partly written block, removes the new file before the error goes
    // on.
    DiscardCopy(fd, name);
    throw;
  }
  return kept;
}
