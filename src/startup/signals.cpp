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
  sigaction(SIGQUIT, &sa, nullptr);  // no core dump, no lock file left behind
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);  // a broken line shows as a lost carrier
  // A file grown past the size limit fails its write (a full disk to the
  // program, which then ends in order) instead of killing the program.
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool TerminationRequested() { return terminationRequested != 0; }
