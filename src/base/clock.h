// Time of day for the caller's minutes and the waits.
#pragma once

#include <ctime>

class Clock {
 public:
  // Counts from the local midnight before the moment it is made.
  Clock();
  explicit Clock(time_t midnight) : midnight_(midnight) {}

  // Seconds since that midnight, with fractions. A call that runs past
  // midnight keeps counting (86400 and more), so deadlines never jump.
  double SecondsSinceMidnight() const;

  // The local date and time when the clock was made.
  const std::tm& StartTime() const { return start_; }

 private:
  time_t midnight_ = 0;
  std::tm start_{};
};

// Timer ticks, about 18.2 a second, from the monotonic clock.
long TimerTicks();
