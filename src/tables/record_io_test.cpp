/*
 * Checks the record I/O of record_io.h on a small table: reading into display form, writing
 * untouched bytes back unchanged and changed values converted, the header date, the refusals that
 * leave the file as it was, appending over an end-of-file byte, and reading past the file's end;
 * then the auto-number counter and the record buffer helpers. Each fixture test writes T.DBF into
 * a fresh temporary directory, opens it without a lock, closes it in TearDown and checks results
 * against the raw file bytes.
 */
#include "tables/record_io.h"

#include <gtest/gtest.h>

#include "tables/auto_number.h"
#include "tables/conversions.h"
#include "tables/dbf_test_util.h"
#include "tables/record_buffer.h"
#include "tables/table_file.h"
#include "base/file_utils.h"

namespace {

using testutil::MakeDbf;
using testutil::ReadFile;
using testutil::WriteFile;

// NAME C10, BORN D8, AMOUNT N8.2, OK L1: record length 28.
const std::vector<testutil::FieldSpec> kFields = {
    {"NAME", 'C', 10}, {"BORN", 'D', 8}, {"AMOUNT", 'N', 8, 2}, {"OK", 'L', 1}};
// Flag blank, NAME, BORN stored as YYYYMMDD, AMOUNT as "  1.5   " (not right-aligned) and OK as
// "1", so a test can tell a value written back as stored from one that was reformatted.
const char* kAnn = " Ann       19610704  1.5   1";
// A deleted record with a blank date and the logical "?", both of which reading must leave as they
// are.
const std::string kBob = std::string("*") + "Bob       " + "        " + "  -12.00" + "?";

class RecordTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  CurrentTable table;
  void Open(const std::string& bytes) {
    WriteFile("T.DBF", bytes);
    std::string name = "T.DBF";
    ASSERT_TRUE(OpenTable(table, name, false).Opened());
  }
  void TearDown() override { CloseTable(table); }
  // The 28 bytes of record n straight from the file: record 1 starts at headerLength, record 3 at
  // headerLength + 56.
  std::string Record(int n) { return ReadFile("T.DBF").substr(table.headerLength + (n - 1) * 28, 28); }
};

TEST_F(RecordTest, ReadsIntoDisplayForm) {
  Open(MakeDbf(kFields, {kAnn, kBob}));
  table.currentRecord = 1;
  ReadRecord(table);
  // fields[0] is the deletion flag; fields[1..4] are NAME, BORN, AMOUNT and OK in kFields order.
  EXPECT_EQ(table.fields[0].value, " ");
  EXPECT_EQ(table.fields[1].value, "Ann       ");
  EXPECT_EQ(table.fields[2].value, "07/04/61");
  // AMOUNT is shown as stored, not reformatted.
  EXPECT_EQ(table.fields[3].value, "  1.5   ");
  // The stored "1" shows as "T".
  EXPECT_EQ(table.fields[4].value, "T");
  table.currentRecord = 2;
  ReadRecord(table);
  EXPECT_EQ(table.fields[0].value, "*");
  EXPECT_EQ(table.fields[2].value, "        ");
  EXPECT_EQ(table.fields[4].value, "?");
  // Only ReadStoredField converts the date; ReadStoredBytes gives the raw YYYYMMDD.
  EXPECT_EQ(ReadStoredField(table, 1, 2), "07/04/61");
  EXPECT_EQ(ReadStoredBytes(table, 1, 2), "19610704");
  EXPECT_EQ(ReadStoredBytes(table, 1, 99), "1");  // out of range: the last field
}

TEST_F(RecordTest, RewriteKeepsEveryUntouchedByte) {
  Open(MakeDbf(kFields, {kAnn}));
  table.currentRecord = 1;
  ReadRecord(table);
  // Only the flag changes; the display date "07/04/61" must not be converted back, or the year
  // could land in another century.
  ToggleDeletionMark(table);
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  EXPECT_EQ(Record(1), std::string("*") + (kAnn + 1));
  EXPECT_EQ(table.fields[2].value, "07/04/61");  // the buffer keeps its display form
  ToggleDeletionMark(table);
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  EXPECT_EQ(Record(1), kAnn);  // born 1961, not 2061; number and logical as stored
}

TEST_F(RecordTest, ChangedValuesAreConverted) {
  Open(MakeDbf(kFields, {kAnn}));
  table.currentRecord = 1;
  ReadRecord(table);
  // Three changed values: a date, a number with more decimals than AMOUNT's two, and a lower-case
  // logical.
  table.fields[2].value = "03/15/94";
  table.fields[3].value = "3.14159";
  table.fields[4].value = "n";
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  // The two-digit year in the century that places it near today.
  const std::string year = std::to_string(WindowYear(94, Today().year));
  // AMOUNT becomes "    3.14" in its 8 bytes, and "n" is stored as "F".
  EXPECT_EQ(Record(1), " Ann       " + year + "0315    3.14F");
  // Written again unchanged: the same bytes.
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  EXPECT_EQ(Record(1), " Ann       " + year + "0315    3.14F");
}

TEST_F(RecordTest, WriteUpdatesTheHeaderDateOnly) {
  Open(MakeDbf(kFields, {kAnn}));
  const std::string before = ReadFile("T.DBF");
  table.currentRecord = 1;
  ReadRecord(table);
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  const std::string after = ReadFile("T.DBF");
  const CalendarDate today = Today();
  // Header bytes 1..3 hold year minus 1900, month and day (2024 gives 124); byte 0 and everything
  // from byte 4 on, the record count included, stay as they were.
  EXPECT_EQ(static_cast<uint8_t>(after[1]), today.year - 1900);
  EXPECT_EQ(static_cast<uint8_t>(after[2]), today.month);
  EXPECT_EQ(static_cast<uint8_t>(after[3]), today.day);
  EXPECT_EQ(after.substr(4), before.substr(4));
}

TEST_F(RecordTest, NoCurrentRecordWritesNothing) {
  Open(MakeDbf(kFields, {kAnn}));
  const std::string before = ReadFile("T.DBF");
  // OpenTable leaves currentRecord at 0, so the write is refused.
  EXPECT_EQ(WriteRecord(table), WriteStatus::kNoRecord);
  EXPECT_EQ(ReadFile("T.DBF"), before);
}

TEST_F(RecordTest, BufferOfWrongWidthIsRefusedUnwritten) {
  Open(MakeDbf(kFields, {kAnn}));
  table.currentRecord = 1;
  ReadRecord(table);
  // 15 characters in a 10-byte field make the buffer 33 bytes instead of 28.
  table.fields[1].value = "Too long a name";
  const std::string before = ReadFile("T.DBF");
  EXPECT_EQ(WriteRecord(table), WriteStatus::kLengthMismatch);
  EXPECT_EQ(AppendRecord(table), WriteStatus::kLengthMismatch);
  EXPECT_EQ(ReadFile("T.DBF"), before);
  // The refused append does not count a record.
  EXPECT_EQ(table.recordCount, 1);
}

TEST_F(RecordTest, AppendToEmptyTableOverwritesEndOfFileByte) {
  // A table with no records and an end-of-file byte 0x1A right after the header.
  Open(MakeDbf(kFields, {}) + "\x1a");
  ClearRecordBuffer(table);
  table.fields[1].value = "Cy        ";
  table.fields[3].value = "7";
  table.fields[4].value = "y";
  ASSERT_EQ(AppendRecord(table), WriteStatus::kWritten);
  EXPECT_EQ(table.recordCount, 1);
  EXPECT_EQ(table.currentRecord, 1);
  const std::string file = ReadFile("T.DBF");
  // The new record takes the place of the 0x1A, and the file ends right after it: no end-of-file
  // byte follows.
  EXPECT_EQ(file.size(), table.headerLength + 28u);
  // ClearRecordBuffer left BORN blank; "7" becomes "    7.00" and "y" becomes "T".
  EXPECT_EQ(file.substr(table.headerLength), " Cy                    7.00T");
  // Header bytes 4..7 hold the record count, now 1.
  EXPECT_EQ(dbf::DecodeFixed32(reinterpret_cast<const uint8_t*>(file.data()) + 4), 1u);
  // Reopened, it reads back the same.
  CloseTable(table);
  std::string name = "T.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  EXPECT_EQ(table.recordCount, 1);
  table.currentRecord = 1;
  ReadRecord(table);
  EXPECT_EQ(table.fields[3].value, "    7.00");
}

TEST_F(RecordTest, RecordBeyondTheFileReadsBlank) {
  Open(MakeDbf(kFields, {kAnn}));
  // Record 5 of a one-record file lies wholly past the end.
  table.currentRecord = 5;
  ReadRecord(table);
  EXPECT_EQ(table.fields[1].value, "          ");
  EXPECT_EQ(ReadStoredBytes(table, 7, 1), "          ");
}

// The counter file takes the table's name with .DBC and holds the last number given as 4 bytes,
// low byte first; the next number counts up to the maximum given and then wraps to 1.
TEST(AutoNumber, CountsWrapsAndRestarts) {
  testutil::TempDir dir;
  EXPECT_EQ(CounterFileName("SALES.DBF"), "SALES.DBC");
  for (int i = 1; i <= 99; ++i) ASSERT_EQ(NextAutoNumber("SALES.DBF", 99), i);
  EXPECT_EQ(NextAutoNumber("SALES.DBF", 99), 1);
  EXPECT_EQ(ReadFile("SALES.DBC"), std::string("\x01\0\0\0", 4));
  DeleteIfExists("SALES.DBC");
  EXPECT_EQ(NextAutoNumber("SALES.DBF", 99), 1);
  WriteFile("SALES.DBC", std::string("\xff\xff\xff\x7f", 4));  // the largest number: wraps to 1
  EXPECT_EQ(NextAutoNumber("SALES.DBF", INT32_MAX), 1);
  WriteFile("SALES.DBC", "");  // an empty counter counts as 0
  EXPECT_EQ(NextAutoNumber("SALES.DBF", 99), 1);
}

// ClearRecordBuffer blanks the flag and each value to its field length and empties stored;
// ToggleDeletionMark turns "*" into " " and any other flag, even "x", into "*".
TEST(RecordBuffer, ClearAndToggle) {
  CurrentTable t;
  t.fields.resize(2);
  t.fields[1].length = 3;
  t.fields[1].stored = "abc";
  ClearRecordBuffer(t);
  EXPECT_EQ(t.fields[0].value, " ");
  EXPECT_EQ(t.fields[1].value, "   ");
  EXPECT_EQ(t.fields[1].stored, "");
  ToggleDeletionMark(t);
  EXPECT_EQ(t.fields[0].value, "*");
  ToggleDeletionMark(t);
  EXPECT_EQ(t.fields[0].value, " ");
  t.fields[0].value = "x";
  ToggleDeletionMark(t);
  EXPECT_EQ(t.fields[0].value, "*");
}

}  // namespace
