#include "tables/table_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "tables/conversions.h"
#include "tables/dbf_format.h"
#include "tables/table_file.h"
#include "tables/table_io.h"
#include "tables/table_watch.h"
#include "tables/lock_file.h"
#include "base/file_utils.h"

std::string SiblingName(const std::string& tableName, const char* extension) {
  const size_t keep = tableName.size() >= 4 ? tableName.size() - 4 : 0;
  return tableName.substr(0, keep) + extension;
}

int CreateEmptyCopy(const CurrentTable& table, const std::string& name, DiskSteps& disk) {
  // The header area as the table has it, so that bytes between the
  // terminator and the first record (which some writers use) survive.
  const size_t areaEnd = std::max<size_t>(table.headerLength, dbf::kHeaderSize);
  std::string area(areaEnd, '\0');
  ReadExactly(table.fileNumber, area.data(), areaEnd, 0);
  const size_t terminator =
      dbf::kHeaderSize + dbf::kDescriptorSize * static_cast<size_t>(table.fieldCount);
  if (terminator < areaEnd) area[terminator] = static_cast<char>(dbf::kTerminator);
  const TableHeader header = PackedHeader(table, 0);
  std::copy(header.bytes.begin(), header.bytes.end(), area.begin());

  disk.Remove(name);
  const int fd = disk.Create(name);
  try {
    // The new table is given the table's permissions: a table readable by
    // the board's other programs stays so, a private one stays private.
    struct stat st {};
    if (fstat(table.fileNumber, &st) == 0) {
      if (fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Another group than ours: the mode below still holds.
      }
      if (fchmod(fd, st.st_mode & 07777) != 0) ThrowOsError();
    }
    disk.WriteAt(fd, area.data(), area.size(), 0);
  } catch (...) {
    DiscardCopy(fd, name);
    throw;
  }
  return fd;
}

void FinishCopy(DiskSteps& disk, int fd, TableHeader header, int64_t recordCount) {
  dbf::EncodeFixed32(header.bytes.data() + dbf::kRecordCount, static_cast<uint32_t>(recordCount));
  disk.WriteAt(fd, header.bytes.data(), header.bytes.size(), 0);
  disk.Sync(fd);
  disk.Close(fd);
}

void DiscardCopy(int fd, const std::string& name) {
  if (fd >= 0) close(fd);
  unlink(name.c_str());
}

TableHeader PackedHeader(const CurrentTable& table, int64_t recordCount) {
  TableHeader header = table.header;
  uint8_t* h = header.bytes.data();
  // The version byte stays: a table with a memo file (0x83) keeps it, and
  // its records keep their memo block numbers, so the memo file beside
  // it still belongs to the packed table.
  const std::string today = ConvertDate("", DateMode::kTodayToHeader);
  h[dbf::kUpdateYear] = static_cast<uint8_t>(today[0]);
  h[dbf::kUpdateMonth] = static_cast<uint8_t>(today[1]);
  h[dbf::kUpdateDay] = static_cast<uint8_t>(today[2]);
  dbf::EncodeFixed32(h + dbf::kRecordCount, static_cast<uint32_t>(recordCount));
  return header;
}

bool ReplaceAndReopen(CurrentTable& table, const std::string& newFile, const std::string& backup,
                      DiskSteps& disk) {
  const std::string name = table.fileName;
  const std::string onDisk = ResolveName(name);
  const bool holdsLock = table.holdsLock;

  // Records another program added while the copy was written would be lost
  // with the old file, and a file put in the table's place by another
  // program is not this copy's to replace.
  if (CheckTable(table) != TableCheck::kUnchanged) {
    DiscardCopy(-1, newFile);
    throw TableChangedElsewhere{};
  }
  try {
    disk.Remove(backup);
    disk.KeepAsBackup(onDisk, backup);
  } catch (...) {
    // The table is as it was under its own name: the copy is of no use.
    DiscardCopy(-1, newFile);
    throw;
  }
  disk.Rename(newFile, onDisk);
  disk.SyncDirectory();

  if (table.fileNumber >= 0) close(table.fileNumber);
  table.fileNumber = -1;
  table.fileName.clear();
  table.holdsLock = false;
  table.readOnly = false;
  // From here on no table is open: a failure must not leave this call's
  // lock file behind, as the orderly end finds no table to close.
  const int fd = open(onDisk.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (holdsLock) ReleaseLock(name);
    throw RunTimeError{ErrorNumberFromErrno(err)};
  }
  bool accepted = false;
  try {
    accepted = ReadStructure(table, name, fd);
  } catch (...) {
    close(fd);
    table.fileNumber = -1;
    table.fileName.clear();
    if (holdsLock) ReleaseLock(name);
    throw;
  }
  if (!accepted) {
    close(fd);
    table.fileNumber = -1;
    table.fileName.clear();
    if (holdsLock) ReleaseLock(name);
    return false;
  }
  table.holdsLock = holdsLock;
  NoteFileIdentity(table);
  return true;
}

void ForEachRecordBlock(const CurrentTable& table, size_t blockBytes,
                        const std::function<void(const char*, int64_t, int64_t)>& visit) {
  const size_t length = table.recordLength;
  if (length == 0 || table.recordCount <= 0) return;
  const int64_t perBlock = std::max<int64_t>(1, static_cast<int64_t>(blockBytes / length));
  std::vector<char> block(static_cast<size_t>(std::min<int64_t>(perBlock, table.recordCount)) * length);
  // Read from start to end: the kernel may read further ahead (advice only).
  posix_fadvise(table.fileNumber, 0, 0, POSIX_FADV_SEQUENTIAL);
  for (int64_t first = 1; first <= table.recordCount; first += perBlock) {
    const int64_t count = std::min<int64_t>(perBlock, table.recordCount - first + 1);
    const size_t bytes = static_cast<size_t>(count) * length;
    ReadRecordsExactly(table.fileNumber, block.data(), bytes,
                table.headerLength + (first - 1) * static_cast<int64_t>(length));
    visit(block.data(), first, count);
  }
}
