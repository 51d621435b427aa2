#include "terminal/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "terminal/output.h"
#include "terminal/status_lines.h"

namespace {

std::string CurrentDirectory() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The child's side: a clean signal state and none of the program's files
// (the caller's line, the open table, the log) before the shell starts.
[[noreturn]] void ExecShell(const char* shell) {
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGTSTP, SIGTTOU, SIGTTIN})
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (close_range(3, ~0U, 0) != 0)
    for (long fd = 3, last = sysconf(_SC_OPEN_MAX); fd < last; ++fd) close(static_cast<int>(fd));
  execl(shell, shell, static_cast<char*>(nullptr));
  _exit(127);
}

// Runs the shell on the terminal `ttyFd` and waits for it to end. The
// program ignores the keyboard's interrupt keys meanwhile, as the shell's
// own jobs get them, and takes the terminal back afterwards.
void RunShell(int ttyFd) {
  const char* shell = std::getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";

  struct sigaction ignore {}, oldInt {}, oldQuit {}, oldTtou {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTTOU, &ignore, &oldTtou);
  const bool foreground = tcgetpgrp(ttyFd) == getpgrp();

  pid_t child = fork();
  if (child == 0) ExecShell(shell);
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }

  if (foreground) tcsetpgrp(ttyFd, getpgrp());
  sigaction(SIGTTOU, &oldTtou, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
}

}  // namespace

std::string OfflineText(double seconds) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::round(seconds * 100) / 100);
  std::string number = buf;
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  if (number == "-0") number = "0";
  if (number[0] != '-') number.insert(0, " ");
  return "(Offline for" + number + " seconds)";
}

void DosShell(Terminal& term, const std::string& serialSettings) {
  term.console.SetScrollRegion(0);
  ClearScreen(term);
  PrintLine(term, " ");
  PrintLine(term, "The SYSOP has shelled to DOS, please stand by...");

  // Measured from the moment itself: a start rounded to the second could
  // report a short shell as offline for less than no time.
  const double start = term.clock.SecondsSinceMidnight();
  const std::string directory = CurrentDirectory();
  if (term.console.Present()) {
    const int ttyFd = term.console.KeyboardFd();
    term.console.Suspend();
    RunShell(ttyFd);
    term.console.Resume();
  }
  if (!directory.empty() && CurrentDirectory() != directory && chdir(directory.c_str()) != 0) {
    // The directory is gone: the program goes on where the shell left it.
  }

  ClearScreen(term);
  DrawStatusLines(term, serialSettings);
  PrintLineValue(term, OfflineText(term.clock.SecondsSinceMidnight() - start));
  PrintLine(term, "The SYSOP has returned, thanks for waiting... ");
  PrintLine(term, " ");
  term.out.textColour = 5;
  PrintText(term, "Press ENTER to continue...");
}
