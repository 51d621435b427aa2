// The 50-column bar that PACK and SORT draw as a pass goes through the
// records: a marker line of 50 lower half blocks, and below it the bar of
// upper half blocks growing to the same width.
#pragma once

#include <cstdint>

#include "terminal/terminal.h"

class ProgressBar {
 public:
  explicit ProgressBar(Terminal& term) : term_(term) {}

  // The marker line and the label of an empty bar.
  void Start();
  // Draws the bar up to `done` out of `total` (the whole part of
  // done / total x 50 columns).
  void Advance(int64_t done, int64_t total);

  int Position() const { return position_; }

 private:
  Terminal& term_;
  int position_ = 0;
};
