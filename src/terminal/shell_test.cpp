/*
 * Checks OfflineText's rounding, trimming of zeros and sign handling.
 */
#include "terminal/shell.h"

#include <gtest/gtest.h>

TEST(Shell, OfflineSecondsInTheProgramsNumberForm) {
  // -0.001 rounds to "-0", shown as 0; a real negative keeps its minus in place of the leading
  // space.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {35.5, "(Offline for 35.5 seconds)"},
      {35.0, "(Offline for 35 seconds)"},
      {0.0, "(Offline for 0 seconds)"},
      {0.25, "(Offline for 0.25 seconds)"},
      {12.3456, "(Offline for 12.35 seconds)"},
      {-0.001, "(Offline for 0 seconds)"},
      {-2.5, "(Offline for-2.5 seconds)"},
      {3599.999, "(Offline for 3600 seconds)"},
  };
  for (const auto& c : cases) EXPECT_EQ(OfflineText(c.seconds), c.text) << c.seconds;
}
