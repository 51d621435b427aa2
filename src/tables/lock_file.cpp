/*
 * Derives a table's lock-file name and tests, takes or releases that lock; taking it is one
 * exclusive file creation, and a permission failure gives kFreeNoLock.
 */
#include "tables/lock_file.h"

#include "base/file_utils.h"

std::string LockFileName(const std::string& tableName) {
  // PEOPLE.DBF gives PEOPLE.BSY; a name shorter than three characters gives just "BSY".
  std::string base = tableName.size() >= 3 ? tableName.substr(0, tableName.size() - 3) : "";
  return base + "BSY";
}

LockStatus TestAndLock(const std::string& name, bool takeLock) {
  if (name.find(' ') != std::string::npos || name.find('/') != std::string::npos ||
      !FileExists(name))
    return LockStatus::kUnavailable;
  const std::string lock = LockFileName(name);
  if (!takeLock) return FileExists(lock) ? LockStatus::kBusy : LockStatus::kFree;
  try {
    return CreateExclusive(lock) ? LockStatus::kFree : LockStatus::kBusy;
  } catch (const RunTimeError& e) {
    if (e.number != ErrorNumber::kPermissionDenied) throw;
    return LockStatus::kFreeNoLock;
  }
}

void ReleaseLock(const std::string& tableName) { DeleteIfExists(LockFileName(tableName)); }
