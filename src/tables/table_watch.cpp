/*
 * Keeps an open table's in-memory picture in step with a file that other programs may change.
 * NoteFileIdentity records the device and inode of the open descriptor, and CheckTable compares
 * them with what the name now names. If the name now names another file with the same structure,
 * CheckTable swaps in that file's descriptor; otherwise it rereads the open file's own header.
 * Appended records or a changed header are taken over, while fewer records or another structure
 * return kChanged with nothing altered. HeaderWriteLock holds an fcntl write lock on the header
 * bytes for its lifetime.
 */
#include "tables/table_watch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "base/file_utils.h"
#include "tables/dbf_format.h"
#include "tables/table_file.h"

namespace {

// Fields are indexed from 1 to fieldCount. Record counts and header dates may differ, because only
// the layout is compared.
bool SameStructure(const CurrentTable& a, const CurrentTable& b) {
  if (a.headerLength != b.headerLength || a.recordLength != b.recordLength ||
      a.fieldCount != b.fieldCount || a.header.bytes[dbf::kVersion] != b.header.bytes[dbf::kVersion])
    return false;
  for (int k = 1; k <= a.fieldCount; ++k) {
    const FieldInfo& x = a.fields[static_cast<size_t>(k)];
    const FieldInfo& y = b.fields[static_cast<size_t>(k)];
    if (x.name != y.name || x.type != y.type || x.length != y.length || x.decimals != y.decimals)
      return false;
  }
  return true;
}

int OpenForTable(const std::string& path, bool& readOnly) {
  readOnly = false;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  // Only permission-like errors retry read-only; a missing file returns -1 with readOnly false.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    readOnly = fd >= 0;
  }
  return fd;
}

// The file's picture (structure and clamped count) as ReadStructure makes it.
bool ReadPicture(int fd, const std::string& name, CurrentTable& picture) {
  return ReadStructure(picture, name, fd);
}

}  // namespace

void NoteFileIdentity(CurrentTable& table) {
  struct stat st {};
  // If fstat fails, the identity noted earlier stays as it was.
  if (table.fileNumber >= 0 && fstat(table.fileNumber, &st) == 0) {
    table.fileDevice = static_cast<uint64_t>(st.st_dev);
    table.fileInode = static_cast<uint64_t>(st.st_ino);
  }
}

TableCheck CheckTable(CurrentTable& table) {
  if (!table.InUse() || table.fileNumber < 0) return TableCheck::kUnchanged;
  struct stat named {};
  // A missing name, or one naming a directory or device, counts as changed.
  if (stat(ResolveName(table.fileName).c_str(), &named) != 0 || !S_ISREG(named.st_mode))
    return TableCheck::kChanged;

  if (static_cast<uint64_t>(named.st_dev) != table.fileDevice ||
      static_cast<uint64_t>(named.st_ino) != table.fileInode) {
    // Another file stands under the name now (written beside the table and
    // renamed over it): open that one, when it is the same table.
    bool readOnly = false;
    const int fd = OpenForTable(ResolveName(table.fileName), readOnly);
    if (fd < 0) return TableCheck::kChanged;
    CurrentTable picture;
    bool same = false;
    try {
      same = ReadPicture(fd, table.fileName, picture) && SameStructure(table, picture);
    } catch (const RunTimeError&) {
      same = false;
    }
    if (!same) {
      close(fd);
      return TableCheck::kChanged;
    }
    // The old descriptor is closed only once the new file has proved to be the same table, so on
    // any failure the table keeps its old file.
    close(table.fileNumber);
    table.fileNumber = fd;
    table.readOnly = readOnly;
    table.header = picture.header;
    table.recordCount = picture.recordCount;
    table.plusTerminator = picture.plusTerminator;
    // Positions past the new file's records are reset. With headerLength 65, recordLength 9 and 2
    // records, any scanPosition above 83 goes back to 65.
    if (table.currentRecord > table.recordCount) table.currentRecord = 0;
    if (table.scanPosition > table.headerLength + static_cast<int64_t>(table.recordCount) * table.recordLength)
      table.scanPosition = table.headerLength;
    NoteFileIdentity(table);
    return TableCheck::kFollowed;
  }

  CurrentTable picture;
  if (!ReadPicture(table.fileNumber, table.fileName, picture) || !SameStructure(table, picture))
    return TableCheck::kChanged;
  // Records the program counted are gone, so this cannot be followed.
  if (picture.recordCount < table.recordCount) return TableCheck::kChanged;
  const bool grown = picture.recordCount > table.recordCount;
  // Any header byte that differs, a date for instance, reports kFollowed even without growth.
  const bool headerMoved = picture.header.bytes != table.header.bytes;
  table.header = picture.header;
  table.recordCount = picture.recordCount;
  return grown || headerMoved ? TableCheck::kFollowed : TableCheck::kUnchanged;
}

HeaderWriteLock::HeaderWriteLock(const CurrentTable& table) {
  if (table.readOnly || table.fileNumber < 0) return;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = dbf::kHeaderSize;
  // About five seconds for a program that holds it; then on without it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (fcntl(table.fileNumber, F_SETLK, &lock) == 0) {
      // fd_ is set only once the lock is held, so the destructor unlocks only what was locked. The
      // descriptor still belongs to the table and is never closed here.
      fd_ = table.fileNumber;
      return;
    }
    // Errors other than contention give up at once, without the lock.
    if (errno != EACCES && errno != EAGAIN && errno != EINTR) return;
    timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

HeaderWriteLock::~HeaderWriteLock() {
  if (fd_ < 0) return;
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = dbf::kHeaderSize;
  fcntl(fd_, F_SETLK, &lock);
}
