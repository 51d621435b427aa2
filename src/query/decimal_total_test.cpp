/*
 * Checks DecimalTotal three ways: Value against doubles for short inputs, and Text against full
 * digit strings for wide ones. It also checks that the quick Add read agrees with AddExact, for
 * fixed and random texts, after prior totals of different scales. Randomness comes from a fixed
 * linear congruential step and seeded mt19937, so every run sees the same inputs.
 */
#include "query/decimal_total.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Texts that begin with no number add zero, so such cases only test what is skipped.
double Total(const std::vector<std::string>& texts) {
  DecimalTotal total;
  for (const std::string& t : texts) total.Add(t);
  return total.Value();
}

TEST(DecimalTotal, AddsTextsTheWayNumericValueReadsThem) {
  struct Case {
    std::vector<std::string> texts;
    double expected;
  } cases[] = {
      {{}, 0},
      {{"    1.50", "    2.25", "   10.00"}, 13.75},
      {{"    5", " -7.5"}, -2.5},
      {{"  .5"}, 0.5},
      {{"+3", "-.25"}, 2.75},
      {{"abc", "", "   ", "-", "."}, 0},
      {{"12ABC", "03/15/94", "T"}, 15},   // the number a text begins with; a date's month
      {{"1.5", "0.25", "3", "0.125"}, 4.875},  // places of different widths
      {{"007.10", "-0007.1"}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Total(c.texts), c.expected) << c.texts.size() << " texts";
  }
}

TEST(DecimalTotal, TwoDecimalTotalsStayExactOverMillionsOfRecords) {
  // Amounts that a plain double sum gets wrong in the last digits.
  DecimalTotal total;
  double naive = 0;
  int64_t cents = 0;
  uint32_t seed = 12345;
  char text[32];
  for (int i = 0; i < 5000000; ++i) {
    // A 32-bit wrapping linear congruential step with a fixed seed, so the amounts repeat from run
    // to run.
    seed = seed * 1103515245u + 12345u;
    int64_t amount = static_cast<int64_t>(seed % 10000000u);  // up to 99999.99
    cents += amount;
    // Right-aligns the whole part in nine places with two decimals, twelve characters in all:
    // amount 1234567 gives "    12345.67".
    std::snprintf(text, sizeof text, "%9lld.%02lld", static_cast<long long>(amount / 100),
                  static_cast<long long>(amount % 100));
    total.Add(text);
    naive += amount / 100.0;
  }
  // cents stays below about 5 × 10^13, well under 2^53, so it converts exactly. This is then one
  // rounding of the true total, the same single rounding Value does through strtod.
  const double exact = static_cast<double>(cents) / 100.0;
  EXPECT_EQ(total.Value(), exact);
  EXPECT_NE(naive, exact);  // shows why the exact sum is needed
}

TEST(DecimalTotal, VeryLongNumbersStillCount) {
  DecimalTotal total;
  total.Add("123456789012345678901234567890");
  // With 27 places this raises the scale. The 30-digit total held in units cannot be multiplied by
  // 10^27 within the limit, so it moves to Wide first.
  total.Add("1.000000000000000000000000001");
  total.Add("0.5");
  EXPECT_DOUBLE_EQ(total.Value(), 123456789012345678901234567890.0 + 1.5);
}

TEST(DecimalTotal, FinePlacesAfterLargeTotalsDoNotOverflow) {
  DecimalTotal total;
  for (int i = 0; i < 1000; ++i) total.Add("999999999999999999");
  // The thousand values sum to about 10^21 units at scale 0. Scaling them by 10^18 for this value
  // would pass 10^37, so they move to Wide instead.
  total.Add("0.000000000000000001");
  EXPECT_DOUBLE_EQ(total.Value(), 999999999999999999.0 * 1000);
}

std::string TotalText(const std::vector<std::string>& texts) {
  DecimalTotal total;
  for (const std::string& t : texts) total.Add(t);
  return total.Text();
}

// The total keeps every digit, however wide the values.
TEST(DecimalTotal, TextKeepsEveryDigit) {
  struct Case {
    std::vector<std::string> texts;
    std::string expected;
  } cases[] = {
      {{}, " 0"},
      {{"    1.50", "    2.25", "   10.00"}, " 13.75"},
      {{"    5", " -7.5"}, "-2.5"},
      {{"  .5"}, " .5"},
      {{"1.25", "-1.25"}, " 0"},
      {{"1234567890123456789", "1234567890123456789"}, " 2469135780246913578"},
      {{"9999999999999999999", "1"}, " 10000000000000000000"},
      {{"12345678901234.5678", "0.0001"}, " 12345678901234.5679"},
      {{"-1234567890123456789", "1"}, "-1234567890123456788"},
      {{"123456789012345678901234567890", "1.000000000000000000000000001", "0.5"},
       " 123456789012345678901234567891.500000000000000000000000001"},
      {{"99999999999999999999999999999999999999999", "-99999999999999999999999999999999999999998"}, " 1"},
      {{"0.000000000000000001", "999999999999999999"}, " 999999999999999999.000000000000000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(TotalText(c.texts), c.expected) << c.texts.size() << " texts";
}

TEST(DecimalTotal, LargeTotalsOutgrowTheExactPartWithoutLosingDigits) {
  DecimalTotal total;
  // 10^19 - 1, a million times: far beyond 64 bits; then 18 places more
  // than 128 bits hold.
  for (int i = 0; i < 1000000; ++i) total.Add("9999999999999999999");
  // Each value has 19 digits and takes the exact path. The sum reaches about 10^25, and 18 more
  // places would put it far past 10^37.
  total.Add(".000000000000000001");
  EXPECT_EQ(total.Text(), " 9999999999999999999000000.000000000000000001");
}

}  // namespace

namespace {

TEST(DecimalTotal, QuickReadingAgreesWithTheExactPath) {
  // Each value is added after totals of different decimals, through Add
  // and through the exact path alone: the totals must be the same.
  const std::vector<std::string> values = {
      "", "          ", "-", "+", ".", "-.", " - 5", "-0", "+0", "0", "-0.00", ".5", "-.5", "+.5",
      "5.", "-5.", "  1234.56", "1234.567", "   -99.99", "00000000000000000012.5",
      "123456789012345678", "-123456789012345678", "1234567890123456789", "-9999999999999999999",
      "99999999999999999.9", "0.000000000000000001", "0.0000000000000000001",
      "1.000000000000000000000000000000000000001", "18446744073709551616", "99999999999999999999999999",
      "1 234", "12 .5", "1. 5", " 1.2.3", "--5", "+-5", "5-", "abc", "12ABC", "1e5", "\t5", "0x10",
      "99999999999999999999999999999999999999999", "-.000000000000000000000000000000000000007",
  };
  // The prior totals set scales from 0 up to more than 18, and one sits near 10^35. Each value
  // therefore meets both the quick read's scale test and the move to Wide.
  const std::vector<std::vector<std::string>> before = {
      {}, {"1"}, {"0.25"}, {"-3.125"}, {"0.000000000000000000000001"},
      {"99999999999999999999999999999999999"},
  };
  for (const auto& first : before) {
    for (const std::string& v : values) {
      DecimalTotal quick, exact;
      for (const std::string& f : first) {
        quick.Add(f);
        exact.AddExact(f);
      }
      // A second add of the same value checks the state the first one left, such as a scale it
      // raised.
      for (int twice = 0; twice < 2; ++twice) {
        quick.Add(v);
        exact.AddExact(v);
        EXPECT_EQ(quick.Text(), exact.Text()) << "\"" << v << "\" after " << first.size() << " values";
      }
    }
  }
}

// Running totals of random texts, most of them numbers as dBASE programs
// store them and some nearly so, of every width up to 20, agree with the
// exact path after every value.
TEST(DecimalTotal, QuickReadingOfRandomTextsAgreesWithTheExactPath) {
  std::mt19937 random(5);
  const std::string anything = " -+.0123456789x";
  for (int sequence = 0; sequence < 40; ++sequence) {
    DecimalTotal quick, exact;
    for (int n = 0; n < 1000; ++n) {
      const size_t width = random() % 21;
      std::string v;
      if (random() % 4 != 0) {
        // Right-aligned: a minus now and then, digits, perhaps a point.
        std::string number = random() % 5 == 0 ? "-" : "";
        const size_t digits = random() % (width + 1);
        // When point is width + 1 or equals digits, the loop never reaches it and no point is
        // written; point 0 gives a leading one such as "-.5".
        const size_t point = random() % 3 == 0 ? width + 1 : random() % (digits + 1);
        for (size_t i = 0; i < digits; ++i) {
          if (i == point) number += '.';
          number += static_cast<char>('0' + random() % 10);
        }
        // The minus and point can make number longer than width; it is then used unpadded.
        v = std::string(width > number.size() ? width - number.size() : 0, ' ') + number;
      } else {
        // Random mixes of blanks, signs, points, digits and x, which the quick read must either
        // pass on or stop early on.
        for (size_t i = 0; i < width; ++i) v += anything[random() % anything.size()];
      }
      quick.Add(v);
      exact.AddExact(v);
      ASSERT_EQ(quick.Text(), exact.Text()) << "\"" << v << "\" in sequence " << sequence;
    }
  }
}

TEST(DecimalTotal, QuickReadingGivesTheValuesExpected) {
  // Zero's text is taken from a real total rather than written out, so the first case only checks
  // that .5 and -.5 cancel to that same form.
  DecimalTotal zero;
  zero.Add("-0");
  const std::string zeroText = zero.Text();
  const struct {
    std::vector<std::string> texts;
    std::string expected;
  } sums[] = {
      {{"   .5", "  -.5"}, zeroText},
      {{"1234567890123456789", "1"}, " 1234567890123456790"},
      {{"999999999999999999", "999999999999999999"}, " 1999999999999999998"},
      {{"0.01", "99999999999999999"}, " 99999999999999999.01"},
      {{"1 234", "12ABC"}, " 13"},
  };
  for (const auto& s : sums) {
    DecimalTotal total;
    for (const std::string& t : s.texts) total.Add(t);
    EXPECT_EQ(total.Text(), s.expected) << s.texts.front();
  }
}

}  // namespace
