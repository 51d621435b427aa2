// The in-memory picture of the one open dBASE III table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/code_page.h"

// The 32-byte file header as stored.
struct TableHeader {
  std::array<uint8_t, 32> bytes{};
};

// One entry of the field table. Entry 0 is the deletion flag.
struct FieldInfo {
  std::string name;  // the 11 stored bytes, NUL padding kept
  char type = ' ';
  uint8_t length = 0;
  uint8_t decimals = 0;
  std::string value;  // the field's text in the current record (display form)
  // The field's bytes as last read from the file (empty after a clear). A
  // value still equal to their display form is written back as these very
  // bytes, so a rewrite never changes what the user did not touch (a date
  // keeps its century, a number its stored spelling).
  std::string stored;
};

struct CurrentTable {
  std::string fileName;  // as handed to OpenTable; empty: no table open
  int fileNumber = -1;   // open file descriptor
  TableHeader header;
  int32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  int16_t fieldCount = 0;
  std::vector<FieldInfo> fields;     // 0..fieldCount
  std::vector<uint16_t> fieldOffsets;  // 0..fieldCount
  int32_t currentRecord = 0;
  bool plusTerminator = false;
  int64_t scanPosition = 0;
  bool holdsLock = false;  // this call made the lock file (never remove another node's)
  bool readOnly = false;   // the file could only be opened for reading
  // The character set of the table's C fields, as declared by a ".CPG" file
  // beside it or the header's language-driver byte; CP437 when none is.
  CodePage codePage = CodePage::kCp437;
  // The file as last seen (table_watch.h): which file the name named, so a
  // file put in its place by another program is noticed.
  uint64_t fileDevice = 0;
  uint64_t fileInode = 0;

  bool InUse() const { return !fileName.empty(); }
};
