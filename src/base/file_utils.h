// File services: the one place where the operating system's errors become
// the program's error numbers, and where DOS's case-insensitive names are
// found on a case-sensitive file system.
#pragma once

#include <cstdint>
#include <string>

// A failure the program does not handle where it happens. It travels to the
// run-time error path, which prints "Error #" and the number and ends the run.
struct RunTimeError {
  int number;
};

// Error numbers of the run-time error path.
namespace ErrorNumber {
constexpr int kDeviceIo = 57;
constexpr int kFileExists = 58;
constexpr int kFileNotFound = 53;
constexpr int kDiskFull = 61;
constexpr int kPastEnd = 62;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kPermissionDenied = 70;
constexpr int kRenameAcrossDisks = 74;
constexpr int kPathNotFound = 76;
constexpr int kOutOfMemory = 7;
constexpr int kInternalError = 51;
}  // namespace ErrorNumber

// The program's error number for an errno value.
int ErrorNumberFromErrno(int err);

// Throws RunTimeError for the current errno.
[[noreturn]] void ThrowOsError();
// The same for creating a file or changing directory, where a missing name
// can only be a missing directory on the way: "path not found".
[[noreturn]] void ThrowPathError();

// The path on disk that `name` names, matched component by component
// without regard to letter case. An exact match wins; otherwise the first
// entry (in name order) that matches ignoring case. When nothing matches,
// the name as given.
std::string ResolveName(const std::string& name);

// True when a plain file (not a directory) of that name exists, whatever
// the case of its letters on disk. Names with "*" or "?" name no file; an
// empty name or one longer than 64 characters gives false.
bool FileExists(const std::string& name);

// Creates an empty file, failing when one of that name exists in any letter
// case. Atomic with respect to other processes using this function on the
// same name. Returns true when this call made the file.
bool CreateExclusive(const std::string& name);

// Deletes the file (found whatever its case) when it exists. Silent otherwise.
void DeleteIfExists(const std::string& name);
