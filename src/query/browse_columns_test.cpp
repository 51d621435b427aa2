/*
 * Checks the BROWSE column layout on small tables built in memory: which last field fits for
 * various widths and first columns, the heading's name columns, and the record-number rows.
 */
#include "query/browse_columns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Slot 0 stays empty so that fields are numbered from 1; every value is filled with 'x' to its
// length.
CurrentTable TableOf(const std::vector<std::pair<std::string, int>>& fields) {
  CurrentTable table;
  table.fields.resize(1);
  for (const auto& [name, length] : fields) {
    FieldInfo f;
    // Names are NUL-padded to 11 bytes, so a name may have at most 11 characters.
    f.name = name + std::string(11 - name.size(), '\0');
    f.type = 'C';
    f.length = static_cast<uint8_t>(length);
    f.value = std::string(static_cast<size_t>(length), 'x');
    table.fields.push_back(f);
  }
  table.fieldCount = static_cast<int16_t>(fields.size());
  return table;
}

TEST(BrowseColumns, TakeTheFieldsThatFitBesideTheRecordNumber) {
  struct Case {
    std::vector<int> widths;
    int first;
    int numberWidth;
    int last;
  } cases[] = {
      {{20, 30, 25, 10}, 1, 4, 2},   // 21 + 31 = 52; with 26 more it would be 78 > 74
      {{20, 30, 25, 10}, 3, 4, 4},   // 26 + 11 = 37
      {{10, 10}, 1, 2, 2},           // all fit
      {{75}, 1, 2, 1},               // 76 columns: exactly 78 - 2
      {{76}, 1, 2, 0},               // not even the first: numbers only
      {{5, 200, 5}, 2, 4, 1},
      {{37, 37}, 1, 2, 2},           // 38 + 38 = 76
      {{37, 38}, 1, 2, 1},
  };
  // With numbers 2 wide, 76 columns are left: a 75-wide field needs exactly 76, while a 76-wide
  // one needs 77, so no field is listed.
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, int>> fields;
    for (int w : c.widths) fields.push_back({"F", w});
    CurrentTable table = TableOf(fields);
    EXPECT_EQ(LastListedField(table, c.first, c.numberWidth), c.last)
        << "first " << c.first << ", number width " << c.numberWidth;
  }
}

TEST(BrowseColumns, HeadingNamesEachColumnInItsWidth) {
  CurrentTable table = TableOf({{"CITY", 3}, {"LASTNAME", 20}, {"N", 1}});
  // "CITY" is cut to 3 columns and "LASTNAME" is padded to 20.
  EXPECT_EQ(BrowseHeading(table, 1, 3, 2), "## CIT LASTNAME             N");
  // When last is before first, only the number column's "#" characters remain.
  EXPECT_EQ(BrowseHeading(table, 2, 1, 4), "####");
}

TEST(BrowseColumns, RowHasTheRecordNumberThenEveryValue) {
  CurrentTable table = TableOf({{"A", 3}, {"B", 2}});
  table.fields[1].value = "ab ";
  table.fields[2].value = "cd";
  table.currentRecord = 7;
  // "ab " keeps its trailing blank and is followed by the separating blank and field B.
  EXPECT_EQ(BrowseRow(table, 1, 2, 4), "   7 ab  cd");
  table.currentRecord = 150;
  EXPECT_EQ(BrowseRow(table, 2, 2, 4), " 150 cd");
}

}  // namespace
