#include "tables/auto_number.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "tables/dbf_format.h"
#include "tables/table_io.h"
#include "base/file_utils.h"

std::string CounterFileName(const std::string& tableName) {
  if (tableName.empty()) return "C";
  return tableName.substr(0, tableName.size() - 1) + "C";
}

namespace {

// The number after the one stored: 1 when the counter holds fewer than 4
// bytes, a number below 1, or one at the limit.
int32_t NumberAfter(const uint8_t* bytes, size_t got, int32_t limit) {
  if (got < 4) return 1;
  const int64_t next = static_cast<int64_t>(static_cast<int32_t>(dbf::DecodeFixed32(bytes))) + 1;
  return next < 1 || next > limit ? 1 : static_cast<int32_t>(next);
}

// A counter file that cannot be opened for reading and writing is replaced
// by a fresh one holding `number`, written beside it and renamed over it.
void ReplaceCounter(const std::string& path, int32_t number) {
  const std::string fresh = path + ".$$$";
  int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) ThrowOsError();
  uint8_t out[4];
  dbf::EncodeFixed32(out, static_cast<uint32_t>(number));
  try {
    WriteAt(fd, out, sizeof out, 0);
  } catch (...) {
    close(fd);
    unlink(fresh.c_str());
    throw;
  }
  close(fd);
  if (std::rename(fresh.c_str(), path.c_str()) != 0) {
    unlink(fresh.c_str());
    ThrowOsError();
  }
}

}  // namespace

int32_t NextAutoNumber(const std::string& tableName, int32_t limit) {
  const std::string name = CounterFileName(tableName);
  const bool existed = FileExists(name);
  const std::string path = existed ? ResolveName(name) : name;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (!existed) ThrowOsError();
    ReplaceCounter(path, 1);
    return 1;
  }
  int32_t number = 1;
  try {
    if (existed) {
      uint8_t bytes[4] = {0, 0, 0, 0};
      size_t got = 0;
      try {
        got = ReadAt(fd, bytes, sizeof bytes, 0);
      } catch (const RunTimeError&) {
        got = 0;  // unreadable: start again
      }
      number = NumberAfter(bytes, got, limit);
    }
    uint8_t out[4];
    dbf::EncodeFixed32(out, static_cast<uint32_t>(number));
    WriteAt(fd, out, sizeof out, 0);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return number;
}
