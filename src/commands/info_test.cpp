/*
 * Checks the twelve-hour clock text, including midnight hours shown as 0 rather than 12, noon as
 * 12p, and the padded single-digit hours.
 */
#include "commands/info.h"

#include <gtest/gtest.h>

TEST(Info, TwelveHourClock) {
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {
      {21, 7, " 9:07p"}, {12, 0, "12:00p"}, {0, 15, " 0:15a"}, {0, 59, " 0:59a"},
      {11, 59, "11:59a"}, {13, 5, " 1:05p"}, {23, 59, "11:59p"}, {9, 30, " 9:30a"},
  };
  for (const auto& c : cases) EXPECT_EQ(TwelveHourTime(c.hour, c.minute), c.text) << c.hour << ":" << c.minute;
}
