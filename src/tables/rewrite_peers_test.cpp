// Tables made by CREATE, PACK and SORT read the same in other programs:
// python3-dbfread, shapelib's dbfdump and GDAL's ogrinfo see the records
// the program shows, in the same order.
#include <gtest/gtest.h>

#include <sstream>

#include "tables/record_buffer.h"
#include "tables/record_io.h"
#include "tables/rewrite_test_util.h"
#include "tables/table_create.h"
#include "tables/table_pack.h"
#include "tables/table_sort.h"
#include "base/text_utils.h"

namespace {

// One entry per record in read order, so comparing two Shown values checks both the values and the
// order of the records.
struct Shown {
  std::vector<std::string> names;
  std::vector<double> amounts;
};

// NAME and AMOUNT of every record as the program reads them.
Shown ProgramView(CurrentTable& table) {
  Shown shown;
  // Reads records 1..recordCount through ReadRecord and leaves currentRecord on the last one;
  // fields[1] and fields[2] are NAME and AMOUNT in this test's table.
  for (int32_t r = 1; r <= table.recordCount; ++r) {
    table.currentRecord = r;
    ReadRecord(table);
    shown.names.push_back(TrimRight(table.fields[1].value));
    // Amounts compare as numbers, so the stored "   12.50" and a peer's "12.5" agree.
    shown.amounts.push_back(NumericValue(table.fields[2].value));
  }
  return shown;
}

// NAME and AMOUNT from "FIELD: value" or "FIELD (Type) = value" lines.
Shown PeerView(const std::string& output, const std::string& nameTag, const std::string& amountTag) {
  Shown shown;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    std::string text = line.substr(start);
    // rfind(tag, 0) == 0 is a prefix test; lines of other fields match neither tag and are
    // skipped.
    if (text.rfind(nameTag, 0) == 0) shown.names.push_back(Trim(text.substr(nameTag.size())));
    if (text.rfind(amountTag, 0) == 0) shown.amounts.push_back(NumericValue(text.substr(amountTag.size())));
  }
  return shown;
}

Shown DbfreadView(const std::string& file) {
  Shown shown;
  std::istringstream lines(testutil::DbfreadRecords(file));
  std::string line;
  std::getline(lines, line);  // the field names
  while (std::getline(lines, line)) {
    // Each line starts with the flag character, so NAME runs from position 1 to the first bar, and
    // the AMOUNT column starts right after it.
    const size_t bar = line.find('|');
    shown.names.push_back(line.substr(1, bar - 1));
    shown.amounts.push_back(NumericValue(line.substr(bar + 1)));
  }
  return shown;
}

void ExpectPeersAgree(CurrentTable& table, const char* stage) {
  SCOPED_TRACE(stage);
  const Shown program = ProgramView(table);
  // With no records every view would be empty and would agree trivially.
  ASSERT_FALSE(program.names.empty());
  const Shown dbfread = DbfreadView(table.fileName);
  EXPECT_EQ(dbfread.names, program.names);
  EXPECT_EQ(dbfread.amounts, program.amounts);

  // RunCapture gives an empty string when dbfdump fails, and the comparison then fails.
  const Shown dbfdump = PeerView(testutil::RunCapture("dbfdump -m " + table.fileName), "NAME:", "AMOUNT:");
  EXPECT_EQ(dbfdump.names, program.names);
  EXPECT_EQ(dbfdump.amounts, program.amounts);

  // Only ogrinfo may be missing; dbfread and dbfdump are always compared.
  if (!testutil::HaveProgram("ogrinfo")) {
    std::cout << "ogrinfo (GDAL) is not installed: not compared\n";
    return;
  }
  const Shown ogr = PeerView(testutil::RunCapture("ogrinfo -q -al " + table.fileName + " 2>/dev/null"),
                             "NAME (String) = ", "AMOUNT (Real) = ");
  EXPECT_EQ(ogr.names, program.names);
  EXPECT_EQ(ogr.amounts, program.amounts);
}

TEST(Peers, ReadCreatedPackedAndSortedTables) {
  testutil::TempDir dir;
  DiskSteps disk;
  WriteNewTable("PEOPLE.DBF", {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}},
                disk);
  CurrentTable table;
  ASSERT_EQ(testutil::Opened(table, "PEOPLE.DBF"), "");
  struct Row {
    const char* name;
    const char* amount;
    const char* born;
    const char* ok;
    bool deleted;
  } rows[] = {
      {"Zoe", "12.5", "07/04/61", "T", false},  {"adam", "-3", "        ", "F", false},
      {"Gone", "1", "01/01/99", "T", true},
      {"Bert", "12.5", "12/31/93", "Y", false}, {"Cy", "1000", "03/15/94", "n", false},
  };
  for (const Row& row : rows) {
    ClearRecordBuffer(table);
    // Values are padded or cut to the field widths so the buffer makes the 28-byte record; any
    // other width would be refused with kLengthMismatch.
    table.fields[1].value = PadOrCut(row.name, 10);
    table.fields[2].value = PadOrCut(row.amount, 8);
    table.fields[3].value = row.born;
    table.fields[4].value = row.ok;
    // "Gone" is appended marked deleted, so PACK drops it.
    if (row.deleted) ToggleDeletionMark(table);
    ASSERT_EQ(AppendRecord(table), WriteStatus::kWritten);
  }

  MarkBlankRecords(table, disk, nullptr);
  WritePackedCopy(table, "PEOPLE.PK$", disk, nullptr);
  ASSERT_TRUE(ReplaceAndReopen(table, "PEOPLE.PK$", "PEOPLE.BAK", disk));
  // Five rows appended, minus the deleted one: four.
  ASSERT_EQ(table.recordCount, 4);
  ExpectPeersAgree(table, "packed");

  // Sorts on field 2, AMOUNT.
  WriteSortedCopy(table, 2, "PEOPLE.SO$", disk);
  ASSERT_TRUE(ReplaceAndReopen(table, "PEOPLE.SO$", "PEOPLE.BAK", disk));
  ExpectPeersAgree(table, "sorted on AMOUNT");
  // -3, 12.5, 12.5, 1000: the two 12.5 rows keep their appended order, Zoe before Bert.
  EXPECT_EQ(ProgramView(table).names, (std::vector<std::string>{"adam", "Zoe", "Bert", "Cy"}));
  CloseTable(table);
}

}  // namespace
