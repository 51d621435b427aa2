/*
 * Decides from the caller record, the line, the clock and the hooks whether a call still goes on.
 * It also blocks on the keyboard and line descriptors until one has input or the timeout passes.
 */
#include "terminal/terminal.h"

#include <poll.h>

#include <cmath>

bool CarrierPresent(Terminal& term) {
  if (term.noCarrierCheck) return term.line == nullptr || !term.line->Ended();
  return term.line != nullptr && term.line->Carrier();
}

int32_t MinutesLeft(const Terminal& term) {
  // endMinute is in minutes since midnight; floor turns 0.5 minutes left into 0 and -0.5 into -1,
  // so time counts as over only once the end minute has passed.
  double left = term.caller.endMinute - term.clock.SecondsSinceMidnight() / 60.0;
  return static_cast<int32_t>(std::floor(left));
}

bool CallerGone(Terminal& term) {
  if (term.hooks != nullptr && term.hooks->EndSignalled()) return true;
  if (term.caller.localMode) return false;
  return !CarrierPresent(term) || MinutesLeft(term) < 0;
}

void WaitForInput(Terminal& term, int timeoutMs) {
  pollfd fds[2];
  int n = 0;
  if (term.console.KeyboardFd() >= 0) fds[n++] = {term.console.KeyboardFd(), POLLIN, 0};
  if (!term.Local() && term.line->PollFd() >= 0) fds[n++] = {term.line->PollFd(), POLLIN, 0};
  poll(fds, static_cast<nfds_t>(n), timeoutMs);
}
