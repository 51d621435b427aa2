#include "tables/conversions.h"

#include <gtest/gtest.h>

namespace {

TEST(NormaliseNumber, CutsPadsAndAligns) {
  struct Case {
    const char* value;
    int width, decimals;
    const char* stored;
  } cases[] = {
      {"3.14159", 8, 2, "    3.14"}, {"2.5", 8, 2, "    2.50"},   {"7", 8, 2, "    7.00"},
      {"", 8, 2, "    0.00"},        {"   ", 8, 2, "    0.00"},   {"0.5", 8, 2, "     .50"},
      {"-1.239", 8, 2, "   -1.23"},  {"12.7", 5, 0, "  12."},     {"1234567", 5, 0, "34567"},
      {"42", 5, 0, "   42"},         {"-0.25", 6, 2, "  -.25"},   {"abc", 4, 0, "   0"},
      {"1e5", 6, 0, "     1"},       {"100000000000000000000", 22, 0, " 100000000000000000000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormaliseNumber(c.value, c.width, c.decimals), c.stored) << c.value;
}

TEST(NormaliseLogical, MapsTheKnownLetters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1", "T"}, {"t", "T"}, {"Y", "T"}, {"y", "T"}, {"T", "T"}, {"0", "F"},
               {"f", "F"}, {"N", "F"}, {"n", "F"}, {"F", "F"}, {"?", "?"}, {" ", " "}};
  for (const auto& c : cases) EXPECT_EQ(NormaliseLogical(c.in), c.out) << c.in;
}

TEST(ConvertDate, ConvertsAtFixedPositions) {
  const CalendarDate in1900s{1994, 6, 1}, in2000s{2026, 12, 12};
  EXPECT_EQ(ConvertDate("20010704", DateMode::kStoredToDisplay), "07/04/01");
  EXPECT_EQ(ConvertDate("19      ", DateMode::kStoredToDisplay), "        ");
  EXPECT_EQ(ConvertDate("        ", DateMode::kStoredToDisplay), "        ");
  EXPECT_EQ(ConvertDate("03/15/94", DateMode::kDisplayToStored, in1900s), "19940315");
  EXPECT_EQ(ConvertDate("03/15/94", DateMode::kDisplayToStored, in2000s), "20940315");
  EXPECT_EQ(ConvertDate("        ", DateMode::kDisplayToStored, in2000s), "        ");
  EXPECT_EQ(ConvertDate("1", DateMode::kStoredToDisplay), "  /  /  ");  // short input: no crash
  EXPECT_EQ(ConvertDate(std::string("\x7c\x01\x02", 3), DateMode::kHeaderToDisplay), "01/02/24");
  EXPECT_EQ(ConvertDate(std::string("\x05\x0c\x1f", 3), DateMode::kHeaderToDisplay), "12/31/05");
  EXPECT_EQ(ConvertDate("", DateMode::kTodayToHeader, in2000s), std::string("\x7e\x0c\x0c", 3));
  EXPECT_EQ(ConvertDate("", DateMode::kTodayToHeader, in1900s), std::string("\x5e\x06\x01", 3));
}

TEST(StoredForm, KeepsBytesOfUnchangedValues) {
  CurrentTable t;
  t.fields.resize(4);
  t.fields[1] = {"BORN", 'D', 8, 0, "07/04/61", "19610704"};
  t.fields[2] = {"AMOUNT", 'N', 6, 2, "  1.5 ", "  1.5 "};
  t.fields[3] = {"OK", 'L', 1, 0, "T", "1"};
  t.fieldCount = 3;
  EXPECT_EQ(StoredForm(t, 1), "19610704");
  EXPECT_EQ(StoredForm(t, 2), "  1.5 ");
  EXPECT_EQ(StoredForm(t, 3), "1");
  // Typed anew: converted.
  t.fields[1].value = "07/05/61";
  t.fields[2].value = "2";
  t.fields[3].value = "y";
  EXPECT_EQ(StoredForm(t, 1).substr(2), "610705");
  EXPECT_EQ(StoredForm(t, 2), "  2.00");
  EXPECT_EQ(StoredForm(t, 3), "T");
}

}  // namespace
