#include "tables/table_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "tables/rewrite_test_util.h"
#include "tables/table_io.h"

namespace {

using testutil::MakeDbf;
using testutil::ReadFile;
using testutil::WriteFile;

TEST(SortKeyPart, PerFieldType) {
  struct Case {
    char type;
    const char* stored;
    const char* part;
  } cases[] = {
      {'C', "smith", "SMITH"},        {'C', "SMITH", "SMITH"},        {'C', "     ", "ZZZZZ"},
      {'C', " x1{", " X1{"},          {'N', "   42", "00042"},        {'N', "     ", "00000"},
      {'N', "-1.5", "-1.5"},          {'D', "19940315", "19940315"},  {'D', "        ", "ZZZZZZZZ"},
      {'L', "F", "F"},                {'L', " ", "Z"},                {'M', "   7", "   7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortKeyPart(c.type, c.stored), c.part) << c.type << " '" << c.stored << "'";
    // Packed, first byte highest and zero filled, as pass 1 compares it.
    const std::string part = c.part;
    uint64_t packed = 0;
    for (size_t i = 0; i < 8; ++i) packed = (packed << 8) | (i < part.size() ? static_cast<uint8_t>(part[i]) : 0);
    EXPECT_EQ(PackedSortKey(c.type, c.stored, part.size()), packed) << c.type << " '" << c.stored << "'";
  }
}

// The packed key is worked out a word at a time: every byte value, width
// and type against the text key part, byte by byte.
TEST(SortKeyPart, PackedKeyAgreesWithTheTextPart) {
  std::mt19937 random(3);
  const std::string often = " azAZ`{@[09\x80\xe1\xff";  // the edges of the letter ranges
  for (int round = 0; round < 20000; ++round) {
    const size_t w = static_cast<size_t>(random() % 9);
    std::string stored(w, ' ');
    for (char& c : stored)
      if (random() % 3 != 0) c = random() % 2 ? often[random() % often.size()] : static_cast<char>(random());
    for (char type : {'C', 'N', 'D', 'L'}) {
      const std::string part = SortKeyPart(type, stored);
      uint64_t packed = 0;
      for (size_t i = 0; i < 8; ++i) packed = (packed << 8) | (i < w ? static_cast<uint8_t>(part[i]) : 0);
      ASSERT_EQ(PackedSortKey(type, stored.data(), w), packed) << type << " '" << stored << "'";
    }
  }
}

// The reference order: text keys of the key part and the record number
// right-aligned in 4 characters, sorted in place by a Shell sort with
// halving gaps.
std::vector<uint32_t> ShellSortOrder(const std::vector<std::string>& parts) {
  std::vector<std::string> keys(parts.size() + 1);
  for (size_t r = 1; r <= parts.size(); ++r) {
    std::string number = std::to_string(r);
    keys[r] = parts[r - 1] + std::string(4 - number.size(), ' ') + number;
  }
  const long n = static_cast<long>(parts.size());
  for (long gap = n / 2; gap > 0; gap /= 2)
    for (long i = gap; i <= n - 1; ++i)
      for (long j = i - gap + 1; j >= 1 && keys[j] > keys[j + gap]; j -= gap) std::swap(keys[j], keys[j + gap]);
  std::vector<uint32_t> order;
  for (size_t r = 1; r <= parts.size(); ++r) order.push_back(static_cast<uint32_t>(std::stoul(keys[r].substr(keys[r].size() - 4))));
  return order;
}

TEST(SortKeys, SameOrderAsAShellSortOfTextKeys) {
  std::mt19937 random(7);
  for (int width : {1, 3, 8}) {
    std::vector<std::string> parts;
    std::vector<SortKey> keys;
    for (uint32_t r = 1; r <= 2000; ++r) {
      std::string part;
      for (int i = 0; i < width; ++i) part += "AB0z \xe9"[random() % 6];  // many ties
      parts.push_back(part);
      uint64_t packed = 0;
      for (int i = 0; i < 8; ++i) packed = (packed << 8) | (i < width ? static_cast<uint8_t>(part[i]) : 0);
      keys.push_back({packed, r});
    }
    // As pass 1 makes them, in record order.
    std::vector<SortKey> spare;
    SortKeysOfRecordOrder(keys, spare);
    std::vector<uint32_t> order;
    for (const SortKey& key : keys) order.push_back(key.record);
    EXPECT_EQ(order, ShellSortOrder(parts)) << "width " << width;
  }
}

// NAME C10, AMOUNT N8.2, BORN D8, OK L1, CODE N10: records of 38 bytes.
const std::vector<testutil::FieldSpec> kFields = {
    {"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}, {"CODE", 'N', 10}};

std::string Row(const char* name, const char* amount, const char* born, char ok, const char* code) {
  char row[64];
  std::snprintf(row, sizeof row, " %-10s%8s%-8s%c%10s", name, amount, born, ok, code);
  return row;
}

class SortTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  CurrentTable table;
  DiskSteps disk;
  std::vector<std::string> rows = {
      Row("smith", "12.50", "19940315", 'T', "1299"),       // 1
      Row("SMITH", "3.00", "", 'F', "1234"),                // 2
      Row("", "12.50", "19931231", 'T', "99"),              // 3
      Row("Abernathy1", "", "20010704", 'F', "1234"),       // 4
      Row("Abernathy2", "100.00", "19940315", 'T', ""),     // 5
      Row("9lives", "3.00", "19000101", 'F', "12345678"),   // 6
  };
  std::string before;

  void SetUp() override {
    before = MakeDbf(kFields, rows);
    WriteFile("T.DBF", before);
    ASSERT_EQ(testutil::Opened(table, "T.DBF"), "");
  }
  void TearDown() override { CloseTable(table); }

  // Sorts the table as first written; the old record numbers in the order
  // the sorted table holds them. A small `memory` makes runs of two
  // records, merged in more than one round.
  std::vector<int> SortOn(int field, size_t memory = kSortMemoryBytes) {
    CloseTable(table);
    WriteFile("T.DBF", before);
    EXPECT_EQ(testutil::Opened(table, "T.DBF"), "");
    WriteSortedCopy(table, field, "T.SO$", disk, memory);
    EXPECT_TRUE(ReplaceAndReopen(table, "T.SO$", "T.BAK", disk));
    const std::string after = ReadFile("T.DBF");
    std::vector<int> order;
    for (size_t at = table.headerLength; at + 38 <= after.size(); at += 38) {
      auto it = std::find(rows.begin(), rows.end(), after.substr(at, 38));
      order.push_back(it == rows.end() ? 0 : static_cast<int>(it - rows.begin()) + 1);
    }
    return order;
  }
};

TEST_F(SortTest, EachFieldTypeWithTiesInTheirOldOrder) {
  for (size_t memory : {kSortMemoryBytes, size_t{200}}) {
    // C: blind to case, by the first 8 characters, the blank name last;
    // smith stays before SMITH, Abernathy1 before Abernathy2.
    EXPECT_EQ(SortOn(1, memory), (std::vector<int>{6, 4, 5, 1, 2, 3}));
    // N: a blank amount counts as 0; the ties 3.00 and 12.50 keep their order.
    EXPECT_EQ(SortOn(2, memory), (std::vector<int>{4, 2, 6, 1, 3, 5}));
    // D: by time, the empty date last.
    EXPECT_EQ(SortOn(3, memory), (std::vector<int>{6, 3, 1, 5, 4, 2}));
    // L: F before T.
    EXPECT_EQ(SortOn(4, memory), (std::vector<int>{2, 4, 6, 1, 3, 5}));
    // N(10) by its first 8 characters: 1299 and 1234 tie; blank is 0.
    EXPECT_EQ(SortOn(5, memory), (std::vector<int>{3, 5, 1, 2, 4, 6}));
  }
}

TEST_F(SortTest, KeepsTheHeaderAndTheOldOrderAsBackup) {
  const std::string original = before;
  SortOn(1);
  const std::string after = ReadFile("T.DBF");
  EXPECT_EQ(after.substr(0, 32), original.substr(0, 32));  // version, date and count as they were
  EXPECT_EQ(after.size(), original.size());
  EXPECT_EQ(ReadFile("T.BAK"), original);
  EXPECT_FALSE(std::filesystem::exists("T.SO$"));
  EXPECT_EQ(table.recordCount, 6);
}

TEST_F(SortTest, AFileShortenedByAnotherProgramStopsTheSortWithoutACrash) {
  // Another program packs the table while SORT runs: pass 1 never reads
  // past the new end (a mapped file would end the program with SIGBUS);
  // after pass 1, whose records pass 2 writes, the copy does not take the
  // place of the changed table. Either way TableChangedElsewhere, no copy.
  for (size_t memory : {kSortMemoryBytes, size_t{200}}) {
    CloseTable(table);
    WriteFile("T.DBF", before);
    ASSERT_EQ(testutil::Opened(table, "T.DBF"), "");
    TableSorter early(table, 1, memory);
    ASSERT_EQ(truncate("T.DBF", table.headerLength + 2 * 38), 0);
    EXPECT_THROW(early.ReadRuns(nullptr), TableChangedElsewhere);

    CloseTable(table);
    WriteFile("T.DBF", before);
    ASSERT_EQ(testutil::Opened(table, "T.DBF"), "");
    TableSorter late(table, 1, memory);
    late.ReadRuns(nullptr);
    ASSERT_EQ(truncate("T.DBF", table.headerLength + 2 * 38), 0);
    late.WriteSorted("T.SO$", disk, nullptr);
    EXPECT_THROW(ReplaceAndReopen(table, "T.SO$", "T.BAK", disk), TableChangedElsewhere);
    EXPECT_FALSE(std::filesystem::exists("T.SO$"));
    EXPECT_FALSE(std::filesystem::exists("T.BAK"));
  }
}

TEST_F(SortTest, FieldOutsideTheTableMeansTheLast) {
  const std::vector<int> last = SortOn(5);
  EXPECT_EQ(SortOn(0), last);
  EXPECT_EQ(SortOn(9), last);
}

// Both passes tell their progress record by record on a small table, and
// on a larger one at least every 64th part of it, the last record included,
// whether the runs are merged or not.
TEST(SortProgress, ToldOftenEnoughForEveryColumnOfTheBar) {
  testutil::TempDir dir;
  for (int records : {6, 1000, 20000}) {
    std::vector<std::string> rows;
    for (int r = 0; r < records; ++r) {
      char row[16];
      std::snprintf(row, sizeof row, " %05d", (r * 7919) % 100000);
      rows.push_back(row);
    }
    WriteFile("P.DBF", MakeDbf({{"KEY", 'C', 5}}, rows));
    CurrentTable table;
    ASSERT_EQ(testutil::Opened(table, "P.DBF"), "");
    for (size_t memory : {kSortMemoryBytes, size_t{20000}}) {
      std::vector<int64_t> pass1, pass2;
      TableSorter sorter(table, 1, memory);
      sorter.ReadRuns([&](int64_t r) { pass1.push_back(r); });
      DiskSteps disk;
      sorter.WriteSorted("P.SO$", disk, [&](int64_t r) { pass2.push_back(r); });
      const int64_t gap = std::max(1, records / 64);
      for (const auto* told : {&pass1, &pass2}) {
        ASSERT_FALSE(told->empty());
        EXPECT_LE(told->front(), gap) << records;
        EXPECT_EQ(told->back(), records) << records;
        for (size_t i = 1; i < told->size(); ++i) {
          EXPECT_GT((*told)[i], (*told)[i - 1]) << records;
          EXPECT_LE((*told)[i] - (*told)[i - 1], gap) << records;
        }
      }
      if (records == 6) {
        EXPECT_EQ(pass2, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
      }
      unlink("P.SO$");
    }
    CloseTable(table);
  }
}

// However little memory a sort may take, the external merge gives the
// order of one stable sort of the whole table, and leaves no file behind.
TEST(SortLarge, RunsMergedInAnyNumberOfRoundsSortAsInOne) {
  testutil::TempDir dir;
  std::mt19937 random(11);
  std::vector<std::string> rows;
  for (int r = 0; r < 20000; ++r) {
    char row[16];
    std::snprintf(row, sizeof row, " %05u%05d", static_cast<unsigned>(random() % 5000), r);
    rows.push_back(row);
  }
  WriteFile("BIG.DBF", MakeDbf({{"KEY", 'C', 5}, {"SEQ", 'C', 5}}, rows));
  CurrentTable table;
  ASSERT_EQ(testutil::Opened(table, "BIG.DBF"), "");
  std::stable_sort(rows.begin(), rows.end(),
                   [](const std::string& a, const std::string& b) { return a.substr(1, 5) < b.substr(1, 5); });
  std::string expected;
  for (const auto& r : rows) expected += r;
  DiskSteps disk;
  disk.blockBytes = 4096;
  // In memory; 6 runs merged at once; 230 runs merged two at a time.
  for (size_t memory : {kSortMemoryBytes, size_t{200000}, size_t{5000}}) {
    TableSorter sorter(table, 1, memory);
    sorter.ReadRuns(nullptr);
    sorter.WriteSorted("BIG.SO$", disk, nullptr);
    EXPECT_EQ(sorter.Runs(), memory == kSortMemoryBytes ? 1u : memory == 200000 ? 6u : 230u);
    EXPECT_EQ(ReadFile("BIG.SO$").substr(table.headerLength), expected) << memory;
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"BIG.DBF", "BIG.SO$"}));
  CloseTable(table);
}

}  // namespace
