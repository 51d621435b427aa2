/*
 * Table-tests ParseLong's reading of decimal and &H hexadecimal text, with its blank, sign and
 * wraparound cases. Also tests TrimBlanksNuls, which strips only trailing blanks and NULs.
 */
#include "terminal/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseLong, ReadsDecimalAndHexadecimal) {
  struct Case {
    std::string text;
    int32_t value;
  };
  // A leading minus is read as a sign but a plus is not, so "-7" gives -7 while "+5" gives 0.
  const Case cases[] = {
      {"", 0},
      {"12", 12},
      {"   42abc", 42},
      {"2400 BAUD", 2400},
      {"-7", -7},
      {"-", 0},
      {"+5", 0},
      {"abc", 0},
      {"&HFF", 255},
      {"&hff", 255},
      {"&H1G", 32},  // G is not refused: it counts as 16
      {"  &H10", 16},
      {"4294967297", 1},  // 32-bit arithmetic wraps
      {"\t5", 0},         // only blanks are skipped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLong(c.text), c.value) << "ParseLong(\"" << c.text << "\")";
  }
}

TEST(TrimBlanksNuls, DropsTrailingBlanksAndNuls) {
  // The explicit length of 5 keeps the embedded NULs in the string.
  EXPECT_EQ(TrimBlanksNuls(std::string("AB\0 \0", 5)), "AB");
  EXPECT_EQ(TrimBlanksNuls("   "), "");
  EXPECT_EQ(TrimBlanksNuls(""), "");
  EXPECT_EQ(TrimBlanksNuls(" A B "), " A B");
  // A leading NUL stays, since only the tail is trimmed.
  EXPECT_EQ(TrimBlanksNuls(std::string("\0A", 2)), std::string("\0A", 2));
}

}  // namespace
