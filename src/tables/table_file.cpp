#include "tables/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tables/dbf_format.h"
#include "tables/lock_file.h"
#include "tables/table_io.h"
#include "tables/table_watch.h"
#include "base/file_utils.h"

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The 11 name bytes up to the first NUL, NUL padded: what other tools show
// as the name, without the garbage some writers leave after the NUL.
std::string FieldName(const uint8_t* descriptor) {
  std::string name(dbf::kFieldNameSize, '\0');
  for (size_t i = 0; i < dbf::kFieldNameSize && descriptor[dbf::kFieldName + i] != 0; ++i)
    name[i] = static_cast<char>(descriptor[dbf::kFieldName + i]);
  return name;
}

int OpenReadWrite(const std::string& name, bool& readOnly) {
  const std::string path = ResolveName(name);
  readOnly = false;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  // A table that cannot be written (no permission, a read-only file
  // system, an immutable file) can still be looked at.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    readOnly = fd >= 0;
  }
  if (fd < 0) ThrowOsError();
  return fd;
}

// A ".CPG" file beside the table names its code page (GDAL's way); else
// the header's language-driver byte; else CP437.
CodePage DeclaredCodePage(const std::string& name, const TableHeader& header) {
  const std::string cpg = name.substr(0, name.size() - 4) + ".CPG";
  if (FileExists(cpg)) {
    char text[64] = {};
    const int fd = open(ResolveName(cpg).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      const ssize_t got = read(fd, text, sizeof text - 1);
      close(fd);
      if (got > 0) {
        if (auto page = CodePageFromCpgText(std::string_view(text, static_cast<size_t>(got)))) return *page;
      }
    }
  }
  return CodePageFromDriverByte(header.bytes[29]).value_or(CodePage::kCp437);
}

}  // namespace

bool ReadStructure(CurrentTable& table, const std::string& name, int fd) {
  table.fileName.clear();
  table.fileNumber = fd;
  table.fields.assign(1, FieldInfo{});
  table.fieldOffsets.assign(1, 0);
  table.fieldCount = 0;
  table.recordCount = 0;
  table.currentRecord = 0;
  table.plusTerminator = false;

  const int64_t fileSize = FileSize(fd);
  if (fileSize < static_cast<int64_t>(dbf::kHeaderSize)) return false;
  ReadExactly(fd, table.header.bytes.data(), dbf::kHeaderSize, 0);
  const uint8_t* h = table.header.bytes.data();
  if (h[dbf::kVersion] != dbf::kVersionPlain && h[dbf::kVersion] != dbf::kVersionWithMemo) return false;
  const uint32_t headerLength = dbf::DecodeFixed16(h + dbf::kHeaderLength);
  const uint32_t recordLength = dbf::DecodeFixed16(h + dbf::kRecordLength);
  if (headerLength > static_cast<uint32_t>(dbf::kMaxHeaderLength) || recordLength == 0) return false;

  // Descriptors up to the terminator: each must end before the header's
  // last byte and lie wholly inside the file.
  std::vector<FieldInfo> fields(1);
  std::vector<uint16_t> offsets(1, 0);
  uint32_t sum = 1;
  for (int64_t pos = dbf::kHeaderSize; pos + 32 <= static_cast<int64_t>(headerLength) - 1; pos += 32) {
    if (pos + 32 > fileSize) return false;  // truncated descriptor
    uint8_t d[dbf::kDescriptorSize];
    ReadExactly(fd, d, sizeof d, pos);
    if (d[0] == dbf::kTerminator) break;
    if (static_cast<int>(fields.size()) > dbf::kMaxFields) return false;
    FieldInfo f;
    f.name = FieldName(d);
    f.type = static_cast<char>(d[dbf::kFieldType]);
    f.length = d[dbf::kFieldLength];
    f.decimals = d[dbf::kFieldDecimals];
    f.value.assign(f.length, ' ');
    offsets.push_back(static_cast<uint16_t>(sum - 1));
    sum += f.length;
    fields.push_back(std::move(f));
  }
  if (fields.size() < 2 || sum != recordLength) return false;

  fields[0].value.assign(1, ' ');
  table.fields = std::move(fields);
  table.fieldOffsets = std::move(offsets);
  table.fieldCount = static_cast<int16_t>(table.fields.size() - 1);
  table.headerLength = static_cast<uint16_t>(headerLength);
  table.recordLength = static_cast<uint16_t>(recordLength);
  table.scanPosition = headerLength;

  // The header's count, but never more records than the file holds whole.
  int64_t held = fileSize > headerLength ? (fileSize - headerLength) / recordLength : 0;
  int64_t count = dbf::DecodeFixed32(h + dbf::kRecordCount);
  if (count > held) count = held;
  if (count > INT32_MAX) count = INT32_MAX;
  table.recordCount = static_cast<int32_t>(count);

  if (headerLength >= 1 && headerLength <= fileSize) {
    uint8_t last = 0;
    ReadExactly(fd, &last, 1, headerLength - 1);
    table.plusTerminator = last == dbf::kTerminator;
  }
  table.fileName = name;
  return true;
}

OpenResult OpenTable(CurrentTable& table, std::string& name, bool takeLock) {
  if (name.find_first_of("\\:/") != std::string::npos)
    return {OpenStatus::kInvalidName, "Invalid description"};
  bool forceReadOnly = false;
  switch (TestAndLock(name, takeLock)) {
    case LockStatus::kUnavailable:
      return {OpenStatus::kUnavailable, "File is unavailable"};
    case LockStatus::kBusy: {
      OpenResult busy{OpenStatus::kBusy, " " + name + " [busy]"};
      name.clear();
      return busy;
    }
    case LockStatus::kFree:
      break;
    case LockStatus::kFreeNoLock:
      // Without its lock file the table is not this node's alone: it is
      // looked at, never changed.
      takeLock = false;
      forceReadOnly = true;
      break;
  }
  const std::string typedName = name;
  auto refuse = [&](OpenStatus status, std::string message) {
    if (takeLock) ReleaseLock(typedName);
    return OpenResult{status, std::move(message)};
  };
  if (!EndsWith(name, ".DBF") && name.find('.') == std::string::npos) name += ".DBF";
  if (!EndsWith(name, ".DBF")) return refuse(OpenStatus::kNotDbase, "This is not a dBASE3 format file");
  if (!FileExists(name)) return refuse(OpenStatus::kNotFound, name + " not found");

  CloseTable(table);
  int fd = -1;
  bool accepted = false;
  bool readOnly = false;
  try {
    fd = OpenReadWrite(name, readOnly);
    accepted = ReadStructure(table, name, fd);
  } catch (const RunTimeError&) {
    // The run ends through the error path; this call's lock goes with it.
    if (fd >= 0) close(fd);
    table.fileNumber = -1;
    table.fileName.clear();
    if (takeLock) ReleaseLock(typedName);
    throw;
  }
  if (!accepted) {
    close(fd);
    table.fileNumber = -1;
    table.fileName.clear();
    return refuse(OpenStatus::kNotDbase, "This is not a dBASE3 format file");
  }
  table.holdsLock = takeLock;
  table.readOnly = readOnly || forceReadOnly;
  table.codePage = DeclaredCodePage(name, table.header);
  NoteFileIdentity(table);
  if (takeLock && typedName != name) {
    // A name typed without its extension was locked as typed; the lock
    // belongs to the table's real name.
    ReleaseLock(typedName);
    if (!CreateExclusive(LockFileName(name))) {
      table.holdsLock = false;
      CloseTable(table);
      OpenResult busy{OpenStatus::kBusy, " " + name + " [busy]"};
      name.clear();
      return busy;
    }
  }
  return {};
}

void CloseTable(CurrentTable& table) {
  if (!table.InUse()) return;
  if (table.holdsLock) ReleaseLock(table.fileName);
  table.holdsLock = false;
  table.readOnly = false;
  table.codePage = CodePage::kCp437;
  if (table.fileNumber >= 0) close(table.fileNumber);
  table.fileNumber = -1;
  table.fileName.clear();
}
