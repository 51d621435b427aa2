/*
 * Builds small dBASE files and checks FieldTotal on numbers, dates, logicals, deleted and missing
 * records, and large record counts.
 */
#include "query/field_total.h"

#include <gtest/gtest.h>

#include "tables/dbf_test_util.h"
#include "tables/table_file.h"

namespace {

using testutil::FieldSpec;

// Fields are numbered from 1 here: NAME is 1, AMOUNT 2, BORN 3 and OK 4. With the delete flag, a
// record is 1 + 5 + 8 + 8 + 1 = 23 bytes.
const std::vector<FieldSpec> kFields = {
    {"NAME", 'C', 5}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}};

// The flag byte comes first; AMOUNT is right-aligned like a stored number, and the other fields
// are left-aligned and blank-filled.
std::string Rec(const char* flag, const char* name, const char* amount, const char* born, const char* ok) {
  auto right = [](std::string s, size_t w) { return std::string(w - s.size(), ' ') + s; };
  auto left = [](std::string s, size_t w) { return s + std::string(w - s.size(), ' '); };
  return std::string(flag) + left(name, 5) + right(amount, 8) + left(born, 8) + ok;
}

const std::vector<std::string> kRecords = {
    Rec(" ", "12abc", "1.50", "19940315", "T"),
    Rec(" ", "x", "2.25", "20011204", "F"),
    Rec("*", "", "10.00", "", "1"),  // deleted, blank date, logical stored as 1
    Rec(" ", "-3", "-7.50", "", "?"),
};

// Writes the bytes to T.DBF, opens the table, and closes it on destruction.
struct OpenedTable {
  testutil::TempDir dir;
  CurrentTable table;
  explicit OpenedTable(const std::string& bytes) {
    testutil::WriteFile("T.DBF", bytes);
    std::string name = "T.DBF";
    EXPECT_TRUE(OpenTable(table, name, false).Opened());
  }
  ~OpenedTable() { CloseTable(table); }
};

TEST(FieldTotal, AddsEveryRecordByTheNumberItsValueBeginsWith) {
  OpenedTable t(testutil::MakeDbf(kFields, kRecords));
  struct Case {
    int field;
    double total;
  } cases[] = {
      {1, 9},      // 12 + 0 + 0 - 3
      {2, 6.25},   // deleted records count too
      {3, 15},     // dates give their month; a blank date 0
      {4, 0},      // logicals give 0, even one stored as 1
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FieldTotal(t.table, c.field), c.total) << "field " << c.field;
}

// A date adds the number its display form MM/DD/YY begins with, whatever
// its bytes hold.
TEST(FieldTotal, DateAddsTheMonthOfItsDisplayForm) {
  std::vector<std::string> records;
  for (const char* born : {"19941215", "1994 7  ", "19941.15", "1994-3xx", "19      ", "abcd12ef", "1994+1  ",
                           "        ", "1994ab01"})
    records.push_back(Rec(" ", "", "", born, "F"));
  OpenedTable t(testutil::MakeDbf(kFields, records));
  // The months come from bytes 4 and 5: "12", " 7", "1.", "-3", blank, "12", "+1", blank and "ab".
  EXPECT_DOUBLE_EQ(FieldTotal(t.table, 3), 12 + 7 + 1 - 3 + 0 + 12 + 1 + 0 + 0);
}

TEST(FieldTotal, CountsOnlyTheRecordsTheFileHolds) {
  std::string bytes = testutil::MakeDbf(kFields, kRecords);
  bytes[4] = static_cast<char>(200);  // the header claims 200 records
  // 23 is a record's length and 14 the bytes of flag, NAME and AMOUNT. The fourth record is cut
  // short and counts as blank, so AMOUNT totals 1.50 + 2.25 + 10.00 = 13.75 and BORN gives 3 + 12
  // = 15.
  bytes.resize(bytes.size() - 23 + 14);  // the last record ends after AMOUNT
  OpenedTable t(bytes);
  EXPECT_DOUBLE_EQ(FieldTotal(t.table, 2), 13.75);
  EXPECT_DOUBLE_EQ(FieldTotal(t.table, 3), 15);
}

TEST(FieldTotal, ManyBlocksOfCentsAddUpExactly) {
  std::vector<std::string> records(30000, Rec(" ", "", "0.01", "", "F"));
  OpenedTable t(testutil::MakeDbf(kFields, records));
  // EXPECT_EQ, not a tolerance: 30000 cents must add to exactly 300 across every batch.
  EXPECT_EQ(FieldTotal(t.table, 2), 300.0);
}

// With no records the batch loop never runs and the total stays 0.
TEST(FieldTotal, EmptyTableIsZero) {
  OpenedTable t(testutil::MakeDbf(kFields, {}));
  EXPECT_EQ(FieldTotal(t.table, 2), 0.0);
}

}  // namespace
