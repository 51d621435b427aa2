/*
 * Tests NextAutoNumber against a counter file ITEMS.DBC beside ITEMS.DBF, each case in its own
 * temporary directory. The table-driven test seeds a counter, or none, and checks three things:
 * the number handed out, the four bytes written back, and the number the next call gives. Two
 * further tests cover a counter that cannot be opened for writing and a counter found under a
 * lower-case name.
 */
#include "tables/auto_number.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tables/dbf_test_util.h"

namespace {

// The four bytes a counter holding n contains, encoded as NextAutoNumber encodes them, so
// expectations compare raw file bytes.
std::string Counter(int32_t n) {
  std::string bytes(4, '\0');
  dbf::EncodeFixed32(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(n));
  return bytes;
}

// The counter holds the last number handed out; whatever it holds, the
// number handed out is written back and the next call follows it.
TEST(NextAutoNumber, StartsAgainAtOneFromAnyCounterItCannotUse) {
  // One seeded state: whether ITEMS.DBC exists, its bytes, and the first number expected with a
  // limit of 99.
  struct Case {
    const char* what;
    bool exists;
    std::string counter;
    int32_t first;
  } cases[] = {
      {"missing", false, "", 1},
      {"empty", true, "", 1},
      {"short", true, std::string("\x05\x00", 2), 1},
      {"three bytes", true, std::string("\x05\x00\x00", 3), 1},
      {"minus one", true, Counter(-1), 1},
      {"most negative", true, Counter(INT32_MIN), 1},
      {"zero", true, Counter(0), 1},
      {"in use", true, Counter(41), 42},
      {"at the limit", true, Counter(99), 1},
      {"beyond the limit", true, Counter(12345), 1},
      {"longer file", true, Counter(7) + "junk", 8},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    // ITEMS.DBC is the counter name CounterFileName gives for ITEMS.DBF, its last letter replaced
    // by C.
    if (c.exists) testutil::WriteFile("ITEMS.DBC", c.counter);
    EXPECT_EQ(NextAutoNumber("ITEMS.DBF", 99), c.first) << c.what;
    EXPECT_EQ(testutil::ReadFile("ITEMS.DBC").substr(0, 4), Counter(c.first)) << c.what;
    // The second call follows the first: with every expected first value below 99, c.first % 99 +
    // 1 is just c.first + 1, so 42 gives 43 and 1 gives 2.
    EXPECT_EQ(NextAutoNumber("ITEMS.DBF", 99), c.first % 99 + 1) << c.what;
  }
}

TEST(NextAutoNumber, ACounterThatCannotBeOpenedForWritingIsReplaced) {
  testutil::TempDir dir;
  testutil::WriteFile("ITEMS.DBC", Counter(-5));
  // With no permissions the read-write open fails, so the counter is replaced by one holding 1,
  // and the next call reads that 1 and gives 2.
  ASSERT_EQ(chmod("ITEMS.DBC", 0), 0);
  EXPECT_EQ(NextAutoNumber("ITEMS.DBF", 99), 1);
  EXPECT_EQ(NextAutoNumber("ITEMS.DBF", 99), 2);
  // The fresh file written beside the counter has been renamed over it, so none is left.
  EXPECT_FALSE(std::filesystem::exists("ITEMS.DBC.$$$"));
}

// A counter already present under another letter case is used and updated in place, with no
// upper-case copy made.
TEST(NextAutoNumber, FindsTheCounterInAnyLetterCase) {
  testutil::TempDir dir;
  testutil::WriteFile("items.dbc", Counter(9));
  EXPECT_EQ(NextAutoNumber("ITEMS.DBF", 99), 10);
  EXPECT_EQ(testutil::ReadFile("items.dbc"), Counter(10));
  EXPECT_FALSE(std::filesystem::exists("ITEMS.DBC"));
}

}  // namespace
