// What ends a call while output waits: the program's hooks, wired into the
// caller's line and the console by Program and main.
#include "startup/program_hooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "terminal/serial/tty_line.h"

namespace {

// A pseudo-terminal: the caller's end and the device path the door opens.
struct Pty {
  int master = -1;
  std::string device;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) device = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
};

// A caller on a terminal-device line who has sent XOFF: every send waits.
struct HeldCall {
  Pty pty;
  Program p;
  ProgramHooks hooks{p};

  HeldCall() {
    p.term.hooks = &hooks;
    p.caller.localMode = false;
    auto line = std::make_unique<TtyLine>();  // the full time-out of about 5 seconds
    if (line->Open(pty.device + ":2400,N,8,1,RB1024,XON") != 0) return;
    p.SetLine(std::move(line));
    if (write(pty.master, "\x13", 1) != 1) return;
    for (int i = 0; i < 100; ++i) {  // until the line has seen the XOFF
      p.line->Waiting();
      usleep(2000);
    }
  }
  void MinutesLeft(double minutes) {
    p.caller.endMinute =
        static_cast<int32_t>(std::floor(p.clock.SecondsSinceMidnight() / 60.0 + minutes));
  }
  // How long a send takes, in milliseconds.
  long Send() {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(p.line->Send("held"), LineError::kSendTimeOut);
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
  }
};

}  // namespace

TEST(ProgramHooks, CallersTimeOverGivesUpAHeldSend) {
  HeldCall call;
  ASSERT_NE(call.p.line, nullptr);
  call.MinutesLeft(-2);
  EXPECT_TRUE(call.hooks.CallEnding());
  EXPECT_LT(call.Send(), 1000);
}

TEST(ProgramHooks, TimeLeftOrLocalModeLetsTheSendWait) {
  HeldCall call;
  ASSERT_NE(call.p.line, nullptr);
  call.MinutesLeft(30);
  EXPECT_FALSE(call.hooks.CallEnding());
  call.MinutesLeft(-2);
  call.p.caller.localMode = true;  // no time limit in local mode
  EXPECT_FALSE(call.hooks.CallEnding());
}
