/*
 * Keeps one append-only file descriptor and a stamp per Log, writes each event as one whole line,
 * and formats that stamp from a local time.
 */
#include "startup/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/file_utils.h"

void Log::Open(const std::string& fileName, const std::string& stamp) {
  // Closing first keeps a reopen from leaking the old descriptor.
  Close();
  std::string path = ResolveName(fileName);
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) ThrowPathError();
  fd_ = fd;
  stamp_ = stamp;
}

void Log::Write(char mark, const std::string& text) {
  if (fd_ < 0) return;
  std::string line = std::string(1, mark) + " " + stamp_ + text + "\r\n";
  const char* p = line.data();
  size_t left = line.size();
  // write may take only part of the line or be interrupted, so the loop retries EINTR and throws
  // on an error or zero.
  while (left > 0) {
    ssize_t n = write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowOsError();
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void Log::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string MakeLogStamp(int day, int month, int hour, int minute, int second) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // A month outside 1 to 12 reads as Jan, and % 100 keeps each non-negative field to two digits.
  if (month < 1 || month > 12) month = 1;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d %.3s %02d:%02d:%02d VOQ  ", day % 100, kMonths + 3 * (month - 1),
                hour % 100, minute % 100, second % 100);
  return buf;
}
