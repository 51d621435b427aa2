#include "startup/signals.h"

#include <csignal>

namespace {
volatile sig_atomic_t terminationRequested = 0;

void OnTermination(int) { terminationRequested = 1; }
}  // namespace

void InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnTermination;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);  // a broken line shows as a lost carrier
}

bool TerminationRequested() { return terminationRequested != 0; }
