// LIST STRUCTURE: the field table with the file's facts beside it.
#include <string>
#include <vector>

#include "table_session.h"

namespace {

using e2e::Key;
using e2e::Session;
using testutil::FieldSpec;
using testutil::MakeDbf;

// Four fields, one of each type the listing shows.
const std::vector<FieldSpec> kPhoneFields = {
    {"NAME", 'C', 20}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}};

std::vector<std::string> PhoneRecords() {
  // Each record starts with its deletion-flag byte, a space for a live record, and then the field
  // values laid end to end in field order.
  return {" Ann Lee                 1.5019940315T", " Bob Stone              -2.0020011204F"};
}

TEST(ListStructure, ShowsTheFieldsWithTheFileFactsBeside) {
  Session s;
  std::string bytes = MakeDbf(kPhoneFields, PhoneRecords());
  bytes += '\x1a';  // the end-of-file byte counts in the real size
  e2e::StartWithTable(s, "PHONE.DBF", bytes);
  std::vector<std::string> rows = e2e::RunCommand(s, "LIST STRUCTURE");
  // The right-hand facts start at column 36. That is where " FILE STRUCTURE FOR: PHONE.DBF" (30
  // characters) plus six spaces ends.
  const std::string facts(36, ' ');
  // Record length 38 is the flag byte plus 20 + 8 + 8 + 1. The file size is taken from the bytes
  // written, so the end-of-file byte is included.
  const std::vector<std::string> expected = {
      "",
      " FILE STRUCTURE FOR: PHONE.DBF      Total Records:  2",
      facts + "Last Update:    01/02/24",
      " No  Fieldname  Type  Len  Dec      Record length:  38",
      facts + "File size:      " + std::to_string(bytes.size()) + " bytes",
      "  1 NAME         C     20    0      Filetype:       dBASE III Dava",
      "  2 AMOUNT       N      8    2",
      "  3 BORN         D      8    0",
      "  4 OK           L      1    0",
  };
  EXPECT_EQ(rows, expected) << s.Describe();
}

TEST(ListStructure, NamesPlainDbaseWhenNoTerminatorPrecedesTheRecords) {
  Session s;
  // A header one byte longer than usual: a NUL follows the terminator.
  std::string bytes = MakeDbf({{"ONLY", 'C', 5}}, {" hello"});
  // With one field the header is 32 + 32 + 1 = 65 bytes, with the terminator at offset 64. The NUL
  // goes in at 65, and the low byte of the header length, byte 8, becomes 66.
  bytes.insert(65, 1, '\0');
  bytes[8] = 66;
  e2e::StartWithTable(s, "ONE.DBF", bytes);
  std::vector<std::string> rows = e2e::RunCommand(s, "LIST S");
  // There are six rows: the blank line, four header lines, and the single field row, which carries
  // the Filetype fact.
  ASSERT_EQ(rows.size(), 6u) << s.Describe();
  EXPECT_EQ(rows[5], "  1 ONLY         C      5    0      Filetype:       dBASE III");
}

TEST(ListStructure, PagesAfterEveryScreenfulOfFields) {
  Session s;
  std::vector<FieldSpec> fields;
  // Forty one-character fields are more than one page holds.
  for (int i = 1; i <= 40; ++i) fields.push_back({"F" + std::to_string(i), 'C', 1});
  e2e::StartWithTable(s, "WIDE.DBF", MakeDbf(fields, {}));
  e2e::Enter(s, "LIST STRUCTURE");
  ASSERT_TRUE(s.WaitForText("More Y/n"));
  // The first page ends after field 15.
  EXPECT_TRUE(s.Console().Contains(" 15 F15"));
  EXPECT_FALSE(s.Console().Contains(" 16 F16"));
  // Enter takes the default Y and shows the next page, through field 30.
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText(" 30 F30"));
  ASSERT_TRUE(s.WaitForText("More Y/n"));
  // N stops the listing at the second pause, so field 31 is never shown.
  s.Type("N");
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  EXPECT_FALSE(s.Console().Contains(" 31 F31"));
}

}  // namespace
