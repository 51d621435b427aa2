#include "tables/table_sort.h"

#include <algorithm>

#include "tables/table_io.h"

namespace {

constexpr size_t kKeyWidth = 8;

uint64_t PackKeyPart(std::string_view part) {
  uint64_t packed = 0;
  for (size_t i = 0; i < kKeyWidth; ++i) {
    packed <<= 8;
    if (i < part.size()) packed |= static_cast<unsigned char>(part[i]);
  }
  return packed;
}

// The table's records, read one by one where pass 2 asks for them. Plain
// reads, not a memory mapping: another program may shorten the file while
// the copy runs, and a mapping would then kill the program (SIGBUS).
class RecordSource {
 public:
  explicit RecordSource(const CurrentTable& table) : table_(table), one_(table.recordLength, '\0') {}

  // Record `number` (from 1); the pointer lives until the next call. A
  // record the file no longer holds whole throws TableChangedElsewhere.
  const char* Record(int64_t number) {
    const int64_t offset = table_.headerLength + (number - 1) * static_cast<int64_t>(table_.recordLength);
    ReadRecordsExactly(table_.fileNumber, one_.data(), one_.size(), offset);
    return one_.data();
  }

 private:
  const CurrentTable& table_;
  std::string one_;
};

}  // namespace

std::string SortKeyPart(char type, std::string_view stored) {
  std::string part(stored);
  if (type == 'N') std::replace(part.begin(), part.end(), ' ', '0');
  if (part.find_first_not_of(' ') == std::string::npos) part.assign(part.size(), 'Z');
  for (char& c : part)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return part;
}

std::vector<SortKey> ReadSortKeys(const CurrentTable& table, int field, size_t blockBytes,
                                  const RecordProgress& progress) {
  if (field < 1 || field > table.fieldCount) field = table.fieldCount;
  const FieldInfo& info = table.fields[static_cast<size_t>(field)];
  const size_t width = std::min<size_t>(info.length, kKeyWidth);
  const size_t start = 1 + table.fieldOffsets[static_cast<size_t>(field)];
  const size_t length = table.recordLength;

  std::vector<SortKey> keys;
  keys.reserve(static_cast<size_t>(std::max<int32_t>(table.recordCount, 0)));
  ForEachRecordBlock(table, blockBytes, [&](const char* records, int64_t first, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      if (progress) progress(first + i);
      std::string_view value(records + static_cast<size_t>(i) * length + start, width);
      keys.push_back({PackKeyPart(SortKeyPart(info.type, value)), static_cast<uint32_t>(first + i)});
    }
  });
  return keys;
}

void SortKeys(std::vector<SortKey>& keys) {
  std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    return a.part != b.part ? a.part < b.part : a.record < b.record;
  });
}

void WriteSortedCopy(const CurrentTable& table, const std::vector<SortKey>& keys,
                     const std::string& name, DiskSteps& disk, const RecordProgress& progress) {
  const int fd = CreateEmptyCopy(table, name, disk);
  try {
    RecordSource source(table);
    BlockWriter out(disk, fd, table.headerLength);
    int64_t position = 0;
    for (const SortKey& key : keys) {
      out.Append(source.Record(key.record), table.recordLength);
      if (progress) progress(++position);
    }
    out.Flush();
    FinishCopy(disk, fd, table.header, static_cast<int64_t>(keys.size()));
  } catch (...) {
    DiscardCopy(fd, name);
    throw;
  }
}
