// libFuzzer target: any bytes as a table file. The structure reader must
// refuse or accept without reading outside the file; an accepted table's
// records are read, searched and rewritten in place.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tables/field_scan.h"
#include "tables/record_io.h"
#include "tables/table_file.h"
#include "tables/table_io.h"
#include "tables/table_watch.h"
#include "tables/text_scan.h"
#include "base/file_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("table", 0);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  CurrentTable table;
  try {
    // The name the write checks look the file up by is the file itself.
    if (ReadStructure(table, "/proc/self/fd/" + std::to_string(fd), fd)) {
      NoteFileIdentity(table);
      const int32_t last = table.recordCount < 64 ? table.recordCount : 64;
      for (int32_t r = 1; r <= last; ++r) {
        table.currentRecord = r;
        ReadRecord(table);
        for (int k = 0; k <= table.fieldCount + 1; ++k) ReadStoredField(table, r, k);
      }
      const std::string text = size > 40 ? std::string(reinterpret_cast<const char*>(data) + 33, 3) : "A";
      FindTextInFile(fd, table.headerLength, RecordOffset(table, int64_t{table.recordCount} + 1), text);
      int32_t visited = 0;
      ScanField(table, table.fieldCount, 1, [&](std::string_view) { return ++visited < 1000; });
      if (last > 0) {
        table.currentRecord = last;
        ReadRecord(table);
        WriteRecord(table);
        AppendRecord(table);
      }
    }
  } catch (const RunTimeError&) {
    // Reported errors are allowed; crashes and wild reads are not.
  } catch (const TableChangedElsewhere&) {
    // So is a count the file does not bear out when it is written.
  }
  close(fd);
  return 0;
}
