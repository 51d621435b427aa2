/*
 * Checks the access levels and the speed parts against case tables, each row traced by its input
 * so that a failing one is named.
 */
#include "startup/caller_terms.h"

#include <gtest/gtest.h>

// All-zero thresholds let a number of 0 reach level 4, while -3 stays below the first threshold
// and gets 0.
TEST(CallerTerms, AccessLevelFromThresholds) {
  struct Case {
    std::array<int32_t, 4> thresholds;
    int32_t security;
    int16_t level;
  } cases[] = {
      {{10, 20, 30, 40}, 25, 2}, {{10, 20, 30, 40}, 40, 4}, {{10, 20, 30, 40}, 10, 1},
      {{10, 20, 30, 40}, 5, 0},  {{0, 0, 0, 0}, 0, 4},      {{0, 0, 0, 0}, -3, 0},
      // Tested in order: the last threshold reached wins.
      {{10, 50, 20, 15}, 30, 4}, {{10, 50, 60, 70}, 55, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.security);
    EXPECT_EQ(AccessLevelFor(c.security, c.thresholds), c.level);
  }
}

// With no lock and a limit of 0, only a speed that reads as 0 passes, since the refusal test is
// greater-than.
TEST(CallerTerms, SpeedPart) {
  struct Case {
    const char* line;
    int32_t limit;
    bool locked;
    const char* part;  // null: turned away
  } cases[] = {
      {"2400 BAUD,N,8,1  ", 9600, false, "2400 BAUD,N,8,1"},
      {"19200 BAUD,N,8,1", 9600, false, nullptr},
      {"19200 BAUD,N,8,1", 9600, true, "9600 BAUD,N,8,1"},
      {"19200", 9600, true, nullptr},
      {"1200 BAUD", 0, false, nullptr},  // no limit given turns every speed away
      {"0 BAUD", 0, false, "0 BAUD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<std::string> part = CallerSpeedPart(c.line, c.limit, c.locked);
    if (c.part == nullptr) {
      EXPECT_FALSE(part.has_value());
    } else {
      // ASSERT stops this row before an empty optional is read.
      ASSERT_TRUE(part.has_value());
      EXPECT_EQ(*part, c.part);
    }
  }
  EXPECT_EQ(LineSettingsText("COM1", "2400 BAUD,N,8,1"), "COM1:2400 BAUD,N,8,1,RB1024,XON");
}
