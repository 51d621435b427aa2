// Tables written by other dBASE tools open here with the values those tools
// show, and tables this program changed read back in them. The tools are
// Debian's python3-dbf (writer), python3-dbfread (reader) and shapelib.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tables/conversions.h"
#include "tables/dbf_test_util.h"
#include "tables/record_buffer.h"
#include "tables/record_io.h"
#include "tables/table_file.h"
#include "base/file_utils.h"
#include "base/text_utils.h"

namespace {

// Runs a command in the current directory and returns what it printed.
std::string RunTool(const std::string& command) {
  std::string out;
  // Stderr is joined to stdout, so error text from a missing tool or module lands in the returned
  // string; a failed popen returns it empty.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // The exit status from pclose is not looked at: callers judge a tool only by what it printed.
  pclose(pipe);
  return out;
}

bool PythonHas(const std::string& module) {
  // True only when the whole output is exactly "yes\n": a failing import prints its error and
  // skips the echo.
  return RunTool("/usr/bin/python3 -c 'import " + module + "' && echo yes") == "yes\n";
}

std::string Python(const std::string& script) {
  // Each call overwrites script.py in the current directory before running it.
  testutil::WriteFile("script.py", script);
  return RunTool("/usr/bin/python3 script.py");
}

// Each record as dbfread sees it: "name|amount|date|member|deleted".
const char* kDbfreadDump = R"(
import dbfread
t = dbfread.DBF('PEOPLE.DBF', load=True)
for r in t.records:
    print('%s|%s|%s|%s|live' % (r['NAME'], r['AMOUNT'], r['BORN'], r['MEMBER']))
for r in t.deleted:
    print('%s|%s|%s|%s|deleted' % (r['NAME'], r['AMOUNT'], r['BORN'], r['MEMBER']))
)";

class InteropTest : public ::testing::Test {
 protected:
  // Declared before `table`, so it is destroyed after the table, and TearDown has closed the table
  // before either goes.
  testutil::TempDir dir;
  CurrentTable table;
  void TearDown() override { CloseTable(table); }
  void Open(const std::string& fileName) {
    std::string name = fileName;
    OpenResult r = OpenTable(table, name, false);
    // A failed ASSERT here returns only from Open, so the tests follow it with checks of their own
    // such as recordCount.
    ASSERT_TRUE(r.Opened()) << r.message;
  }
  void Read(int32_t record) {
    // ReadRecord loads whichever record currentRecord names, so the number is set before the call.
    table.currentRecord = record;
    ReadRecord(table);
  }
};

TEST_F(InteropTest, PythonDbfTableOpensAndChangesReadBackInDbfread) {
  if (!PythonHas("dbf") || !PythonHas("dbfread")) GTEST_SKIP() << "python3-dbf or python3-dbfread missing";
  Python(R"(
import dbf, datetime
t = dbf.Table('PEOPLE.DBF', 'NAME C(12); AMOUNT N(8,2); BORN D; MEMBER L', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Ann Smith', 3.5, datetime.date(1961, 7, 4), True))
t.append(('Bob', -12, None, False))
t.append(('Cy', 0.25, datetime.date(2001, 12, 31), None))
t.close()
)");
  Open("PEOPLE.DBF");
  ASSERT_EQ(table.recordCount, 3);
  ASSERT_EQ(table.fieldCount, 4);
  struct Shown {
    const char* name;
    const char* amount;
    const char* born;
    const char* member;
  } shown[] = {{"Ann Smith   ", "    3.50", "07/04/61", "T"},
               {"Bob         ", "  -12.00", "        ", "F"},
               {"Cy          ", "    0.25", "12/31/01", "?"}};
  for (int r = 1; r <= 3; ++r) {
    Read(r);
    EXPECT_EQ(table.fields[1].value, shown[r - 1].name);
    // Amounts are compared by value through NumericValue, so only the number must agree, not the
    // placing of its digits.
    EXPECT_EQ(NumericValue(table.fields[2].value), NumericValue(shown[r - 1].amount));
    EXPECT_EQ(table.fields[3].value, shown[r - 1].born);
    EXPECT_EQ(table.fields[4].value, shown[r - 1].member);
  }
  const std::string before = Python(kDbfreadDump);

  // Delete Bob and take it back, delete Cy, change Ann's amount, add Dee.
  Read(2);
  // Bob is marked deleted and written, then unmarked and written again, so dbfread must still list
  // him as live.
  ToggleDeletionMark(table);
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  ToggleDeletionMark(table);
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  Read(3);
  ToggleDeletionMark(table);
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  Read(1);
  // This goes into the N(8,2) field, which dbfread reads back as 1234.5.
  table.fields[2].value = "1234.5";
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  ClearRecordBuffer(table);
  table.fields[1].value = PadOrCut("Dee", 12);
  table.fields[2].value = "7";
  // The year has two digits: the expected dump puts the current century in front, so in 2025 the
  // century is 20 and the date reads "2024-02-29".
  table.fields[3].value = "02/29/24";
  // Lower-case "y" is expected to read back as True in dbfread.
  table.fields[4].value = "y";
  ASSERT_EQ(AppendRecord(table), WriteStatus::kWritten);
  CloseTable(table);

  const std::string century = std::to_string(Today().year / 100);
  EXPECT_EQ(before,
            "Ann Smith|3.5|1961-07-04|True|live\nBob|-12.0|None|False|live\nCy|0.25|2001-12-31|None|live\n");
  // Dee, appended fourth, follows Bob among the live records, and Cy appears in the deleted list
  // with its values unchanged.
  EXPECT_EQ(Python(kDbfreadDump), "Ann Smith|1234.5|1961-07-04|True|live\nBob|-12.0|None|False|live\n"
                                  "Dee|7.0|" + century + "24-02-29|True|live\n"
                                  "Cy|0.25|2001-12-31|None|deleted\n");
  // The update date in the header reads as today in dbfread.
  EXPECT_EQ(Python("import dbfread, datetime\nprint(dbfread.DBF('PEOPLE.DBF').date == datetime.date.today())\n"),
            "True\n");
  // python3-dbf reads the changed table as well.
  EXPECT_EQ(Python("import dbf\nt = dbf.Table('PEOPLE.DBF')\nt.open()\nprint(len(t))\n"), "4\n");
}

TEST_F(InteropTest, MemoTableShowsItsBlockNumbers) {
  if (!PythonHas("dbf")) GTEST_SKIP() << "python3-dbf missing";
  Python(R"(
import dbf
t = dbf.Table('MEMO.DBF', 'NAME C(8); NOTE M', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Ann', 'a memo text'))
t.close()
)");
  Open("MEMO.DBF");
  EXPECT_EQ(table.header.bytes[0], 0x83);
  Read(1);
  EXPECT_EQ(table.fields[2].type, 'M');
  // The memo field shows the block number kept in the record, here 1, not the memo text.
  EXPECT_EQ(Trim(table.fields[2].value), "1");
  // A rewrite keeps the memo pointer and the file stays readable.
  const std::string record = testutil::ReadFile("MEMO.DBF").substr(table.headerLength, table.recordLength);
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  EXPECT_EQ(testutil::ReadFile("MEMO.DBF").substr(table.headerLength, table.recordLength), record);
}

TEST_F(InteropTest, ShapelibTablesBothWays) {
  // Counts the lines that command -v prints for the three tools; any missing tool leaves fewer
  // than three.
  if (RunTool("for t in dbfcreate dbfadd dbfdump; do command -v $t; done | wc -l") != "3\n") GTEST_SKIP() << "shapelib missing";
  RunTool("dbfcreate SHAPE -s NAME 10 -n AMT 8 2 && dbfadd SHAPE Ann 3.5 && dbfadd SHAPE 'Bob Lee' -12");
  Open("SHAPE.DBF");
  ASSERT_EQ(table.recordCount, 2);
  Read(2);
  EXPECT_EQ(table.fields[1].value, "Bob Lee   ");
  EXPECT_EQ(table.fields[2].value, "  -12.00");
  ClearRecordBuffer(table);
  table.fields[1].value = "Cy        ";
  table.fields[2].value = "0.5";
  ASSERT_EQ(AppendRecord(table), WriteStatus::kWritten);
  CloseTable(table);
  const std::string dump = RunTool("dbfdump " + ResolveName("SHAPE.DBF"));
  // Matched as dbfdump lays the columns out, with the amount shown to two decimals as the N 8 2
  // field stores it.
  EXPECT_NE(dump.find("Ann            3.50"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Cy             0.50"), std::string::npos) << dump;
}

TEST_F(InteropTest, EmptyTableWithEndOfFileByte) {
  if (!PythonHas("dbf") || !PythonHas("dbfread")) GTEST_SKIP() << "python3-dbf or python3-dbfread missing";
  Python(R"(
import dbf
t = dbf.Table('PEOPLE.DBF', 'NAME C(12); AMOUNT N(8,2); BORN D; MEMBER L', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.close()
)");
  Open("PEOPLE.DBF");
  EXPECT_EQ(table.recordCount, 0);
  ClearRecordBuffer(table);
  table.fields[1].value = PadOrCut("Eve", 12);
  // The first record lands at headerLength, over any end-of-file byte the writer left there; the
  // dump below checks that the table stays readable.
  ASSERT_EQ(AppendRecord(table), WriteStatus::kWritten);
  CloseTable(table);
  // The fields nobody filled stay blank: no value, not 0.
  EXPECT_EQ(Python(kDbfreadDump), "Eve|None|None|None|live\n");
}

}  // namespace
