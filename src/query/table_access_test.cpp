/*
 * Exercises the logging and fatal paths on a two-record table T.DBF, opened with its lock and a
 * log stamped "STAMP ".
 */
#include "query/table_access.h"

#include <gtest/gtest.h>

#include "tables/dbf_test_util.h"
#include "tables/record_buffer.h"
#include "tables/record_io.h"
#include "tables/table_file.h"
#include "base/file_utils.h"

namespace {

using testutil::ReadFile;

class TableAccessTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  Program p;
  void SetUp() override {
    testutil::WriteFile("T.DBF", testutil::MakeDbf({{"N", 'C', 3}}, {" abc", " def"}));
    p.log.Open("VOQ.LOG", "STAMP ");
    std::string name = "T.DBF";
    ASSERT_EQ(OpenTableShowing(p, name, true), 0);
  }
  void TearDown() override { CloseTable(p.table); }
};

TEST_F(TableAccessTest, EveryWriteIsLogged) {
  p.table.currentRecord = 2;
  ReadRecord(p.table);
  // Toggling the mark twice writes record 2 twice, and each write is logged.
  ToggleDeletionMark(p.table);
  EXPECT_EQ(SaveRecord(p), 0);
  ToggleDeletionMark(p.table);
  EXPECT_EQ(SaveRecord(p), 0);
  ClearRecordBuffer(p.table);
  // A cleared buffer that is appended becomes record 3.
  EXPECT_EQ(SaveNewRecord(p), 0);
  p.table.currentRecord = 0;
  EXPECT_EQ(SaveRecord(p), 1);  // nothing to write, nothing logged
  p.log.Close();
  EXPECT_EQ(ReadFile("VOQ.LOG"),
            "+ STAMP File write: T.DBF # 2\r\n+ STAMP File write: T.DBF # 2\r\n"
            "+ STAMP File write: T.DBF # 3\r\n");
}

TEST_F(TableAccessTest, BufferThatDoesNotFitEndsTheRunUnwritten) {
  const std::string before = ReadFile("T.DBF");
  p.table.currentRecord = 1;
  ReadRecord(p.table);
  // A seven-character value makes a buffer longer than a record, so the save takes the fatal path.
  p.table.fields[1].value = "toolong";
  EXPECT_THROW(SaveRecord(p), ProgramEnd);
  // The file is untouched, and the log holds only the fatal line and is then closed.
  EXPECT_EQ(ReadFile("T.DBF"), before);
  EXPECT_EQ(ReadFile("VOQ.LOG"), "! STAMP FATAL SAVE ERROR!!!!!!!!\r\n");
  EXPECT_FALSE(p.log.On());
  EXPECT_FALSE(FileExists("T.BSY"));  // even this end takes this call's lock away
  p.table.fileName.clear();
}

TEST_F(TableAccessTest, RefusalIsReported) {
  std::string name = "NONE.DBF";
  EXPECT_EQ(OpenTableShowing(p, name, true), 1);
  // A refused open leaves the table already in use.
  EXPECT_EQ(p.table.fileName, "T.DBF");
}

}  // namespace
