#include "query/search.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "query/field_match.h"
#include "tables/conversions.h"
#include "tables/dbf_test_util.h"
#include "tables/table_file.h"
#include "tables/text_scan.h"
#include "base/text_utils.h"

namespace {

using testutil::MakeDbf;
using testutil::WriteFile;

TEST(TextScan, FoldsOnlyLettersAToZ) {
  struct Case {
    const char* data;
    const char* text;
    size_t at;
  } cases[] = {
      {"xxJohnxx", "JOHN", 2},       {"xxjOhNxx", "JOHN", 2},   {"`a@A", "@A", 2},
      {"\xe9t\xc9T", "\xc9T", 2},    {"abc", "ABCD", std::string::npos},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "AB", 36},
      {"0123456789abcdef0123456789ABCDEFz", "Fz", 31},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindTextInBlock(c.data, std::strlen(c.data), 0, c.text), c.at) << c.data;
}

TEST(TextScan, AgreesWithAPlainSearchOnRandomBytes) {
  std::mt19937 rng(7);
  const std::string alphabet = "abAB @`[{0";
  for (int round = 0; round < 300; ++round) {
    std::string data(1 + rng() % 200, ' ');
    for (char& c : data) c = alphabet[rng() % alphabet.size()];
    std::string text(1 + rng() % 4, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    text = UpperCase(text);
    const size_t from = rng() % data.size();
    const size_t expected = UpperCase(data).find(text, from);
    ASSERT_EQ(FindTextInBlock(data.data(), data.size(), from, text), expected) << data << "|" << text;
  }
}

TEST(TextScan, FileSearchCrossesBlocksAndKeepsToItsRange) {
  testutil::TempDir dir;
  std::string data(3 << 20, '.');
  const size_t across = (1 << 20) - 2;
  data.replace(across, 4, "NEED");
  data.replace(5, 4, "need");
  WriteFile("BIG", data);
  const int fd = open("BIG", O_RDONLY);
  ASSERT_GE(fd, 0);
  const int64_t size = static_cast<int64_t>(data.size());
  EXPECT_EQ(FindTextInFile(fd, 0, size, "NEED"), 5);
  EXPECT_EQ(FindTextInFile(fd, 6, size, "NEED"), static_cast<int64_t>(across));
  EXPECT_EQ(FindTextInFile(fd, 6, static_cast<int64_t>(across) + 3, "NEED"), -1);  // would end beyond
  EXPECT_EQ(FindTextInFile(fd, static_cast<int64_t>(across) + 1, size, "NEED"), -1);
  EXPECT_EQ(FindTextInFile(fd, 0, size + 100, "MISSING"), -1);  // an end beyond the file
  close(fd);
}

TEST(TextScan, FileSearchFindsTextAcrossEveryBlockBoundary) {
  // Blocks grow from 4 kB to 1 MB: the boundaries from the start lie at
  // 4 kB, 12 kB, 28 kB ... 1020 kB, then every megabyte.
  testutil::TempDir dir;
  std::vector<int64_t> boundaries;
  for (int64_t b = 4096, block = 4096; b < (3 << 20); block = std::min<int64_t>(block * 2, 1 << 20), b += block)
    boundaries.push_back(b);
  std::string data(3 << 20, '.');
  WriteFile("BIG", data);
  const int fd = open("BIG", O_RDWR);
  ASSERT_GE(fd, 0);
  for (const int64_t b : boundaries) {
    for (const int64_t at : {b - 3, b - 1, b}) {
      ASSERT_EQ(pwrite(fd, "NEED", 4, at), 4);
      EXPECT_EQ(FindTextInFile(fd, 0, static_cast<int64_t>(data.size()), "NEED"), at) << at;
      EXPECT_EQ(FindTextInFile(fd, 100, static_cast<int64_t>(data.size()), "NEED"), at) << at;
      ASSERT_EQ(pwrite(fd, "....", 4, at), 4);
    }
  }
  close(fd);
}

// A table of `count` records: N C20 (the record number in words), D D8.
class SearchTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  Program p;

  void Open(const std::vector<testutil::FieldSpec>& fields, const std::vector<std::string>& records) {
    WriteFile("T.DBF", MakeDbf(fields, records));
    std::string name = "T.DBF";
    ASSERT_TRUE(OpenTable(p.table, name, false).Opened());
  }
  void TearDown() override { CloseTable(p.table); }

  int Fast(const std::string& text, bool onward) {
    p.search.findText = text;
    p.search.findField = 0;
    return FastTextSearch(p, onward);
  }
};

std::string Rec(const std::string& name, const std::string& date = "        ") {
  return " " + PadOrCut(name, 20) + date;
}

TEST_F(SearchTest, FastSearchFindsAcrossFieldsRecordsAndBlocks) {
  // Records of 29 bytes from offset 97: record r starts at 97 + (r - 1) * 29.
  std::vector<std::string> records;
  for (int r = 1; r <= 1000; ++r) records.push_back(Rec("r" + std::to_string(r)));
  records[9] = Rec("John Smith");                           // record 10
  records[19] = Rec("                   X", "YZ      ");    // 20: across two fields
  records[29] = Rec("", "      QQ");                         // 30: the last two bytes
  records[30] = Rec("Q");                                    // 31 starts with Q
  // Offset 20000 lies in record 687 (starts at 97 + 686 * 29 = 19991).
  records[686] = Rec("       ACROSS");                       // bytes 19998..20003
  records[689] = Rec("  INSIDE");                            // 690: bytes 20081..20086
  Open({{"N", 'C', 20}, {"D", 'C', 8}}, records);

  const struct {
    const char* text;
    int32_t record;
  } cases[] = {{"john", 10}, {"XYZ", 20}, {"QQ", 30}, {"QQ Q", 30}, {"ACROSS", 687}, {"INSIDE", 690},
               {"r1000", 1000}, {"NOWHERE", 0}};
  for (const auto& c : cases) {
    p.table.currentRecord = 3;
    const int found = Fast(c.text, false);
    EXPECT_EQ(found, c.record ? 1 : 0) << c.text;
    EXPECT_EQ(p.table.currentRecord, c.record ? c.record : 3) << c.text;
  }
  // The record read is the match.
  Fast("JOHN", false);
  EXPECT_EQ(p.table.fields[1].value, PadOrCut("John Smith", 20));
}

TEST_F(SearchTest, OnwardFastSearchGoesOnFromItsLastMatch) {
  std::vector<std::string> records;
  for (int r = 1; r <= 12; ++r) records.push_back(Rec(r % 5 == 0 ? "hit hit" : "miss"));
  Open({{"N", 'C', 20}, {"D", 'C', 8}}, records);
  ASSERT_EQ(Fast("HIT", false), 1);
  EXPECT_EQ(p.table.currentRecord, 5);
  // The second "hit" of the same record is not found again.
  ASSERT_EQ(Fast("HIT", true), 1);
  EXPECT_EQ(p.table.currentRecord, 10);
  // PREV moves to 9; the onward search still goes on after record 10.
  p.table.currentRecord = 9;
  EXPECT_EQ(Fast("HIT", true), 0);
  EXPECT_EQ(p.table.currentRecord, 9);
  // Back to the top only when no record is current.
  p.table.currentRecord = 0;
  ASSERT_EQ(Fast("HIT", true), 1);
  EXPECT_EQ(p.table.currentRecord, 5);
}

TEST_F(SearchTest, EmptyTextStepsThroughRecords) {
  Open({{"N", 'C', 20}, {"D", 'C', 8}}, {Rec("a"), Rec("b")});
  p.table.currentRecord = 0;
  EXPECT_EQ(Fast("", false), 1);
  EXPECT_EQ(p.table.currentRecord, 1);
  p.table.currentRecord = 2;
  EXPECT_EQ(Fast("", true), 0);
  EXPECT_EQ(p.table.currentRecord, 2);
}

TEST_F(SearchTest, NothingIsFoundInAnEmptyTableOrPastItsRecords) {
  WriteFile("T.DBF", MakeDbf({{"N", 'C', 4}}, {}) + "JUNK\x1a");
  std::string name = "T.DBF";
  ASSERT_TRUE(OpenTable(p.table, name, false).Opened());
  EXPECT_EQ(Fast("JUNK", false), 0);
  EXPECT_EQ(p.table.currentRecord, 0);
}

// Whole dates compare by time, century and all (a two-digit year as entry
// places it: these hold while this year lies from 1982 to 2040); parts of
// dates compare with the display form.
TEST_F(SearchTest, FieldSearchComparesDatesByTime) {
  Open({{"N", 'C', 20}, {"BORN", 'D', 8}},
       {Rec("a", "19931231"), Rec("b", "19940316"), Rec("c", "        "), Rec("d", "19950101"),
        Rec("e", "19940315"), Rec("f", "20940315"), Rec("g", "19610704"), Rec("h", "20610704")});
  struct Case {
    const char* text;
    int type;
    std::vector<int32_t> records;  // stepped through by FIND and NEXT
  } cases[] = {
      {"03/15/94", kGreater, {2, 4, 6, 8}},
      {"03/15/94", kEqual, {5}},
      {"03/15/1994", kEqual, {5}},
      {"03/15/2094", kEqual, {6}},
      {"07/04/61", kEqual, {7}},
      {"07/04/2061", kGreaterOrEqual, {6, 8}},
      {"12/31/99", kLess, {1, 2, 4, 5, 7}},
      {"01/01/00", kGreaterOrEqual, {6, 8}},
      {"03/15", kContains, {5, 6}},
      {"/94", kContains, {2, 5, 6}},
      {"ZZ", kNotEqual, {1, 2, 4, 5, 6, 7, 8}},  // the blank date never matches
  };
  for (const auto& c : cases) {
    p.search.findText = c.text;
    p.search.findField = 2;
    p.search.findType = static_cast<int16_t>(c.type);
    std::vector<int32_t> stepped;
    for (int found = FieldSearch(p, false); found; found = FieldSearch(p, true))
      stepped.push_back(p.table.currentRecord);
    EXPECT_EQ(stepped, c.records) << c.text << " type " << c.type;
    EXPECT_EQ(p.table.currentRecord, p.table.recordCount + 1);
    // COUNT after the dialogue's first search counts the same records.
    p.search.findText = c.text;
    p.table.currentRecord = 4;
    FieldSearch(p, false);
    p.table.currentRecord = 4;
    EXPECT_EQ(CountFieldMatches(p), static_cast<int32_t>(c.records.size())) << c.text;
    EXPECT_EQ(p.table.currentRecord, 4);
  }
}

TEST(FieldMatch, WholeTypedDatesBecomeStoredDates) {
  const CalendarDate today{2026, 12, 12};
  struct Case {
    const char* typed;
    const char* search;
  } cases[] = {
      {"07/04/61", "19610704"}, {"07/04/1961", "19610704"}, {"12/31/99", "19991231"},
      {"01/01/00", "20000101"}, {"12/31/46", "20461231"},   {"01/01/47", "19470101"},
      {"07/04", "07/04"},       {"/61", "/61"},             {"19610704", "19610704"},
      {"02/30/61", "02/30/61"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateSearchText(c.typed, today), c.search) << c.typed;
  // A stored date compares with the stored bytes, anything else with MM/DD/YY.
  EXPECT_TRUE(FieldMatches("19610704", true, "19610704", kEqual));
  EXPECT_FALSE(FieldMatches("20610704", true, "19610704", kEqual));
  EXPECT_TRUE(FieldMatches("20610704", true, "07/04/61", kEqual));
  EXPECT_TRUE(FieldMatches("19610704", true, "/61", kContains));
}

// The field search and COUNT look only at the records holding the text
// where a comparison needs it, and settle most records by their first
// byte: they must agree with a plain check of every record. The records
// carry the texts across field boundaries, deleted records, and the file
// ends in the middle of a record although the header counts more.
TEST_F(SearchTest, FieldSearchAndCountAgreeWithARecordByRecordCheck) {
  const std::vector<testutil::FieldSpec> fields = {
      {"NAME", 'C', 10}, {"AMOUNT", 'N', 6, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}};
  const size_t widths[] = {10, 6, 8, 1}, starts[] = {1, 11, 17, 25}, length = 26;
  const char* const names[] = {"ab", "AB", "b a", "ab ab", "  ab", "", "zz", "a", "        ab", "ba", "Ab\xe9"};
  const char* const amounts[] = {"  1.50", "  -.50", "", " 12.0", "1.5", "ab ab", "AB"};
  const char* const dates[] = {"19940315", "20940315", "", "19      ", "1994 3 1", "abcdefgh", "19941231"};
  const char* const oks[] = {"T", "F", "", "?", "a"};
  std::mt19937 rng(17);
  std::vector<std::string> records;
  for (int r = 0; r < 12000; ++r) {
    std::string rec(r % 7 == 3 ? "*" : " ");
    rec += PadOrCut(names[rng() % std::size(names)], 10);
    const std::string amount = amounts[rng() % std::size(amounts)];
    rec += std::string(6 - std::min<size_t>(6, amount.size()), ' ') + amount.substr(0, 6);
    rec += PadOrCut(dates[rng() % std::size(dates)], 8);
    rec += PadOrCut(oks[rng() % std::size(oks)], 1);
    records.push_back(rec);
  }
  std::string file = MakeDbf(fields, records);
  file.resize(file.size() - 2 * length - 9);  // the last 2 records wholly, the one before in part
  WriteFile("T.DBF", file);
  std::string name = "T.DBF";
  ASSERT_TRUE(OpenTable(p.table, name, false).Opened());
  ASSERT_EQ(p.table.recordCount, 11997);  // the whole records the file holds

  auto stored = [&](int32_t record, int field) {
    std::string bytes(widths[field - 1], ' ');
    const size_t at = p.table.headerLength + static_cast<size_t>(record - 1) * length + starts[field - 1];
    for (size_t i = 0; i < bytes.size() && at + i < file.size(); ++i) bytes[i] = file[at + i];
    return bytes;
  };
  const char* const texts[] = {"AB", "A", "B A", "AB AB", "ABAB", " ", "1.5", "-", "12.0",
                               "1994", "03/15", "03/15/94", "19940315", "T", "Z", "AB\xe9", "GH/CD", "F/G", "/",
                               "        AB", "AB AB AB", "AB AB  \xe9Z", "   12.0 ", "AB\x01" "CDEFGH"};
  for (int field = 1; field <= 4; ++field) {
    for (const char* text : texts) {
      for (int type = kContains; type <= kNotEqual; ++type) {
        p.search.findField = static_cast<int16_t>(field);
        p.search.findType = static_cast<int16_t>(type);
        p.search.findText = text;
        const int first = FieldSearch(p, false);
        const int32_t firstFound = p.table.currentRecord;
        const std::string prepared = p.search.findText;  // a date field may have turned it
        const FieldMatcher plain(prepared, type, field == 3);
        std::vector<int32_t> expected;
        for (int32_t r = 1; r <= p.table.recordCount; ++r)
          if (plain(stored(r, field))) expected.push_back(r);
        const std::string what = std::string(text) + " field " + std::to_string(field) + " type " + std::to_string(type);
        ASSERT_EQ(first, expected.empty() ? 0 : 1) << what;
        if (expected.empty()) continue;
        EXPECT_EQ(firstFound, expected[0]) << what;
        // NEXT steps through the first matches, and on from the last but one.
        std::vector<int32_t> stepped = {firstFound};
        while (stepped.size() < std::min<size_t>(20, expected.size()) && FieldSearch(p, true))
          stepped.push_back(p.table.currentRecord);
        EXPECT_EQ(stepped, std::vector<int32_t>(expected.begin(), expected.begin() + stepped.size())) << what;
        if (expected.size() >= 2) {
          p.table.currentRecord = expected[expected.size() - 2];
          EXPECT_EQ(FieldSearch(p, true), 1) << what;
          EXPECT_EQ(p.table.currentRecord, expected.back()) << what;
        }
        EXPECT_EQ(FieldSearch(p, true), 0) << what;
        EXPECT_EQ(CountFieldMatches(p), static_cast<int32_t>(expected.size())) << what;
      }
    }
  }
}

TEST(FieldMatch, SevenComparisons) {
  struct Case {
    const char* stored;
    const char* text;
    int type;
    bool matches;
  } cases[] = {
      {"Smithers  ", "SMITH", kContains, true}, {"Smith     ", "SMITH", kEqual, true},
      {"Smithers  ", "SMITH", kEqual, false},   {"   42", "5", kLess, true},
      {"   42", "5", kGreater, false},          {"Smith", "SMITHERS", kLess, true},
      {"abc", "ABC", kLessOrEqual, true},       {"abc", "ABC", kGreaterOrEqual, true},
      {"abd", "ABC", kNotEqual, true},          {"     ", "X", kNotEqual, false},
      {"     ", "", kContains, false},          {"\xe9t\xe9", "\xe9T\xe9", kEqual, true},
      {"ab", "AB", 99, true},  // an unknown type counts as CONTAINS
  };
  for (const auto& c : cases)
    EXPECT_EQ(FieldMatches(c.stored, false, c.text, c.type), c.matches)
        << c.stored << " " << c.text << " " << c.type;
}

TEST_F(SearchTest, ATableInUtf8IsSearchedLetterForLetter) {
  // "Müller" and "MÜLLER" stored in UTF-8; the text typed in CP437 (ü is 0x81,
  // Ü is 0x9A), as the caller's line hands it over.
  Open({{"NAME", 'C', 20}}, {" M\xc3\xbcller             ", " MUELLER              ",
                             " M\xc3\x9cLLER             "});
  WriteFile("T.CPG", "UTF-8");
  CloseTable(p.table);
  std::string name = "T.DBF";
  ASSERT_TRUE(OpenTable(p.table, name, false).Opened());
  ASSERT_EQ(p.table.codePage, CodePage::kUtf8);
  p.search.findText = "M\x81ller";
  p.search.findField = 1;
  p.search.findType = kContains;
  std::vector<int32_t> found;
  for (int hit = FieldSearch(p, false); hit; hit = FieldSearch(p, true)) found.push_back(p.table.currentRecord);
  EXPECT_EQ(found, (std::vector<int32_t>{1}));
  EXPECT_EQ(Fast("M\x9aLLER", false), 1);
  EXPECT_EQ(p.table.currentRecord, 3);
}

}  // namespace
