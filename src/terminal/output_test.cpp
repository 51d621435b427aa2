/*
 * Checks that FormatNumber right-aligns and cuts from the left, and that FillColourSequences fills
 * the sequences from the tables for a caller with colour and empties every one without.
 */
#include "terminal/output.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatNumber, RightAlignsAndCutsFromTheLeft) {
  struct Case {
    int64_t value;
    int width;
    std::string text;
  };
  // The cases cover padding, cut digits, a cut minus sign, width 0 giving an empty string, and the
  // 32-bit maximum in 12 places.
  const Case cases[] = {
      {-5, 4, "  -5"}, {7, 3, "  7"},   {999, 2, "99"}, {0, 2, " 0"},
      {25, 3, " 25"},  {-12, 2, "12"},  {5, 0, ""},     {2147483647, 12, "  2147483647"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.width), c.text) << c.value << " in " << c.width;
  }
}

TEST(ColourSequences, FilledOnlyForACallerWithColour) {
  OutputState out;
  FillColourSequences(out, true);
  EXPECT_EQ(out.colourSequences[0], "\x1b[1;34m");
  EXPECT_EQ(out.colourSequences[1], "\x1b[0;32m");
  EXPECT_EQ(out.colourSequences[2], "\x1b[1;36m");
  EXPECT_EQ(out.colourSequences[3], "\x1b[1;31m");
  EXPECT_EQ(out.colourSequences[4], "\x1b[0;35m");
  EXPECT_EQ(out.colourSequences[5], "\x1b[0;37m");
  EXPECT_EQ(out.colourSequences[6], "\x1b[1;33m");
  EXPECT_EQ(out.colourSequences[7], "\x1b[0;37m\x1b[30;47m");
  EXPECT_EQ(out.clearSequence, "\x1b[2J\x1b[H");
  // Refilling the same state without colour must empty each entry the first call set.
  FillColourSequences(out, false);
  for (const std::string& s : out.colourSequences) EXPECT_EQ(s, "");
  EXPECT_EQ(out.clearSequence, "");
}

}  // namespace
