/*
 * Checks EntryProblem against a table of entries for each field type, and checks the exact wording
 * of each refusal.
 */
#include "query/entry_check.h"

#include <gtest/gtest.h>

namespace {

// Builds a field as the header would hold it: the name "F" followed by NUL fill, with length and
// decimals narrowed to bytes.
FieldInfo Field(char type, int length, int decimals = 0) {
  FieldInfo f;
  f.name = std::string("F") + std::string(10, '\0');
  f.type = type;
  f.length = static_cast<uint8_t>(length);
  f.decimals = static_cast<uint8_t>(decimals);
  return f;
}

// Blank entries of every type pass, and a C field accepts anything, since only N, D and L are
// checked.
TEST(EntryProblem, AcceptsWhatTheFieldCanHoldAndRefusesTheRest) {
  // A fixed day, so two-digit years are placed the same on every run; 02/29/28 passes only because
  // it lands in 2028.
  const CalendarDate today{2026, 12, 12};
  struct Case {
    FieldInfo field;
    std::string value;
    bool accepted;
  } cases[] = {
      {Field('N', 5), "12345", true},
      {Field('N', 5), "1234567", false},  // would be stored as 34567
      {Field('N', 5), "-1234", true},
      {Field('N', 5), "-12345", false},   // would lose its sign
      {Field('N', 5), "12.7 ", true},     // stored as " 12." as designed
      {Field('N', 2), "12.7", false},     // would be stored as "2."
      {Field('N', 8, 2), "3.14159", true},
      {Field('N', 8, 2), "99999.99", true},
      {Field('N', 8, 2), "100000", false},
      {Field('N', 4, 2), "-.5", true},
      {Field('N', 3, 2), "-.5", false},
      {Field('N', 5), "abc", false},      // no number
      {Field('N', 5), "12abc", false},
      {Field('N', 5), " +12 ", true},
      {Field('N', 19), "1234567890123456789", true},
      {Field('N', 19), "12345678901234567890", false},
      {Field('N', 19, 4), "12345678901234.5678", true},
      {Field('N', 5), "     ", true},
      {Field('D', 8), "03/15/94", true},
      {Field('D', 8), "07/04/1961", true},
      {Field('D', 8), "02/29/1900", false},
      {Field('D', 8), "02/29/2000", true},
      {Field('D', 8), "07/04/196", false},
      {Field('D', 8), "13/45/99", false},
      {Field('D', 8), "02/29/28", true},  // 2028 is a leap year
      {Field('D', 8), "02/29/27", false},
      {Field('D', 8), "04/31/26", false},
      {Field('D', 8), "00/10/26", false},
      {Field('D', 8), "3/15/94 ", false},
      {Field('D', 8), "03-15-94", false},
      {Field('D', 8), "031594  ", false},
      {Field('D', 8), "        ", true},
      {Field('L', 1), "y", true},
      {Field('L', 1), "F", true},
      {Field('L', 1), "?", true},
      {Field('L', 1), " ", true},
      {Field('L', 1), "X", false},
      {Field('C', 10), "anything  ", true},
  };
  // Each case only asks whether a problem was reported; the wording is checked separately below.
  for (const Case& c : cases) {
    std::string problem = EntryProblem(c.field, c.value, today);
    // On failure the message shows type, length, decimals and the quoted value, as in N5,0
    // '1234567', followed by any problem text.
    EXPECT_EQ(problem.empty(), c.accepted)
        << c.field.type << int(c.field.length) << "," << int(c.field.decimals) << " '" << c.value << "': "
        << problem;
  }
}

// Pins the four refusal messages word for word, including the blank that NumberText puts before
// the width.
TEST(EntryProblem, SaysWhatToType) {
  const CalendarDate today{2026, 12, 12};
  EXPECT_EQ(EntryProblem(Field('N', 5), "1234567", today),
            "Number too wide for this field: at most 5 characters");
  EXPECT_EQ(EntryProblem(Field('D', 8), "13/45/99", today), "Invalid date: enter MM/DD/YY or MM/DD/YYYY");
  EXPECT_EQ(EntryProblem(Field('N', 5), "abc", today), "Invalid number: enter digits, a sign and a point");
  EXPECT_EQ(EntryProblem(Field('L', 1), "X", today), "Invalid logical value: enter T or F");
}

}  // namespace
