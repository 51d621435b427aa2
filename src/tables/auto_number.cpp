#include "tables/auto_number.h"

#include <fcntl.h>
#include <unistd.h>

#include "tables/dbf_format.h"
#include "tables/table_io.h"
#include "base/file_utils.h"

std::string CounterFileName(const std::string& tableName) {
  if (tableName.empty()) return "C";
  return tableName.substr(0, tableName.size() - 1) + "C";
}

int32_t NextAutoNumber(const std::string& tableName, int32_t limit) {
  const std::string name = CounterFileName(tableName);
  const bool existed = FileExists(name);
  const std::string path = existed ? ResolveName(name) : name;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) ThrowOsError();
  int32_t number = 1;
  try {
    if (existed) {
      uint8_t bytes[4] = {0, 0, 0, 0};
      ReadAt(fd, bytes, sizeof bytes, 0);
      int64_t next = static_cast<int64_t>(static_cast<int32_t>(dbf::DecodeFixed32(bytes))) + 1;
      number = next > limit ? 1 : static_cast<int32_t>(next);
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
