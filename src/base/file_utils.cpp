/*
 * Turns errno values into the program's error numbers, thrown as RunTimeError, and finds files
 * whose names differ only in letter case. ResolveName rebuilds a path component by component from
 * directory listings, and FileExists and DeleteIfExists look the name up through it.
 */
#include "base/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/text_utils.h"

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT: return ErrorNumber::kFileNotFound;
    case ENOTDIR: return ErrorNumber::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorNumber::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorNumber::kDiskFull;
    case EEXIST: return ErrorNumber::kFileExists;
    case EMFILE:
    case ENFILE: return ErrorNumber::kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL: return ErrorNumber::kBadFileName;
    case EXDEV: return ErrorNumber::kRenameAcrossDisks;
    // Any errno not listed is reported as a device I/O error.
    default: return ErrorNumber::kDeviceIo;
  }
}

void ThrowOsError() { throw RunTimeError{ErrorNumberFromErrno(errno)}; }

void ThrowPathError() {
  // Callers use this for creating a file or changing directory, where ENOENT can only mean a
  // missing directory on the way.
  if (errno == ENOENT) throw RunTimeError{ErrorNumber::kPathNotFound};
  ThrowOsError();
}

namespace {

bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

// The entry of `dir` whose name equals `part` ignoring case; empty if none.
std::string FindInDirectory(const std::string& dir, const std::string& part) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::vector<std::string> matches;
  const std::string wanted = UpperCase(part);
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    // An exact match returns at once; names matching only without regard to case are collected.
    if (entry == part) {
      closedir(d);
      return entry;
    }
    if (UpperCase(entry) == wanted) matches.push_back(entry);
  }
  closedir(d);
  if (matches.empty()) return {};
  // Of several such names, the least in byte order wins, so the choice does not depend on
  // readdir's order: for "Data.dbf", "DATA.DBF" beats "data.dbf".
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ResolveName(const std::string& name) {
  if (name.empty()) return name;
  std::string resolved;
  size_t pos = 0;
  if (name[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  // The "<=" makes the part after the last slash count too; empty parts from doubled or trailing
  // slashes are skipped.
  while (pos <= name.size()) {
    size_t slash = name.find('/', pos);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(pos, slash - pos);
    if (!part.empty()) {
      std::string dir = resolved;
      std::string found;
      // "." and ".." are kept as written, and so is a part that matches nothing, so the parts
      // after it keep their own spelling.
      if (part != "." && part != "..") found = FindInDirectory(dir, part);
      std::string piece = found.empty() ? part : found;
      if (!resolved.empty() && resolved.back() != '/') resolved += '/';
      resolved += piece;
    }
    pos = slash + 1;
  }
  return resolved;
}

bool FileExists(const std::string& name) {
  // These names are refused before the disk is touched.
  if (name.empty() || name.size() > 64 || HasWildcard(name)) return false;
  struct stat st {};
  if (stat(ResolveName(name).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode);
}

bool CreateExclusive(const std::string& name) {
  // Another node may hold the file under another letter case.
  if (FileExists(name)) return false;
  // O_EXCL makes creating the file atomic; EEXIST means another process made it after the check
  // above, so the call reports false instead of throwing.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    ThrowOsError();
  }
  close(fd);
  return true;
}

void DeleteIfExists(const std::string& name) {
  if (!FileExists(name)) return;
  unlink(ResolveName(name).c_str());
}
