// Lock files: an empty marker beside a table tells every node that the
// table is in use. The name is the table's with its last three characters
// replaced by "BSY".
#pragma once

#include <string>

std::string LockFileName(const std::string& tableName);

enum class LockStatus {
  kFree,         // free (and locked by this call when asked to take it)
  kFreeNoLock,   // free, but no lock file can be made beside it (a read-only
                 // directory or file system): the table may only be read
  kUnavailable,  // a blank in the name, or no such file
  kBusy,         // another holder's lock file exists
};

// Tests a table's name and, with `takeLock`, takes its lock in one atomic
// step. Shows nothing: the caller turns the status into its message.
LockStatus TestAndLock(const std::string& name, bool takeLock);

// Deletes the table's lock file when one exists.
void ReleaseLock(const std::string& tableName);
