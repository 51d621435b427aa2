// BROWSE: the records that match a search, one line each, in columns.
#include <cstdio>
#include <string>
#include <vector>

#include "table_session.h"

namespace {

using e2e::Key;
using e2e::Session;
using testutil::FieldSpec;
using testutil::MakeDbf;

// The listing's columns follow these widths: NAME over 20 characters, CITY over 3, which also cuts
// its heading to CIT, and AMOUNT over 6 with 2 decimals.
const std::vector<FieldSpec> kFields = {{"NAME", 'C', 20}, {"CITY", 'C', 3}, {"AMOUNT", 'N', 6, 2}};

// Thirty records: odd ones in AAA, even ones in BBB; record 5 deleted.
std::string Table() {
  std::vector<std::string> records;
  char line[64];
  for (int i = 1; i <= 30; ++i) {
    // Each record is a deletion flag byte, '*' only for record 5, then the fixed-width fields:
    // 'Name NN' padded to 20, AAA or BBB, and the amount as %6.2f, so record 3 ends in 'AAA
    // 3.00'.
    std::snprintf(line, sizeof line, "%cName %02d             %s%6.2f", i == 5 ? '*' : ' ', i,
                  i % 2 ? "AAA" : "BBB", i * 1.0);
    records.push_back(line);
  }
  return MakeDbf(kFields, records);
}

std::string Row(int record) {
  char line[64];
  // The expected listing line: the record number right-aligned in 3, the name cell and a blank,
  // the city, a blank, then the amount.
  std::snprintf(line, sizeof line, "%3d Name %02d              %s %6.2f", record, record,
                record % 2 ? "AAA" : "BBB", record * 1.0);
  return line;
}

// Answers the FIND prompt and the first-column question.
void Browse(Session& s, const std::string& find, const std::string& field, const std::string& type,
            const std::string& firstColumn) {
  e2e::Enter(s, "BROWSE");
  ASSERT_TRUE(s.WaitForText("ENTER=no find, use all records)  FIND:"));
  e2e::Enter(s, find);
  // The field question comes only after a FIND text, and the search-type question only when a
  // field other than the default 0 is named.
  if (!find.empty()) {
    ASSERT_TRUE(s.WaitForText("Search on which FIELD (default=0) ?"));
    e2e::Enter(s, field);
    if (!field.empty() && field != "0") {
      ASSERT_TRUE(s.WaitForText("Choose search type (default=1) ?"));
      e2e::Enter(s, type);
    }
  }
  ASSERT_TRUE(s.WaitForText("FIELD for first column (default=1) ?"));
  EXPECT_TRUE(s.Console().Contains("  3 AMOUNT"));
  e2e::Enter(s, firstColumn);
}

TEST(Browse, ListsEveryRecordInColumnsAPageAtATime) {
  Session s;
  e2e::StartWithTable(s, "T.DBF", Table());
  Browse(s, "", "", "", "");
  ASSERT_TRUE(s.WaitForText("More Y/n"));
  const e2e::Screen& c = s.Console();
  EXPECT_EQ(c.Row(1), "### NAME                 CIT AMOUNT");
  // The first page is twenty records on rows 2 to 21, record 5 included although it carries the
  // deletion flag; row 22 holds the page question.
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(c.Row(1 + r), Row(r)) << s.Describe();
  EXPECT_EQ(c.Row(22), "More Y/n");
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  EXPECT_TRUE(c.Contains(Row(21)));
  EXPECT_TRUE(c.Contains(Row(30)));
  EXPECT_FALSE(c.Contains("More Y/n"));
}

TEST(Browse, NoAtThePageEndsTheListingAndTheSearch) {
  Session s;
  e2e::StartWithTable(s, "T.DBF", Table());
  Browse(s, "", "", "", "");
  ASSERT_TRUE(s.WaitForText("More Y/n"));
  e2e::Enter(s, "N");
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  EXPECT_FALSE(s.Console().Contains(Row(21)));
  // The last record listed stays current; NEXT steps on from it.
  e2e::RunCommand(s, "NEXT");
  // Twenty records were listed, so NEXT from record 20 lands on 21.
  EXPECT_TRUE(s.Console().Contains("Record:  21 of 30")) << s.Describe();
}

TEST(Browse, FieldSearchListsOnlyMatchesFromTheChosenColumn) {
  Session s;
  e2e::StartWithTable(s, "T.DBF", Table());
  // Searches CITY (field 2) with type 2 for a lowercase bbb that still matches the even records'
  // BBB, and starts the columns at CITY, so NAME is left out.
  Browse(s, "bbb", "2", "2", "2");
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  const e2e::Screen& c = s.Console();
  EXPECT_EQ(c.Row(1), "### CIT AMOUNT");
  for (int i = 1; i <= 15; ++i) {
    char line[32];
    // The fifteen even records fit on one page, so no page question comes.
    std::snprintf(line, sizeof line, "%3d BBB %6.2f", 2 * i, 2 * i * 1.0);
    EXPECT_EQ(c.Row(1 + i), line) << s.Describe();
  }
  EXPECT_FALSE(c.Contains("AAA"));
}

TEST(Browse, NothingFoundShowsNothing) {
  Session s;
  e2e::StartWithTable(s, "T.DBF", Table());
  // The text after BROWSE serves as the FIND text, so the field question comes next, and Enter
  // takes its default 0.
  e2e::Enter(s, "BROWSE NOSUCHTEXT");
  ASSERT_TRUE(s.WaitForText("Search on which FIELD (default=0) ?"));
  e2e::Enter(s, "");
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  EXPECT_FALSE(s.Console().Contains("FIELD for first column"));
  // The cursor staying on row 1 shows that nothing was written below it.
  EXPECT_EQ(s.Console().CursorRow(), 1);
}

}  // namespace
