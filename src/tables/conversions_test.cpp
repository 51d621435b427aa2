/*
 * These tests check the conversions between a field's stored bytes and the text the program shows.
 * Numbers are cut and aligned to a field's width and decimals. Two-digit years are placed in a
 * window around the current year, typed dates are checked against the calendar, and logical
 * letters are mapped. Dates are also converted at fixed positions without any check. StoredForm
 * keeps a field's read bytes while its value still equals their display form. Each table-driven
 * test loops over its cases and streams the input into the failure message, so a failing case
 * names itself.
 */
#include "tables/conversions.h"

#include <gtest/gtest.h>

namespace {

// The digits are read as written, so "1e5" stops at the "e" and "abc" counts as zero. "-0.001" cut
// to two places is zero and loses its sign ("  0.00"). "1234567" in width 5 keeps only its last
// five characters.
TEST(NormaliseNumber, CutsPadsAndAligns) {
  struct Case {
    const char* value;
    int width, decimals;
    const char* stored;
  } cases[] = {
      {"3.14159", 8, 2, "    3.14"}, {"2.5", 8, 2, "    2.50"},   {"7", 8, 2, "    7.00"},
      {"0", 8, 2, "    0.00"},       {"0.001", 8, 2, "    0.00"}, {"0.5", 8, 2, "     .50"},
      {"-1.239", 8, 2, "   -1.23"},  {"12.7", 5, 0, "  12."},     {"1234567", 5, 0, "34567"},
      {"42", 5, 0, "   42"},         {"-0.25", 6, 2, "  -.25"},   {"abc", 4, 0, "   0"},
      {"1e5", 6, 0, "     1"},       {"100000000000000000000", 22, 0, " 100000000000000000000"},
      {"0.7", 5, 0, "   0."},         {"12.0", 5, 0, "   12"},     {"-0.001", 6, 2, "  0.00"},
      {"+5", 3, 0, "  5"},           {"007.10", 6, 2, "  7.10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormaliseNumber(c.value, c.width, c.decimals), c.stored) << c.value;
}

// A blank value never becomes zero: empty text or all blanks come back as blanks of the field's
// width.
TEST(NormaliseNumber, BlankStaysBlank) {
  EXPECT_EQ(NormaliseNumber("", 8, 2), "        ");
  EXPECT_EQ(NormaliseNumber("     ", 5, 0), "     ");
}

// Every digit that fits the field is kept, however many there are.
TEST(NormaliseNumber, KeepsEveryDigitUpToNineteenCharacters) {
  struct Case {
    const char* value;
    int width, decimals;
    const char* stored;
  } cases[] = {
      {"1", 1, 0, "1"},
      {"-9", 2, 0, "-9"},
      {"123456789012345", 15, 0, "123456789012345"},
      {"1234567890123456", 16, 0, "1234567890123456"},
      {"9007199254740993", 17, 0, " 9007199254740993"},
      {"1234567890123456789", 19, 0, "1234567890123456789"},
      {"-123456789012345678", 19, 0, "-123456789012345678"},
      {"12345678901234.5678", 19, 4, "12345678901234.5678"},
      {"0.123456789012345678", 19, 18, ".123456789012345678"},
      {"99999999999999999.9", 19, 1, "99999999999999999.9"},
  };
  // Each result is normalised a second time with the same width and decimals, so a value shown
  // after entry can be written back unchanged.
  for (const auto& c : cases) {
    const std::string stored = NormaliseNumber(c.value, c.width, c.decimals);
    EXPECT_EQ(stored, c.stored) << c.value;
    // What is shown after entry is what is written: normalising again changes nothing.
    EXPECT_EQ(NormaliseNumber(stored, c.width, c.decimals), stored) << c.value;
  }
}

// The decimals come from where the point stands: "    3.14" has size 8 and its point at 5, so 8 -
// 5 - 1 = 2. In "  12." the point is last, which gives 0.
TEST(NormaliseNumber, StoredFormsAreTheirOwnStoredForm) {
  for (const char* stored : {"  12.", "   0.", "    3.14", "     .50", "   -1.23", "  -.25", "    0.00", "   42"}) {
    const std::string s = stored;
    const size_t point = s.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(s.size() - point - 1);
    EXPECT_EQ(NormaliseNumber(s, static_cast<int>(s.size()), decimals), s) << stored;
  }
}

// Leading zeros of the whole part and trailing zeros of the fraction are dropped: "0013" and "750"
// give " 13.75". A negative zero is written " 0", with no sign.
TEST(DecimalNumberText, TheProgramsWayOfWritingNumbers) {
  EXPECT_EQ(DecimalNumberText(false, "0013", "750"), " 13.75");
  EXPECT_EQ(DecimalNumberText(true, "2", "5"), "-2.5");
  EXPECT_EQ(DecimalNumberText(false, "", "5"), " .5");
  EXPECT_EQ(DecimalNumberText(true, "000", "000"), " 0");
  EXPECT_EQ(DecimalNumberText(false, "12345678901234567890123", ""), " 12345678901234567890123");
}

// In 2026 two-digit years run from 1947 to 2046.
TEST(WindowYear, SeventyNineYearsBackTwentyAhead) {
  // The window reaches 79 years back and 20 ahead. In 2000, 20 gives 2020 but 21 gives 1921. In
  // 2100, 20 gives 2120, exactly twenty years ahead.
  struct Case {
    int twoDigits, thisYear, year;
  } cases[] = {
      {61, 2026, 1961}, {30, 2026, 2030}, {46, 2026, 2046}, {47, 2026, 1947}, {99, 2026, 1999},
      {0, 2026, 2000},  {26, 2026, 2026}, {20, 2000, 2020}, {21, 2000, 1921}, {79, 2079, 2079},
      {0, 1999, 2000},  {19, 1999, 2019}, {20, 1999, 1920}, {99, 2100, 2099}, {20, 2100, 2120},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowYear(c.twoDigits, c.thisYear), c.year) << c.twoDigits << " in " << c.thisYear;
}

// With today in 2026, two-digit years 47 to 99 fall in the 1900s. 02/29/1900 is refused because
// 1900 is no leap year, while 2000 and 2028 are. A one-digit month or day, or year 0000, is
// refused.
TEST(StoredDateOf, TypedDatesOfEitherCentury) {
  const CalendarDate today{2026, 12, 12};
  struct Case {
    const char* typed;
    const char* stored;  // empty: refused
  } cases[] = {
      {"07/04/61", "19610704"},   {"07/04/1961", "19610704"}, {"07/04/2061", "20610704"},
      {"12/31/99", "19991231"},   {"01/01/00", "20000101"},   {"03/15/94", "19940315"},
      {"12/31/46", "20461231"},   {"01/01/47", "19470101"},   {"02/29/28", "20280229"},
      {"02/29/1900", ""},         {"02/29/2000", "20000229"}, {"02/29/27", ""},
      {" 07/04/61  ", "19610704"}, {"13/01/61", ""},          {"00/10/61", ""},
      {"07/32/61", ""},           {"7/4/61", ""},             {"07/04/961", ""},
      {"07-04-61", ""},           {"07/04/0000", ""},         {"07/04/0001", "00010704"},
      {"", ""},                   {"ab/cd/ef", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StoredDateOf(c.typed, today), c.stored) << c.typed;
}

TEST(NormaliseLogical, MapsTheKnownLetters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1", "T"}, {"t", "T"}, {"Y", "T"}, {"y", "T"}, {"T", "T"}, {"0", "F"},
               {"f", "F"}, {"N", "F"}, {"n", "F"}, {"F", "F"}, {"?", "?"}, {" ", " "}};
  for (const auto& c : cases) EXPECT_EQ(NormaliseLogical(c.in), c.out) << c.in;
}

// Fixed positions mean no calendar check: "02/30/61" is stored as "19610230". The header year is a
// count since 1900, so 0x7C (124) is shown as "24". Writing today in 2026 gives 126, 0x7E.
TEST(ConvertDate, ConvertsAtFixedPositions) {
  const CalendarDate in1900s{1994, 6, 1}, in2000s{2026, 12, 12};
  EXPECT_EQ(ConvertDate("20010704", DateMode::kStoredToDisplay), "07/04/01");
  EXPECT_EQ(ConvertDate("19      ", DateMode::kStoredToDisplay), "        ");
  EXPECT_EQ(ConvertDate("        ", DateMode::kStoredToDisplay), "        ");
  EXPECT_EQ(ConvertDate("03/15/94", DateMode::kDisplayToStored, in1900s), "19940315");
  EXPECT_EQ(ConvertDate("03/15/94", DateMode::kDisplayToStored, in2000s), "19940315");
  EXPECT_EQ(ConvertDate("03/15/30", DateMode::kDisplayToStored, in2000s), "20300315");
  EXPECT_EQ(ConvertDate("03/15/1930", DateMode::kDisplayToStored, in2000s), "19300315");
  EXPECT_EQ(ConvertDate("02/30/61", DateMode::kDisplayToStored, in2000s), "19610230");  // no real day: fixed places
  EXPECT_EQ(ConvertDate("        ", DateMode::kDisplayToStored, in2000s), "        ");
  EXPECT_EQ(ConvertDate("1", DateMode::kStoredToDisplay), "  /  /  ");  // short input: no crash
  EXPECT_EQ(ConvertDate(std::string("\x7c\x01\x02", 3), DateMode::kHeaderToDisplay), "01/02/24");
  EXPECT_EQ(ConvertDate(std::string("\x05\x0c\x1f", 3), DateMode::kHeaderToDisplay), "12/31/05");
  EXPECT_EQ(ConvertDate("", DateMode::kTodayToHeader, in2000s), std::string("\x7e\x0c\x0c", 3));
  EXPECT_EQ(ConvertDate("", DateMode::kTodayToHeader, in1900s), std::string("\x5e\x06\x01", 3));
}

// Entry 0 is the deletion flag and is left at its default. Each stored form returns the read bytes
// while the value equals their display form, so "  1.5 " keeps its spelling instead of becoming "
// 1.50".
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
  // The century of a typed two-digit year comes from the real system date, so only YYMMDD is
  // compared.
  EXPECT_EQ(StoredForm(t, 1).substr(2), "610705");
  EXPECT_EQ(StoredForm(t, 2), "  2.00");
  EXPECT_EQ(StoredForm(t, 3), "T");
}

}  // namespace
