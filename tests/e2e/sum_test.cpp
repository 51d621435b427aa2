// SUM: the total of one field over every record, deleted ones included.
#include <string>
#include <vector>

#include "table_session.h"

namespace {

using e2e::Key;
using e2e::Session;
using testutil::FieldSpec;
using testutil::MakeDbf;

const std::vector<FieldSpec> kFields = {{"NAME", 'C', 5},  {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8},
                                        {"OK", 'L', 1},    {"CHANGE", 'N', 5, 1}, {"HALF", 'N', 4, 1}};

// flag, NAME, AMOUNT, BORN, OK, CHANGE, HALF
const std::vector<std::string> kRecords = {
    " 12abc    1.5019940315T  5.0  .5",
    " x        2.2520011204F -7.5    ",
    "*-3      10.00        T         ",
};

TEST(Sum, TotalsEveryKindOfFieldInItsNumberForm) {
  Session s;
  e2e::StartWithTable(s, "T.DBF", MakeDbf(kFields, kRecords));
  struct Case {
    std::string command;
    std::string total;
  } cases[] = {
      {"SUM 1", "Total =  9"},       // the number a text begins with
      {"SUM 2", "Total =  13.75"},   // the deleted record counts
      {"SUM 3", "Total =  15"},      // a date counts as its month
      {"SUM 4", "Total =  0"},       // logical values count nothing
      {"SUM 5", "Total = -2.5"},
      {"SUM6", "Total =  .5"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows = e2e::RunCommand(s, c.command);
    EXPECT_EQ(rows, (std::vector<std::string>{c.total, ""})) << c.command;
  }
  // SUM leaves no current record: the next record is record 1.
  e2e::RunCommand(s, "");
  EXPECT_TRUE(s.Console().Contains("Record:  1 of 3")) << s.Describe();
}

// The last `n` rows (the answer to a question is not echoed at a prompt
// of its own, so the rows run from the top of the screen).
std::vector<std::string> Last(const std::vector<std::string>& rows, size_t n) {
  return rows.size() < n ? rows : std::vector<std::string>(rows.end() - static_cast<std::ptrdiff_t>(n), rows.end());
}

TEST(Sum, AsksForTheFieldWhenTheNumberIsNoField) {
  Session s;
  e2e::StartWithTable(s, "T.DBF", MakeDbf(kFields, kRecords));
  for (const char* command : {"SUM", "SUM 0", "SUM 99", "SUM X"}) {
    e2e::Enter(s, command);
    ASSERT_TRUE(s.WaitForText("Choose field to ADD UP on ?")) << command;
    EXPECT_TRUE(s.Console().Contains("  6 HALF")) << command;
    EXPECT_EQ(Last(e2e::RunCommand(s, "2"), 4),
              (std::vector<std::string>{"Choose field to ADD UP on ?2", "", "Total =  13.75", ""}))
        << command;
    e2e::RunCommand(s, "CLS");
  }
  // An answer that is no field sums nothing.
  e2e::Enter(s, "SUM");
  ASSERT_TRUE(s.WaitForText("Choose field to ADD UP on ?"));
  EXPECT_EQ(Last(e2e::RunCommand(s, "7"), 2), (std::vector<std::string>{"Choose field to ADD UP on ?7", ""}));
}

TEST(Sum, EmptyTableTotalsZero) {
  Session s;
  e2e::StartWithTable(s, "T.DBF", MakeDbf(kFields, {}));
  EXPECT_EQ(e2e::RunCommand(s, "SUM 2"), (std::vector<std::string>{"Total =  0", ""}));
}

}  // namespace
