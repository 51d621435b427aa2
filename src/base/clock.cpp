/*
 * Measures the time of day from a local midnight fixed when the Clock is built, and gives coarse
 * timer ticks from the monotonic clock.
 */
#include "base/clock.h"

#include <sys/time.h>

#include <chrono>

Clock::Clock() {
  time_t now = time(nullptr);
  localtime_r(&now, &start_);
  std::tm midnight = start_;
  midnight.tm_hour = 0;
  midnight.tm_min = 0;
  midnight.tm_sec = 0;
  // With -1, mktime decides itself whether daylight saving applied at that midnight.
  midnight.tm_isdst = -1;
  midnight_ = mktime(&midnight);
}

double Clock::SecondsSinceMidnight() const {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec - midnight_) + tv.tv_usec / 1e6;
}

long TimerTicks() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Seconds on the steady clock times 18.2, truncated to whole ticks.
  return static_cast<long>(std::chrono::duration<double>(now).count() * 18.2);
}
