#include "commands/progress_bar.h"

#include <gtest/gtest.h>

#include "startup/program.h"

namespace {

TEST(ProgressBar, GrowsToFiftyColumnsByWholeParts) {
  Program p;  // no console and no line: the output goes nowhere
  p.caller.localMode = true;
  ProgressBar bar(p.term);
  struct Case {
    int64_t total;
    std::vector<int> positions;  // after each record
  } cases[] = {
      {3, {16, 33, 50}},
      {1, {50}},
      {100, {}},
  };
  for (const Case& c : cases) {
    bar.Start();
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(p.out.textColour, 4);
    for (int64_t r = 1; r <= c.total; ++r) {
      bar.Advance(r, c.total);
      if (!c.positions.empty()) {
        EXPECT_EQ(bar.Position(), c.positions[static_cast<size_t>(r - 1)]) << r;
      }
    }
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(p.out.textColour, 7);
  }
  bar.Start();
  bar.Advance(0, 0);  // no records: the bar stays empty
  EXPECT_EQ(bar.Position(), 0);
}

}  // namespace
