/*
 * Checks the text and number helpers against tables of inputs and expected results, each failing
 * case reporting its input. The cases pin down edges that callers rely on: ParseLong wraps at 32
 * bits and skips only blanks, and NumericValue stops at the first character that does not continue
 * the number. Rounding sends exact halves to the even neighbour and saturates at the type's
 * limits, and ScreenSafe keeps the length while replacing every control byte.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "+5" reads as 0 here while NumericValue reads "+7" as 7, so the two parsers differ on a leading
// plus sign.
TEST(ParseLong, ReadsDecimalAndHexadecimal) {
  struct Case {
    std::string text;
    int32_t value;
  };
  // 4294967297 is 2^32 + 1, so after 32-bit wrapping only the 1 remains.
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
  EXPECT_EQ(TrimBlanksNuls(std::string("AB\0 \0", 5)), "AB");
  EXPECT_EQ(TrimBlanksNuls("   "), "");
  EXPECT_EQ(TrimBlanksNuls(""), "");
  EXPECT_EQ(TrimBlanksNuls(" A B "), " A B");
  // A NUL at the start is not trailing, so "\0A" comes back whole, NUL included.
  EXPECT_EQ(TrimBlanksNuls(std::string("\0A", 2)), std::string("\0A", 2));
}

TEST(NumericValue, ReadsTheNumberAtTheStart) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"", 0},       {"abc", 0},     {"  42", 42},    {"-3.5x", -3.5}, {"+7", 7},
      {"12.", 12},   {".25", 0.25},  {"-", 0},        {"- 5", 0},      {"3ABC", 3},
      {"1,000", 1},  {"007", 7},     {"  -0.5", -0.5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << "NumericValue(\"" << c.text << "\")";
  }
}

// 630.67 rounds as usual to 631; only exact halves use the even rule, so -2.5 gives -2 and not -3,
// and -0.4 gives 0.
TEST(Rounding, HalvesGoToTheEvenNeighbourAndLargeValuesSaturate) {
  EXPECT_EQ(RoundToInt32(630.67), 631);
  EXPECT_EQ(RoundToInt32(2.5), 2);
  EXPECT_EQ(RoundToInt32(3.5), 4);
  EXPECT_EQ(RoundToInt32(-2.5), -2);
  EXPECT_EQ(RoundToInt32(1e12), INT32_MAX);
  EXPECT_EQ(RoundToInt32(-1e12), INT32_MIN);
  EXPECT_EQ(RoundToInt16(40000), INT16_MAX);
  EXPECT_EQ(RoundToInt16(-0.4), 0);
}

TEST(TextHelpers, CaseTrimAndPadding) {
  EXPECT_EQ(UpperCase("quit 5 \xe9z"), "QUIT 5 \xe9Z");  // only a..z change
  EXPECT_EQ(Trim("  GOTO 5  "), "GOTO 5");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimRight("  A  "), "  A");
  EXPECT_EQ(NumberText(25), " 25");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-3), "-3");
  // "John Smithson" has 13 characters and is cut to its first 12; a width of 0 yields an empty
  // text.
  EXPECT_EQ(PadOrCut("John Smithson", 12), "John Smithso");
  EXPECT_EQ(PadOrCut("AB", 4), "AB  ");
  EXPECT_EQ(PadOrCut("AB", 0), "");
}

// All 256 byte values in order, so each output byte's index equals its input byte; bytes 128..255,
// 254 itself included, must pass through unchanged.
TEST(ScreenSafe, NoControlCharacterSurvivesAndTheRestStays) {
  const std::string all = [] {
    std::string s;
    for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
    return s;
  }();
  const std::string safe = ScreenSafe(all);
  ASSERT_EQ(safe.size(), 256u);
  EXPECT_EQ(safe[0], ' ');  // NUL shows as a blank, as everywhere
  for (int c = 1; c < 256; ++c) {
    const bool control = c < 32 || c == 127;
    EXPECT_EQ(static_cast<unsigned char>(safe[static_cast<size_t>(c)]), control ? 254 : c) << c;
  }
}

}  // namespace
