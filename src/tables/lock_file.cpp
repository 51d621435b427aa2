#include "tables/lock_file.h"

#include "base/file_utils.h"

std::string LockFileName(const std::string& tableName) {
  std::string base = tableName.size() >= 3 ? tableName.substr(0, tableName.size() - 3) : "";
  return base + "BSY";
}

LockStatus TestAndLock(const std::string& name, bool takeLock) {
  if (name.find(' ') != std::string::npos || name.find('/') != std::string::npos ||
      !FileExists(name))
    return LockStatus::kUnavailable;
  const std::string lock = LockFileName(name);
  if (!takeLock) return FileExists(lock) ? LockStatus::kBusy : LockStatus::kFree;
  return CreateExclusive(lock) ? LockStatus::kFree : LockStatus::kBusy;
}

void ReleaseLock(const std::string& tableName) { DeleteIfExists(LockFileName(tableName)); }
