/*
 * Positioned reads and writes on table files, retrying interrupted calls and turning short
 * transfers into the program's errors.
 */
#include "tables/table_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_utils.h"

int64_t FileSize(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) ThrowOsError();
  return st.st_size;
}

size_t ReadAt(int fd, void* buffer, size_t n, int64_t offset) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    // pread leaves the file offset untouched, so reads at any offset need no seek.
    ssize_t got = pread(fd, out + done, n - done, offset + static_cast<int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowOsError();
    }
    // 0 means end of file: the caller gets the short count.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void ReadExactly(int fd, void* buffer, size_t n, int64_t offset) {
  if (ReadAt(fd, buffer, n, offset) != n) throw RunTimeError{ErrorNumber::kPastEnd};
}

void ReadRecordsExactly(int fd, void* buffer, size_t n, int64_t offset) {
  if (ReadAt(fd, buffer, n, offset) != n) throw TableChangedElsewhere{};
}

void WriteAt(int fd, const void* buffer, size_t n, int64_t offset) {
  const auto* in = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t put = pwrite(fd, in + done, n - done, offset + static_cast<int64_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowOsError();
    }
    // A write that moves no bytes is taken as a full disk, which also keeps the loop from
    // spinning.
    if (put == 0) throw RunTimeError{ErrorNumber::kDiskFull};
    done += static_cast<size_t>(put);
  }
}
