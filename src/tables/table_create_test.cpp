/*
 * Checks CREATE's bytes and how they are written. The header and descriptor layout from
 * NewTableBytes must match byte for byte, and a written table must open with its fields and no
 * records and be read by dbfread and dbfdump. A new table must also replace one in another letter
 * case along with a leftover temporary, and a failed disk step must leave the old table.
 */
#include "tables/table_create.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tables/rewrite_test_util.h"
#include "base/file_utils.h"

namespace {

using testutil::ReadFile;

const std::vector<FieldDefinition> kNameAndAmount = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}};

TEST(NewTable, HeaderAndDescriptorBytes) {
  // The three date bytes pass into header bytes 1..3 unchanged.
  const std::string bytes = NewTableBytes(kNameAndAmount, std::string("\x1a\x0c\x0b", 3));
  // 33 + 32 x 2 = 97.
  ASSERT_EQ(bytes.size(), 97u);  // the header length; no records, no end-of-file byte
  const auto* h = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(h[0], 0x03);
  EXPECT_EQ(h[1], 26);
  EXPECT_EQ(h[2], 12);
  EXPECT_EQ(h[3], 11);
  EXPECT_EQ(dbf::DecodeFixed32(h + 4), 0u);
  EXPECT_EQ(dbf::DecodeFixed16(h + 8), 97);
  // Record length 1 + 10 + 8 = 19.
  EXPECT_EQ(dbf::DecodeFixed16(h + 10), 19);
  EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));

  // The name NUL-padded to 11 bytes, the type, four zero bytes, length 10 (0x0a), decimals 0, then
  // 14 blanks.
  EXPECT_EQ(bytes.substr(32, 32), std::string("NAME\0\0\0\0\0\0\0C\0\0\0\0\x0a\0", 18) + std::string(14, ' '));
  EXPECT_EQ(bytes.substr(64, 32), std::string("AMOUNT\0\0\0\0\0N\0\0\0\0\x08\x02", 18) + std::string(14, ' '));
  EXPECT_EQ(bytes[96], '\x0d');
}

TEST(NewTable, WrittenFileOpensWithItsFieldsAndNoRecords) {
  testutil::TempDir dir;
  DiskSteps disk;
  WriteNewTable("T.DBF", {{"NAME", 'C', 10, 0}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"N", 'N', 5, 3}},
                disk);
  const std::string bytes = ReadFile("T.DBF");
  // 33 + 32 x 4 = 161 bytes: the header alone.
  ASSERT_EQ(bytes.size(), 33u + 32 * 4);
  EXPECT_EQ(bytes.substr(1, 3), testutil::TodayHeaderBytes());
  EXPECT_FALSE(std::filesystem::exists("T.CR$"));

  CurrentTable table;
  ASSERT_EQ(testutil::Opened(table, "T.DBF"), "");
  EXPECT_EQ(table.fieldCount, 4);
  EXPECT_EQ(table.recordCount, 0);
  EXPECT_EQ(table.recordLength, 1 + 10 + 8 + 1 + 5);
  // fields[0] is the flag, so fields[4] is N, with 3 decimals.
  EXPECT_EQ(table.fields[4].decimals, 3);
  // The header's last byte is the 0x0D terminator.
  EXPECT_TRUE(table.plusTerminator);
  CloseTable(table);
  EXPECT_EQ(testutil::DbfreadRecords("T.DBF"), "NAME|BORN|OK|N\n");
  // Non-empty output means dbfdump ran and exited with status 0.
  EXPECT_NE(testutil::RunCapture("dbfdump T.DBF"), "");
}

TEST(NewTable, ReplacesATableOfAnyLetterCase) {
  testutil::TempDir dir;
  testutil::WriteFile("t.dbf", "old contents");
  // WriteNewTable removes a stale temporary before it creates its own.
  testutil::WriteFile("T.CR$", "left over from an interrupted run");
  DiskSteps disk;
  WriteNewTable("T.DBF", kNameAndAmount, disk);
  EXPECT_FALSE(std::filesystem::exists("t.dbf"));
  EXPECT_FALSE(std::filesystem::exists("T.CR$"));
  EXPECT_EQ(ReadFile("T.DBF").size(), 97u);
}

TEST(NewTable, AFailedWriteLeavesTheOldTable) {
  testutil::TempDir dir;
  testutil::WriteFile("T.DBF", "old contents");
  DiskSteps disk;
  int steps = 0;
  disk.beforeStep = [&] {
    // Fails at the third disk step; the old file keeps its contents and no temporary remains.
    if (++steps == 3) throw RunTimeError{ErrorNumber::kDiskFull};
  };
  EXPECT_THROW(WriteNewTable("T.DBF", kNameAndAmount, disk), RunTimeError);
  EXPECT_EQ(ReadFile("T.DBF"), "old contents");
  EXPECT_FALSE(std::filesystem::exists("T.CR$"));
}

}  // namespace
