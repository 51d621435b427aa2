#include "tables/record_io.h"

#include <unistd.h>

#include <algorithm>

#include "tables/conversions.h"
#include "tables/dbf_format.h"
#include "tables/table_io.h"
#include "tables/table_watch.h"
#include "base/file_utils.h"

int64_t RecordOffset(const CurrentTable& table, int64_t record) {
  return static_cast<int64_t>(table.headerLength) + (record - 1) * table.recordLength;
}

void ReadRecord(CurrentTable& table) {
  if (!table.InUse() || table.currentRecord == 0) return;
  std::string bytes(table.recordLength, ' ');
  ReadAt(table.fileNumber, bytes.data(), bytes.size(), RecordOffset(table, table.currentRecord));
  table.fields[0].stored = bytes.substr(0, 1);
  table.fields[0].value = table.fields[0].stored;
  for (int k = 1; k <= table.fieldCount; ++k) {
    FieldInfo& f = table.fields[k];
    f.stored = bytes.substr(1 + table.fieldOffsets[k], f.length);
    f.value = DisplayForm(f, f.stored, table.codePage);
  }
}

namespace {

// The record as it goes to the file; empty when it does not fit the slot.
std::string BuildRecord(const CurrentTable& table) {
  std::string text;
  text.reserve(table.recordLength);
  for (int k = 0; k <= table.fieldCount; ++k) text += StoredForm(table, k);
  if (text.size() != table.recordLength) return {};
  return text;
}

// Keeps the stored bytes in step with what is now in the file.
void NoteWritten(CurrentTable& table, const std::string& text) {
  table.fields[0].stored = text.substr(0, 1);
  for (int k = 1; k <= table.fieldCount; ++k)
    table.fields[k].stored = text.substr(1 + table.fieldOffsets[k], table.fields[k].length);
}

void WriteHeader(CurrentTable& table) {
  const std::string today = ConvertDate("", DateMode::kTodayToHeader);
  for (int i = 0; i < 3; ++i)
    table.header.bytes[dbf::kUpdateYear + i] = static_cast<uint8_t>(today[i]);
  WriteAt(table.fileNumber, table.header.bytes.data(), dbf::kHeaderSize, 0);
}

}  // namespace

namespace {

bool IsPermissionError(const RunTimeError& e) { return e.number == ErrorNumber::kPermissionDenied; }

// The checks every write begins with; kWritten when the write may go on.
WriteStatus BeforeWrite(CurrentTable& table) {
  if (table.readOnly) return WriteStatus::kReadOnly;
  if (CheckTable(table) == TableCheck::kChanged) throw TableChangedElsewhere{};
  if (table.readOnly) return WriteStatus::kReadOnly;  // a followed file may be read-only
  return WriteStatus::kWritten;
}

}  // namespace

WriteStatus WriteRecord(CurrentTable& table) {
  if (!table.InUse() || table.currentRecord <= 0) return WriteStatus::kNoRecord;
  const std::string text = BuildRecord(table);
  if (text.empty()) return WriteStatus::kLengthMismatch;
  // Checked once to be sure which file to lock, and again under the lock.
  if (WriteStatus ready = BeforeWrite(table); ready != WriteStatus::kWritten) return ready;
  HeaderWriteLock lock(table);
  if (WriteStatus ready = BeforeWrite(table); ready != WriteStatus::kWritten) return ready;
  try {
    WriteAt(table.fileNumber, text.data(), text.size(), RecordOffset(table, table.currentRecord));
  } catch (const RunTimeError& e) {
    // A file system made read-only, or a permission taken away, while the
    // table was open: the table is read-only from now on.
    if (!IsPermissionError(e)) throw;
    table.readOnly = true;
    return WriteStatus::kReadOnly;
  }
  NoteWritten(table, text);
  if (dbf::DecodeFixed32(table.header.bytes.data() + dbf::kRecordCount) == 0)
    dbf::EncodeFixed32(table.header.bytes.data() + dbf::kRecordCount, 1);
  WriteHeader(table);
  return WriteStatus::kWritten;
}

WriteStatus AppendRecord(CurrentTable& table) {
  if (!table.InUse()) return WriteStatus::kNoRecord;
  const std::string text = BuildRecord(table);
  if (text.empty()) return WriteStatus::kLengthMismatch;
  // Checked once to be sure which file to lock, and again under the lock.
  if (WriteStatus ready = BeforeWrite(table); ready != WriteStatus::kWritten) return ready;
  HeaderWriteLock lock(table);
  if (WriteStatus ready = BeforeWrite(table); ready != WriteStatus::kWritten) return ready;
  const int32_t record = table.recordCount + 1;
  const int64_t offset = RecordOffset(table, record);
  const int64_t sizeBefore = FileSize(table.fileNumber);
  // What the new record covers of the file as it is (an end-of-file byte
  // that other programs write, or the bytes of a torn record), and the
  // header: put back as they were when the append fails.
  std::string covered;
  if (sizeBefore > offset) {
    covered.assign(static_cast<size_t>(std::min<int64_t>(sizeBefore - offset, text.size())), '\0');
    covered.resize(ReadAt(table.fileNumber, covered.data(), covered.size(), offset));
  }
  const TableHeader headerBefore = table.header;
  try {
    WriteAt(table.fileNumber, text.data(), text.size(), offset);
    dbf::EncodeFixed32(table.header.bytes.data() + dbf::kRecordCount, static_cast<uint32_t>(record));
    WriteHeader(table);
  } catch (const RunTimeError& e) {
    // The original error is the one to report; the repairs are quiet.
    table.header = headerBefore;
    if (ftruncate(table.fileNumber, sizeBefore) != 0) {
    }
    if (!covered.empty() && pwrite(table.fileNumber, covered.data(), covered.size(), offset) < 0) {
    }
    if (pwrite(table.fileNumber, headerBefore.bytes.data(), dbf::kHeaderSize, 0) < 0) {
    }
    if (IsPermissionError(e)) {
      table.readOnly = true;
      return WriteStatus::kReadOnly;
    }
    throw;
  }
  NoteWritten(table, text);
  table.currentRecord = record;
  table.recordCount = record;
  return WriteStatus::kWritten;
}

std::string ReadStoredBytes(const CurrentTable& table, int32_t record, int field) {
  if (!table.InUse() || table.fieldCount < 1) return {};
  if (field < 1 || field > table.fieldCount) field = table.fieldCount;
  const FieldInfo& f = table.fields[field];
  std::string bytes(f.length, ' ');
  ReadAt(table.fileNumber, bytes.data(), bytes.size(),
         RecordOffset(table, record) + 1 + table.fieldOffsets[field]);
  return bytes;
}

std::string ReadStoredField(const CurrentTable& table, int32_t record, int field) {
  if (!table.InUse() || table.fieldCount < 1) return {};
  if (field < 1 || field > table.fieldCount) field = table.fieldCount;
  std::string bytes = ReadStoredBytes(table, record, field);
  const FieldInfo& f = table.fields[field];
  if (f.type == 'D' && f.length == 8) return ConvertDate(bytes, DateMode::kStoredToDisplay);
  return bytes;
}
