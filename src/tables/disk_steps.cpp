#include "tables/disk_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_utils.h"

void DiskSteps::Step() {
  if (beforeStep) beforeStep();
}

int DiskSteps::Create(const std::string& name) {
  Step();
  // Whatever stands under the name (a leftover of an earlier run, or a
  // link planted there) is taken away, not written through: the new file
  // is always a new file of this directory.
  struct stat st {};
  if (lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(name.c_str()) != 0 && errno != ENOENT)
    ThrowOsError();
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) ThrowOsError();
  return fd;
}

void DiskSteps::WriteAt(int fd, const void* data, size_t size, int64_t offset) {
  Step();
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = pwrite(fd, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOsError();
    }
    if (n == 0) throw RunTimeError{ErrorNumber::kDiskFull};
    p += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
}

void DiskSteps::Sync(int fd) {
  Step();
  if (fsync(fd) != 0) ThrowOsError();
}

void DiskSteps::StartWriteBack(int fd, int64_t offset, int64_t size) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Where the file system cannot, the final Sync does it all.
  (void)sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd, (void)offset, (void)size;
#endif
}

void DiskSteps::Close(int fd) {
  if (close(fd) != 0 && errno != EINTR) ThrowOsError();
}

void DiskSteps::Remove(const std::string& name) {
  // A link counts as a file here, dangling or not: it is the link that goes.
  const std::string path = ResolveName(name);
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
  Step();
  if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowOsError();
}

void DiskSteps::RemoveExactly(const std::string& path) {
  Step();
  if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowOsError();
}

void DiskSteps::KeepAsBackup(const std::string& existing, const std::string& backup) {
  Step();
  if (link(existing.c_str(), backup.c_str()) == 0) return;
  // File systems without hard links (FAT, some network shares): the table
  // is then without its own name until Rename puts the new one in place.
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK &&
      errno != ENOSYS)
    ThrowOsError();
  if (rename(existing.c_str(), backup.c_str()) != 0) ThrowOsError();
}

void DiskSteps::Rename(const std::string& from, const std::string& to) {
  Step();
  if (rename(from.c_str(), to.c_str()) != 0) ThrowOsError();
}

void DiskSteps::SyncDirectory() {
  Step();
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowOsError();
  // Some file systems cannot sync a directory; their renames are as safe
  // as they will get.
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    int err = errno;
    close(fd);
    throw RunTimeError{ErrorNumberFromErrno(err)};
  }
  close(fd);
}

namespace {
constexpr int64_t kWriteBackBytes = int64_t{8} << 20;
}  // namespace

BlockWriter::BlockWriter(DiskSteps& disk, int fd, int64_t startOffset)
    : disk_(disk), fd_(fd), offset_(startOffset), writeBackFrom_(startOffset) {
  buffer_.reserve(disk_.blockBytes);
}

void BlockWriter::Append(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const size_t block = disk_.blockBytes > 0 ? disk_.blockBytes : 1;
    size_t room = block > buffer_.size() ? block - buffer_.size() : 0;
    if (room == 0) {
      Flush();
      continue;
    }
    size_t take = size < room ? size : room;
    buffer_.append(p, take);
    p += take;
    size -= take;
  }
}

void BlockWriter::Flush() {
  if (buffer_.empty()) return;
  disk_.WriteAt(fd_, buffer_.data(), buffer_.size(), offset_);
  offset_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
  // The disk writes what is done while the rest is still being made.
  if (offset_ - writeBackFrom_ >= kWriteBackBytes) {
    disk_.StartWriteBack(fd_, writeBackFrom_, offset_ - writeBackFrom_);
    writeBackFrom_ = offset_;
  }
}
