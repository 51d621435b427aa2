/*
 * Tests PACK end to end by running MarkBlankRecords, WritePackedCopy and ReplaceAndReopen on
 * T.DBF, then checking the packed bytes, the backup, the reopened table and the progress reports.
 * Records are 1 + 6 + 3 = 10 bytes under a 97-byte header.
 */
#include "tables/table_pack.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tables/rewrite_test_util.h"
#include "base/file_utils.h"

namespace {

using testutil::MakeDbf;
using testutil::ReadFile;
using testutil::WriteFile;

// NAME C6, N N3: records of 10 bytes.
const std::vector<testutil::FieldSpec> kFields = {{"NAME", 'C', 6}, {"N", 'N', 3}};
const std::string kAnn = " Ann     1";
const std::string kBobDeleted = "*Bob     2";
const std::string kBlank = "          ";
const std::string kCyd = " Cyd     3";
const std::string kBlankDeleted = "*         ";
// A NUL among the field bytes is not a blank, so this record survives packing.
const std::string kNul = std::string(" ") + '\0' + "        ";

class PackTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  CurrentTable table;
  DiskSteps disk;

  void Open(const std::string& bytes) {
    WriteFile("T.DBF", bytes);
    ASSERT_EQ(testutil::Opened(table, "T.DBF"), "");
  }
  int64_t Pack() {
    MarkBlankRecords(table, disk, nullptr);
    int64_t kept = WritePackedCopy(table, "T.PK$", disk, nullptr);
    // The copy T.PK$ takes the table's place and the old file becomes T.BAK.
    EXPECT_TRUE(ReplaceAndReopen(table, "T.PK$", "T.BAK", disk));
    return kept;
  }
  void TearDown() override { CloseTable(table); }
};

TEST_F(PackTest, RemovesDeletedAndBlankRecordsAndKeepsTheOldAsBackup) {
  const std::string before = MakeDbf(kFields, {kAnn, kBobDeleted, kBlank, kCyd, kBlankDeleted, kNul},
                                     dbf::kVersionWithMemo);
  Open(before);
  // Set by hand so the test can see the reopened table keep the flag.
  table.holdsLock = true;
  // Of six records, Bob and the deleted blank are dropped, and the live blank is marked then
  // dropped, leaving Ann, Cyd and the NUL record.
  EXPECT_EQ(Pack(), 3);

  const std::string after = ReadFile("T.DBF");
  const size_t headerLength = 33 + 32 * 2;
  ASSERT_EQ(after.size(), headerLength + 3 * 10);
  EXPECT_EQ(after.substr(headerLength), kAnn + kCyd + kNul);
  EXPECT_EQ(after[0], '\x83');  // the version byte (and so the memo file) stays
  EXPECT_EQ(after.substr(1, 3), testutil::TodayHeaderBytes());
  EXPECT_EQ(dbf::DecodeFixed32(reinterpret_cast<const uint8_t*>(after.data()) + 4), 3u);
  // Beyond the date and the count, the header through the terminator is unchanged.
  EXPECT_EQ(after.substr(4 + 4, headerLength - 8), before.substr(8, headerLength - 8));

  // The backup is the table as it was, with its blank record marked.
  std::string marked = before;
  // The live blank is the third record: byte 97 + 2 × 10 is its deletion flag.
  marked[headerLength + 2 * 10] = '*';
  EXPECT_EQ(ReadFile("T.BAK"), marked);
  EXPECT_FALSE(std::filesystem::exists("T.PK$"));

  // The packed table is the table in use again, under its own name and lock.
  EXPECT_EQ(table.fileName, "T.DBF");
  EXPECT_EQ(table.recordCount, 3);
  EXPECT_TRUE(table.holdsLock);
  EXPECT_EQ(testutil::DbfreadRecords("T.DBF"), "NAME|N\n Ann|1\n Cyd|3\n |\n");
}

TEST_F(PackTest, NothingToRemoveRewritesTheSameRecords) {
  const std::string before = MakeDbf(kFields, {kAnn, kCyd});
  Open(before);
  EXPECT_EQ(Pack(), 2);
  const std::string after = ReadFile("T.DBF");
  // Only bytes 1–3, the update date, may differ.
  EXPECT_EQ(after.substr(4), before.substr(4));
  EXPECT_EQ(ReadFile("T.BAK"), before);
}

TEST_F(PackTest, AllDeletedOrNoRecordsEndsAfterTheTerminator) {
  for (const auto& records : {std::vector<std::string>{kBobDeleted, kBlank}, std::vector<std::string>{}}) {
    Open(MakeDbf(kFields, records));
    EXPECT_EQ(Pack(), 0);
    const std::string after = ReadFile("T.DBF");
    // With nothing kept, the file is just the 97-byte header ending in the 0x0D terminator.
    ASSERT_EQ(after.size(), 33u + 32 * 2);
    EXPECT_EQ(after.back(), '\x0d');
    EXPECT_EQ(table.recordCount, 0);
    // Closed so the next round's Open starts with no table in use.
    CloseTable(table);
  }
}

TEST_F(PackTest, EarlierBackupAndWorkFilesAreReplaced) {
  WriteFile("t.bak", "an older backup");
  WriteFile("T.PK$", "a half-written pack");
  const std::string before = MakeDbf(kFields, {kAnn, kBobDeleted});
  Open(before);
  EXPECT_EQ(Pack(), 1);
  // An older backup in another letter case is removed, not left beside the new T.BAK.
  EXPECT_FALSE(std::filesystem::exists("t.bak"));
  EXPECT_EQ(ReadFile("T.BAK"), before);
  EXPECT_FALSE(std::filesystem::exists("T.PK$"));
}

TEST_F(PackTest, TableOnDiskInOtherLetterCaseKeepsItsName) {
  const std::string before = MakeDbf(kFields, {kBobDeleted, kAnn});
  WriteFile("t.dbf", before);
  ASSERT_EQ(testutil::Opened(table, "T.DBF"), "");
  EXPECT_EQ(Pack(), 1);
  // The packed file takes the place of t.dbf under that name; no upper-case file appears.
  EXPECT_TRUE(std::filesystem::exists("t.dbf"));
  EXPECT_FALSE(std::filesystem::exists("T.DBF"));
  EXPECT_EQ(ReadFile("T.BAK"), before);
  EXPECT_EQ(table.recordCount, 1);
}

TEST_F(PackTest, BytesAfterTheTerminatorAreKept) {
  // A header one byte longer than usual, as some writers make it.
  std::string before = MakeDbf(kFields, {});
  before.push_back('\0');
  auto* h = reinterpret_cast<uint8_t*>(before.data());
  dbf::EncodeFixed16(h + 8, static_cast<uint16_t>(before.size()));
  before += kBobDeleted + kCyd;
  dbf::EncodeFixed32(reinterpret_cast<uint8_t*>(before.data()) + 4, 2);
  Open(before);
  EXPECT_EQ(Pack(), 1);
  const std::string after = ReadFile("T.DBF");
  // Bytes 32–97 cover both descriptors, the terminator at 96 and the extra byte at 97; only Cyd
  // follows at 98.
  EXPECT_EQ(after.substr(32, 66), before.substr(32, 66));
  EXPECT_EQ(after.substr(98), kCyd);
}

TEST_F(PackTest, NewFileNotATableLeavesNoTableOpen) {
  const std::string before = MakeDbf(kFields, {kAnn});
  Open(before);
  WriteFile("T.PK$", "not a table");
  // The text file is renamed into T.DBF's place before ReadStructure refuses it, so the call
  // returns false with no table open and the old table kept only in T.BAK.
  EXPECT_FALSE(ReplaceAndReopen(table, "T.PK$", "T.BAK", disk));
  EXPECT_FALSE(table.InUse());
  EXPECT_EQ(table.fileNumber, -1);
  EXPECT_EQ(ReadFile("T.BAK"), before);
}

TEST_F(PackTest, ProgressCountsEveryRecordOfBothPasses) {
  Open(MakeDbf(kFields, {kAnn, kBlank, kCyd}));
  // 10 / 10 gives one record per block, so each pass reports 1, 2, 3.
  disk.blockBytes = 10;  // one record per block
  std::vector<int64_t> seen;
  auto note = [&](int64_t r) { seen.push_back(r); };
  MarkBlankRecords(table, disk, note);
  WritePackedCopy(table, "T.PK$", disk, note);
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 1, 2, 3}));
  // No ReplaceAndReopen here, so the copy is removed by hand.
  unlink("T.PK$");
}

TEST_F(PackTest, ProgressIsToldOncePerBlockUpToTheLastRecord) {
  Open(MakeDbf(kFields, {kAnn, kBlank, kCyd}));
  // Two records per block: blocks hold records 1–2 and 3, and each reports its last record.
  disk.blockBytes = 20;  // two records per block
  std::vector<int64_t> seen;
  auto note = [&](int64_t r) { seen.push_back(r); };
  EXPECT_EQ(MarkBlankRecords(table, disk, note), 1);
  EXPECT_EQ(WritePackedCopy(table, "T.PK$", disk, note), 2);
  EXPECT_EQ(seen, (std::vector<int64_t>{2, 3, 2, 3}));
  unlink("T.PK$");
}

}  // namespace
