/*
 * Tests OpenTable, ReadStructure through it, and CloseTable against table files written by
 * WriteFile beside the fixture's TempDir. They check the fields and numbers a good table yields,
 * the status and exact message of each refusal, the lock file a call leaves or removes, and
 * damaged or unusual headers. The fixture closes whatever table a test left open, so every test
 * starts with no table in use.
 */
#include "tables/table_file.h"

#include <gtest/gtest.h>

#include "tables/dbf_test_util.h"
#include "tables/lock_file.h"
#include "base/file_utils.h"

namespace {

using testutil::FieldSpec;
using testutil::MakeDbf;
using testutil::WriteFile;

// Two character fields: each record is 1 deletion byte + 10 + 8 = 19 bytes, and the header is 32 +
// 2 × 32 descriptors + 1 terminator = 97 bytes.
const std::vector<FieldSpec> kPhoneFields = {{"NAME", 'C', 10}, {"PHONE", 'C', 8}};

std::string PhoneTable() {
  // The first byte of each record is its deletion flag: Ann is live, Bob is marked deleted, and
  // both still count in recordCount.
  return MakeDbf(kPhoneFields, {" Ann       555-1234", "*Bob       555-9876"});
}

class TableFileTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  CurrentTable table;
  // Closing here releases any lock a test took, so no lock file of one test is seen by the next.
  void TearDown() override { CloseTable(table); }
};

TEST_F(TableFileTest, OpensAStandardTable) {
  WriteFile("PHONE.DBF", PhoneTable());
  std::string name = "PHONE.DBF";
  OpenResult r = OpenTable(table, name, true);
  ASSERT_TRUE(r.Opened()) << r.message;
  EXPECT_EQ(table.fileName, "PHONE.DBF");
  EXPECT_EQ(table.fieldCount, 2);
  EXPECT_EQ(table.recordCount, 2);
  EXPECT_EQ(table.headerLength, 97);
  EXPECT_EQ(table.recordLength, 19);
  // Fields are numbered from 1; a name keeps all 11 bytes of its descriptor slot, NUL padded.
  EXPECT_EQ(table.fields[1].name, std::string("NAME\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(table.fields[2].type, 'C');
  // Offsets count from the first field byte, past the deletion flag: NAME at 0, PHONE at 10.
  EXPECT_EQ(table.fieldOffsets[1], 0);
  EXPECT_EQ(table.fieldOffsets[2], 10);
  EXPECT_EQ(table.currentRecord, 0);
  // Before any record is read, the scan position is the first record, right after the 97-byte
  // header.
  EXPECT_EQ(table.scanPosition, 97);
  // True here because the header length is exactly the descriptors plus one terminator byte; the
  // padded header further down gives false.
  EXPECT_TRUE(table.plusTerminator);
  EXPECT_TRUE(FileExists("PHONE.BSY"));
  CloseTable(table);
  EXPECT_FALSE(FileExists("PHONE.BSY"));
  EXPECT_FALSE(table.InUse());
}

TEST_F(TableFileTest, FindsTheFileWhateverItsCase) {
  // Only a lower-case file exists, yet the upper-case name opens it.
  WriteFile("phone.dbf", PhoneTable());
  std::string name = "PHONE.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  EXPECT_EQ(table.recordCount, 2);
}

TEST_F(TableFileTest, RefusalsAndTheirMessages) {
  WriteFile("PHONE.DBF", PhoneTable());
  WriteFile("NOTES.TXT", "hello");
  WriteFile("PHONE", PhoneTable());
  struct Case {
    const char* name;
    OpenStatus status;
    const char* message;
  } cases[] = {
      {"NOTES.TXT", OpenStatus::kNotDbase, "This is not a dBASE3 format file"},
      {"MISSING.TXT", OpenStatus::kUnavailable, "File is unavailable"},
      {"MISSING", OpenStatus::kUnavailable, "File is unavailable"},
      {"PHONE DBF", OpenStatus::kUnavailable, "File is unavailable"},
      {"*.DBF", OpenStatus::kUnavailable, "File is unavailable"},
      {"PH?NE.DBF", OpenStatus::kUnavailable, "File is unavailable"},
      {"C:PHONE.DBF", OpenStatus::kInvalidName, "Invalid description"},
      {"..\\PHONE.DBF", OpenStatus::kInvalidName, "Invalid description"},
      {"../PHONE.DBF", OpenStatus::kInvalidName, "Invalid description"},
      {"/etc/passwd", OpenStatus::kInvalidName, "Invalid description"},
  };
  // Each name is tried with takeLock set: an existing file with a wrong extension gives kNotDbase;
  // a missing file, a blank or a wildcard gives kUnavailable; a drive colon, backslash or slash
  // gives kInvalidName even where the file exists.
  for (const auto& c : cases) {
    std::string name = c.name;
    OpenResult r = OpenTable(table, name, true);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    // No table was open before, so every refusal must leave none open.
    EXPECT_FALSE(table.InUse()) << c.name;
  }
  // No lock file was left behind by any refusal.
  EXPECT_FALSE(FileExists("NOTES.BSY"));
  EXPECT_FALSE(FileExists("PHONE.BSY"));
  // A wildcard name must not become the name of a literal lock file.
  EXPECT_FALSE(FileExists("*.BSY"));
}

TEST_F(TableFileTest, NameWithoutExtensionGetsDbfAndItsLock) {
  // The bare file PHONE is not a table; the name gains .DBF first, so PHONE.DBF is the file
  // opened.
  WriteFile("PHONE", "not a table");
  WriteFile("PHONE.DBF", PhoneTable());
  std::string name = "PHONE";
  ASSERT_TRUE(OpenTable(table, name, true).Opened());
  EXPECT_EQ(name, "PHONE.DBF");
  EXPECT_TRUE(FileExists("PHONE.BSY"));
  // The lock is named from the completed name, not from the bare one.
  EXPECT_FALSE(FileExists("PHBSY"));
}

TEST_F(TableFileTest, MissingAfterExtensionIsNotFound) {
  // Unlike the MISSING case, a file of the bare name exists here, and the missing PHONE.DBF gives
  // kNotFound with the completed name in the message.
  WriteFile("PHONE", PhoneTable());
  std::string name = "PHONE";
  OpenResult r = OpenTable(table, name, true);
  EXPECT_EQ(r.status, OpenStatus::kNotFound);
  EXPECT_EQ(r.message, "PHONE.DBF not found");
  EXPECT_FALSE(FileExists("PHBSY"));
}

TEST_F(TableFileTest, BusyTableIsRefusedAndOldTableStaysOpen) {
  WriteFile("PHONE.DBF", PhoneTable());
  WriteFile("OTHER.DBF", PhoneTable());
  // An empty OTHER.BSY is enough to mark OTHER.DBF as held by another holder.
  WriteFile("OTHER.BSY", "");
  std::string name = "PHONE.DBF";
  ASSERT_TRUE(OpenTable(table, name, true).Opened());
  std::string other = "OTHER.DBF";
  OpenResult r = OpenTable(table, other, true);
  EXPECT_EQ(r.status, OpenStatus::kBusy);
  // The message has a leading blank; the name argument is emptied and PHONE.DBF stays the table in
  // use.
  EXPECT_EQ(r.message, " OTHER.DBF [busy]");
  EXPECT_EQ(other, "");
  EXPECT_EQ(table.fileName, "PHONE.DBF");
  EXPECT_TRUE(FileExists("OTHER.BSY"));  // another node's lock is never removed
  // Without taking a lock, a held lock still refuses.
  std::string again = "OTHER.DBF";
  EXPECT_EQ(OpenTable(table, again, false).status, OpenStatus::kBusy);
  // A second open of the table this call holds finds its own lock.
  std::string same = "PHONE.DBF";
  // Holding the lock oneself does not exempt the table: its own lock file refuses the second open.
  EXPECT_EQ(OpenTable(table, same, true).status, OpenStatus::kBusy);
}

TEST_F(TableFileTest, OpeningAnotherClosesTheFirstAndItsLock) {
  WriteFile("PHONE.DBF", PhoneTable());
  WriteFile("OTHER.DBF", PhoneTable());
  std::string a = "PHONE.DBF", b = "OTHER.DBF";
  ASSERT_TRUE(OpenTable(table, a, true).Opened());
  ASSERT_TRUE(OpenTable(table, b, true).Opened());
  // Opening OTHER.DBF closed PHONE.DBF first, which removed its lock file.
  EXPECT_FALSE(FileExists("PHONE.BSY"));
  EXPECT_TRUE(FileExists("OTHER.BSY"));
  EXPECT_EQ(table.fileName, "OTHER.DBF");
}

// Damages a good table in one way; every result must be a clean refusal or
// an open table whose numbers stay inside the file.
std::string Damaged(int which) {
  // Each case edits a copy in place: bytes 8–9 hold the header length (97) and 10–11 the record
  // length (19), so cases 5–7 disagree with the 1 + 10 + 8 the descriptors add up to, and case 10
  // is shorter than the 97 bytes they need.
  std::string t = PhoneTable();
  auto* h = reinterpret_cast<uint8_t*>(t.data());
  switch (which) {
    case 0: return "";                                         // empty file
    case 1: return t.substr(0, 32);                            // header only
    case 2: return t.substr(0, 50);                            // truncated descriptor
    case 3: h[0] = 0x30; return t;                             // Visual FoxPro
    case 4: h[0] = 0xF5; return t;                             // FoxPro with memo
    case 5: dbf::EncodeFixed16(h + 10, 25); return t;          // record length too long
    case 6: dbf::EncodeFixed16(h + 10, 5); return t;           // record length too short
    case 7: dbf::EncodeFixed16(h + 10, 0); return t;           // record length 0
    case 8: dbf::EncodeFixed16(h + 8, 0x8000); return t;       // header of 32768
    case 9: dbf::EncodeFixed16(h + 8, 0); return t;            // header length 0
    case 10: dbf::EncodeFixed16(h + 8, 40); return t;          // header shorter than its fields
    // Byte 32 starts the first descriptor; a terminator there leaves zero fields.
    case 11: t[32] = 0x0D; return t;                           // terminator where field 1 should be
  }
  return t;
}

TEST_F(TableFileTest, DamagedFilesAreRefused) {
  for (int which = 0; which <= 11; ++which) {
    // Every damage must end in the same refusal, with no table in use and no lock file for the
    // refused name.
    WriteFile("BAD.DBF", Damaged(which));
    std::string name = "BAD.DBF";
    OpenResult r = OpenTable(table, name, true);
    EXPECT_EQ(r.status, OpenStatus::kNotDbase) << which;
    EXPECT_EQ(r.message, "This is not a dBASE3 format file") << which;
    EXPECT_FALSE(table.InUse()) << which;
    EXPECT_FALSE(FileExists("BAD.BSY")) << which;
  }
}

TEST_F(TableFileTest, MoreThan128FieldsAreRefused) {
  std::vector<FieldSpec> many;
  // 129 one-byte character fields, one over the limit; dropping the last gives exactly 128, which
  // opens.
  for (int i = 0; i < 129; ++i) many.push_back({"F" + std::to_string(i), 'C', 1});
  WriteFile("WIDE.DBF", MakeDbf(many, {}));
  std::string name = "WIDE.DBF";
  EXPECT_EQ(OpenTable(table, name, false).status, OpenStatus::kNotDbase);
  many.pop_back();
  WriteFile("WIDE.DBF", MakeDbf(many, {}));
  name = "WIDE.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  EXPECT_EQ(table.fieldCount, 128);
}

TEST_F(TableFileTest, CountIsCutToTheRecordsTheFileHolds) {
  std::string t = PhoneTable();
  // Bytes 4–7 hold the record count, set here to the largest 32-bit value, and 7 stray bytes
  // follow the two records: (2 × 19 + 7) / 19 leaves 2 whole records, the count the table is
  // given.
  dbf::EncodeFixed32(reinterpret_cast<uint8_t*>(t.data()) + 4, 0xFFFFFFFF);
  WriteFile("LONG.DBF", t + "partial");
  std::string name = "LONG.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  EXPECT_EQ(table.recordCount, 2);
}

TEST_F(TableFileTest, HeaderVariantsOfOtherWriters) {
  // An extra NUL after the terminator: same fields, no terminator at the end.
  std::string t = PhoneTable();
  auto* h = reinterpret_cast<uint8_t*>(t.data());
  // Header length 98 with a NUL inserted at 97, after the terminator at 96: the fields still read
  // as two, but the header no longer ends at the terminator.
  dbf::EncodeFixed16(h + 8, 98);
  t.insert(97, 1, '\0');
  WriteFile("PAD.DBF", t);
  std::string name = "PAD.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  EXPECT_EQ(table.fieldCount, 2);
  EXPECT_FALSE(table.plusTerminator);
  // A memo table (0x83) opens; garbage after the NUL of a name is dropped.
  std::string memo = MakeDbf({{"NOTE", 'M', 10}, {"NAME", 'C', 4}}, {"         1Ann "}, 0x83);
  // Byte 38 lies in the first name slot after the NUL that ends NOTE at 36; the name still reads
  // as NOTE.
  memo[32 + 6] = 'X';
  WriteFile("MEMO.DBF", memo);
  name = "MEMO.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  EXPECT_EQ(table.fields[1].name, std::string("NOTE\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(table.fields[1].type, 'M');
  // A table of 0 records with the end-of-file byte.
  WriteFile("EMPTY.DBF", MakeDbf(kPhoneFields, {}) + "\x1a");
  name = "EMPTY.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  EXPECT_EQ(table.recordCount, 0);
}

}  // namespace
