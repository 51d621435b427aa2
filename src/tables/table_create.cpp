/*
 * Builds the bytes of an empty dBASE table and writes them to disk through a temporary file that
 * is then renamed into place. NewTableBytes fills in the header and one descriptor per field.
 * WriteNewTable dates the header today and does every disk step through DiskSteps, so a failure
 * before the rename leaves any old table as it was.
 */
#include "tables/table_create.h"

#include <unistd.h>

#include <cerrno>

#include "tables/conversions.h"
#include "tables/dbf_format.h"
#include "tables/table_rewrite.h"
#include "base/file_utils.h"

std::string NewTableBytes(const std::vector<FieldDefinition>& fields, const std::string& headerDate) {
  const size_t count = fields.size();
  // Two fields give 32 + 64 + 1 = 97 bytes, the terminator included.
  const size_t headerLength = dbf::kHeaderSize + dbf::kDescriptorSize * count + 1;
  std::string bytes(headerLength, '\0');
  auto* h = reinterpret_cast<uint8_t*>(bytes.data());

  h[dbf::kVersion] = dbf::kVersionPlain;
  // Bytes not set here, the record count among them, stay zero; a date shorter than three bytes
  // leaves the rest zero too.
  for (size_t i = 0; i < 3 && i < headerDate.size(); ++i)
    h[dbf::kUpdateYear + i] = static_cast<uint8_t>(headerDate[i]);
  unsigned recordLength = 1;
  for (const FieldDefinition& f : fields) recordLength += f.length;
  dbf::EncodeFixed16(h + dbf::kHeaderLength, static_cast<uint16_t>(headerLength));
  dbf::EncodeFixed16(h + dbf::kRecordLength, static_cast<uint16_t>(recordLength));

  for (size_t k = 0; k < count; ++k) {
    uint8_t* d = h + dbf::kHeaderSize + dbf::kDescriptorSize * k;
    const std::string& name = fields[k].name;
    // At most kFieldNameSize - 1 bytes are copied, so the name always ends in a NUL; longer names
    // are cut.
    for (size_t i = 0; i < name.size() && i < dbf::kFieldNameSize - 1; ++i)
      d[dbf::kFieldName + i] = static_cast<uint8_t>(name[i]);
    d[dbf::kFieldType] = static_cast<uint8_t>(fields[k].type);
    d[dbf::kFieldLength] = fields[k].length;
    d[dbf::kFieldDecimals] = fields[k].decimals;
    for (size_t i = dbf::kFieldReserved; i < dbf::kDescriptorSize; ++i) d[i] = ' ';
  }
  h[headerLength - 1] = dbf::kTerminator;
  return bytes;
}

void WriteNewTable(const std::string& name, const std::vector<FieldDefinition>& fields,
                   DiskSteps& disk) {
  const std::string bytes = NewTableBytes(fields, ConvertDate("", DateMode::kTodayToHeader));
  const std::string temporary = SiblingName(name, ".CR$");
  // The existing file's actual name is looked up before the rename, because afterwards `name`
  // finds the new table.
  const std::string replaced = FileExists(name) ? ResolveName(name) : std::string();

  // Clears a temporary left by an earlier interrupted run.
  disk.Remove(temporary);
  const int fd = disk.Create(temporary);
  try {
    disk.WriteAt(fd, bytes.data(), bytes.size(), 0);
    disk.Sync(fd);
    disk.Close(fd);
  } catch (...) {
    // The rename has not happened yet, so the old table is still whole under its own name.
    DiscardCopy(fd, temporary);
    throw;
  }
  disk.Rename(temporary, name);
  // The old table under another letter case is not the new one's name.
  if (!replaced.empty() && replaced != name) disk.RemoveExactly(replaced);
  // Makes the rename and the removal lasting in the directory.
  disk.SyncDirectory();
}
