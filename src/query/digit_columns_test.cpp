#include "query/digit_columns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// A value as a numeric field stores it, right-aligned: a random number of
// whole digits, a minus now and then, and the field's places.
std::string StoredValue(std::mt19937& random, int width, int decimals) {
  const int room = decimals > 0 ? width - decimals - 1 : width;
  const bool negative = room > 0 && random() % 4 == 0;
  const int whole = static_cast<int>(random() % static_cast<unsigned>(room - (negative ? 1 : 0) + 1));
  std::string text = negative ? "-" : "";
  for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + random() % 10);
  if (decimals > 0) {
    text += '.';
    for (int i = 0; i < decimals; ++i) text += static_cast<char>('0' + random() % 10);
  }
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

// Every field width and number of places the columns take, with values
// laid out as the program writes them, blank ones, and values spoilt in
// one byte or written some other way (left-aligned, a plus sign, a point
// elsewhere). The columns with the values they refuse read the slow way
// must give the exact total of reading every value the slow way, and the
// bytes after the field must not count.
TEST(DigitColumns, TotalAgreesWithReadingEveryValue) {
  if (!DigitColumns::Fits(8, 2)) GTEST_SKIP() << "no vector unit here";
  std::mt19937 random(17);
  const std::string spoilers = " -+.0123456789x\t/";
  for (int width = 1; width <= 16; ++width) {
    for (int decimals = 0; decimals < width; ++decimals) {
      ASSERT_TRUE(DigitColumns::Fits(width, decimals)) << width << "," << decimals;
      DigitColumns columns(width, decimals);
      DecimalTotal byColumns, byValue;
      int taken = 0, refused = 0;
      for (int i = 0; i < 9000; ++i) {
        std::string text = StoredValue(random, width, decimals);
        switch (random() % 8) {
          case 0:
            text[random() % text.size()] = spoilers[random() % spoilers.size()];
            break;
          case 1: {
            const size_t lead = text.find_first_not_of(' ');
            if (lead != std::string::npos) text = text.substr(lead) + std::string(lead, ' ');
            break;
          }
          case 2:
            text.assign(static_cast<size_t>(width), ' ');
            break;
          default:
            break;
        }
        // What follows the field in the record: digits and points.
        std::string record = text;
        for (int k = 0; k < 16; ++k) record += "9.-5"[random() % 4];
        byValue.Add(text);
        if (columns.Add(record.data())) {
          ++taken;
        } else {
          ++refused;
          byColumns.Add(text);
        }
        if (i == 6000) columns.MoveTo(byColumns);
      }
      columns.MoveTo(byColumns);
      ASSERT_EQ(byColumns.Text(), byValue.Text()) << "width " << width << ", decimals " << decimals;
      EXPECT_GT(taken, 6000) << width << "," << decimals;
      EXPECT_GT(refused, 0) << width << "," << decimals;
    }
  }
}

// Nines in every column, far more of them than a 16-bit count holds.
TEST(DigitColumns, ManyLargestValuesAddUpExactly) {
  if (!DigitColumns::Fits(8, 2)) GTEST_SKIP() << "no vector unit here";
  DigitColumns columns(16, 3);
  DecimalTotal total;
  const std::string nines = "999999999999.999", negative = "-99999999999.999";
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(columns.Add((i % 5 ? nines : negative).c_str()));
  columns.MoveTo(total);
  // 80,000 x 999999999999.999 - 20,000 x 99999999999.999
  EXPECT_EQ(total.Text(), " 77999999999999940");
}

TEST(DigitColumns, TakesOnlyFieldsOfSixteenBytesAtMostWithRoomForThePoint) {
  if (!DigitColumns::Fits(8, 2)) GTEST_SKIP() << "no vector unit here";
  EXPECT_FALSE(DigitColumns::Fits(0, 0));
  EXPECT_FALSE(DigitColumns::Fits(17, 0));
  EXPECT_FALSE(DigitColumns::Fits(4, 4));
  EXPECT_TRUE(DigitColumns::Fits(4, 3));
}

}  // namespace
