// The terminal-device line driven through real pseudo-terminal pairs: the
// test holds the caller's side (the master), the driver opens the other.
#include "terminal/serial/tty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

class CallerSide {
 public:
  CallerSide() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    device_ = ptsname(master_);
  }
  ~CallerSide() { Hang(); }
  const std::string& Device() const { return device_; }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
  // What the caller received within `ms`, stopping early once `want` bytes came.
  std::string Receive(size_t want, int ms = 2000) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  // Types without waiting: false when the line would not take it all.
  bool TryType(const std::string& bytes) {
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    ssize_t n = write(master_, bytes.data(), bytes.size());
    fcntl(master_, F_SETFL, flags);
    return n == static_cast<ssize_t>(bytes.size());
  }
  void Hang() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string device_;
};

// Waits until the line reports `n` characters (the pseudo-terminal hands
// them over a moment after they are written).
bool WaitFor(TtyLine& line, int n) {
  for (int i = 0; i < 200; ++i) {
    if (line.Waiting() >= n) return true;
    usleep(5000);
  }
  return false;
}

}  // namespace

TEST(TtyLine, SendsAndReceivesBytesUnchanged) {
  CallerSide caller;
  TtyLine line;
  ASSERT_EQ(line.Open(caller.Device() + ":2400 BAUD,N,8,1,RB1024,XON"), 0);
  const std::string out = "\x0c\x1b[1;33mHello\r\n\x08 \x08\xb2";
  EXPECT_EQ(line.Send(out), 0);
  EXPECT_EQ(caller.Receive(out.size()), out);

  caller.Type("ab\rc\x7f\n");
  ASSERT_TRUE(WaitFor(line, 6));
  EXPECT_EQ(line.Read(), 'a');
  EXPECT_EQ(line.ReadText(10), "b\rc\x7f\n");
  EXPECT_EQ(line.Read(), -1);
  EXPECT_EQ(line.LastError(), LineError::kNothingWaiting);
}

TEST(TtyLine, ReadOfMoreThanWaitingGivesWhatIsThere) {
  CallerSide caller;
  TtyLine line;
  ASSERT_EQ(line.Open(caller.Device() + ":9600,N,8,1"), 0);
  caller.Type("xyz");
  ASSERT_TRUE(WaitFor(line, 3));
  EXPECT_EQ(line.ReadText(5), "xyz");
  EXPECT_EQ(line.LastError(), 0);
  EXPECT_EQ(line.ReadText(5), "");
  EXPECT_EQ(line.LastError(), LineError::kNothingWaiting);
}

TEST(TtyLine, PutsTheDeviceInRawModeAndRestoresIt) {
  CallerSide caller;
  int mine = open(caller.Device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(mine, 0);
  termios before{};
  tcgetattr(mine, &before);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    TtyLine line;
    ASSERT_EQ(line.Open(caller.Device() + ":2400,E,7,2"), 0);
    termios during{};
    tcgetattr(mine, &during);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(during.c_iflag & (IXON | ICRNL));
    EXPECT_EQ(cfgetospeed(&during), B2400);
    // (A pseudo-terminal keeps its own character size and parity.)
    line.Close();
    termios after{};
    tcgetattr(mine, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
  }
  close(mine);
}

TEST(TtyLine, XoffHoldsTheSendAndIsNeverDelivered) {
  CallerSide caller;
  TtyLine line(/*sendTimeOutTicks=*/4);
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1,RB1024,XON"), 0);
  caller.Type("a\x13" "b");
  ASSERT_TRUE(WaitFor(line, 2));
  EXPECT_EQ(line.Send("held"), LineError::kSendTimeOut);
  EXPECT_EQ(caller.Receive(1, 100), "");
  EXPECT_EQ(line.ReadText(10), "ab");

  caller.Type("\x11");
  usleep(20000);
  EXPECT_EQ(line.Send("held"), 0);
  EXPECT_EQ(caller.Receive(4), "held");
}

// The XON that lifts an XOFF may come behind more than the ring holds: it
// still takes effect, and every character before and after it is kept.
TEST(TtyLine, XonBehindAFullBufferStillReleasesTheSend) {
  CallerSide caller;
  TtyLine line(/*sendTimeOutTicks=*/4);
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1,RB128,XON"), 0);
  std::string typed;
  for (int i = 0; i < 300; ++i) typed += static_cast<char>('a' + i % 26);
  caller.Type("\x13" + typed + "\x11" + "z");
  usleep(50000);
  ASSERT_TRUE(WaitFor(line, 128));
  caller.Receive(1000, 100);  // the driver's own requests to pause
  EXPECT_EQ(line.Send("free"), 0);
  EXPECT_EQ(caller.Receive(4), "free");
  std::string got;
  for (int i = 0; i < 100 && got.size() < typed.size() + 1; ++i) {
    line.Waiting();
    got += line.ReadText(1000);
    usleep(5000);
  }
  EXPECT_EQ(got, typed + "z");
}

// A flood behind an XOFF, far more than the program holds for the ring:
// the line keeps taking it (the excess is dropped, as by a full receive
// buffer), so the XON at its end still releases the output.
TEST(TtyLine, FloodBehindXoffNeverHidesTheXon) {
  CallerSide caller;
  TtyLine line(/*sendTimeOutTicks=*/4);
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1,RB128,XON"), 0);
  ASSERT_TRUE(caller.TryType("\x13"));
  const std::string chunk(1024, 'f');
  for (int i = 0; i < 400; ++i) {
    bool taken = false;
    for (int tries = 0; tries < 100 && !taken; ++tries) {
      taken = caller.TryType(chunk);
      if (!taken) usleep(1000);
      line.Waiting();
      caller.Receive(100000, 0);  // the driver's own requests to pause
    }
    ASSERT_TRUE(taken) << "the line stopped taking the caller's bytes after " << i << " KB";
  }
  ASSERT_TRUE(caller.TryType("\x11"));
  usleep(20000);
  line.Waiting();
  caller.Receive(100000, 50);
  EXPECT_EQ(line.Send("free"), 0);
  EXPECT_EQ(caller.Receive(4), "free");
}

// A caller who sent XOFF and hangs up with a full buffer does not hold the
// program for the send time-out.
TEST(TtyLine, HangUpWhileTheOutputIsHeldEndsTheSendAtOnce) {
  CallerSide caller;
  TtyLine line;  // the full time-out of about 5 seconds
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1,RB128,XON"), 0);
  caller.Type("\x13" + std::string(3000, 'q'));
  ASSERT_TRUE(WaitFor(line, 128));
  caller.Hang();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line.Send("anyone?"), LineError::kSendTimeOut);
  EXPECT_FALSE(line.Carrier());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // well inside the 5 s time-out
}

TEST(TtyLine, AsksThePeerToPauseAboveTheHighMarkAndToResumeOnce) {
  CallerSide caller;
  TtyLine line;
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1,RB128,XON"), 0);  // high mark 64
  caller.Type(std::string(70, 'k'));
  ASSERT_TRUE(WaitFor(line, 70));
  EXPECT_EQ(caller.Receive(6), std::string(6, '\x13'));  // characters 65 to 70
  EXPECT_EQ(line.ReadText(37).size(), 37u);               // 33 left: not yet
  EXPECT_EQ(caller.Receive(1, 100), "");
  EXPECT_EQ(line.Read(), 'k');                            // 32 left
  EXPECT_EQ(caller.Receive(1), "\x11");
  line.ReadText(40);
  EXPECT_EQ(caller.Receive(1, 100), "");
}

TEST(TtyLine, KeepsWhatTheBufferCannotHoldInTheDevice) {
  CallerSide caller;
  TtyLine line;
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1"), 0);  // 128 bytes, no flow
  std::string typed;
  for (int i = 0; i < 300; ++i) typed += static_cast<char>('a' + i % 26);
  caller.Type(typed);
  usleep(50000);
  std::string got;
  for (int i = 0; i < 100 && got.size() < typed.size(); ++i) {
    line.Waiting();
    got += line.ReadText(1000);
    usleep(5000);
  }
  EXPECT_EQ(got, typed);
}

TEST(TtyLine, TimedOutSendResumesAtItsPosition) {
  CallerSide caller;
  TtyLine line(/*sendTimeOutTicks=*/3);
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1"), 0);
  std::string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char>('0' + i % 10);
  // Nobody reads on the caller's side: the device fills up and the send stops.
  ASSERT_EQ(line.Send(text), LineError::kSendTimeOut);
  const size_t sent = line.SendPosition() - 1;
  ASSERT_GT(sent, 0u);
  ASSERT_LT(sent, text.size());
  std::string got = caller.Receive(sent);
  ASSERT_EQ(got.size(), sent);
  // The next send of the same text starts where the last one stopped.
  std::string rest;
  for (int tries = 0; tries < 1000; ++tries) {
    int error = line.Send(text);
    rest += caller.Receive(text.size() - got.size() - rest.size(), 20);
    if (error == 0) break;
  }
  rest += caller.Receive(text.size() - got.size() - rest.size());
  EXPECT_EQ(got + rest, text);
  EXPECT_EQ(line.SendPosition(), 1u);
}

TEST(TtyLine, CallerHangingUpIsALostCarrier) {
  CallerSide caller;
  TtyLine line;
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1,RB1024,XON"), 0);
  EXPECT_TRUE(line.Carrier());
  caller.Hang();
  EXPECT_FALSE(line.Carrier());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line.Send("anyone?"), LineError::kSendTimeOut);
  EXPECT_EQ(line.Waiting(), 0);
  line.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // well inside the 5 s time-out
}

TEST(TtyLine, ClosedLineOnlyReportsNotOpen) {
  TtyLine line;
  EXPECT_TRUE(line.Carrier());
  EXPECT_EQ(line.LastError(), LineError::kNotOpen);
  line.Waiting();
  EXPECT_EQ(line.LastError(), LineError::kNotOpen);
  EXPECT_EQ(line.Read(), -1);
  EXPECT_EQ(line.LastError(), LineError::kNotOpen);
  EXPECT_EQ(line.Send("x"), LineError::kNotOpen);
  line.Close();
  EXPECT_EQ(line.LastError(), 0);
}

TEST(TtyLine, OpenFailuresLeaveTheLineClosed) {
  char dir[] = "/tmp/ttylineXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string plainFile = std::string(dir) + "/notadevice";
  FILE* f = fopen(plainFile.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  struct Case {
    std::string settings;
    int error;
  } cases[] = {
      {"COM0:000000,N,8,1,RB1024,XON", LineError::kBadSettings},
      {std::string(dir) + "/missing:2400,N,8,1", LineError::kBadSettings},
      {plainFile + ":2400,N,8,1", LineError::kNoDevice},
      {"/dev/null:2400,N,8,1", LineError::kNoDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    TtyLine line;
    EXPECT_EQ(line.Open(c.settings), c.error);
    EXPECT_EQ(line.PollFd(), -1);
    EXPECT_EQ(line.Send("x"), LineError::kNotOpen);
  }
  unlink(plainFile.c_str());
  rmdir(dir);
}

// A call that is ending (a signal, the SysOp's hang-up key, the end of the
// caller's time) does not wait out a send the caller holds.
TEST(TtyLine, GiveUpEndsAHeldSendAtOnce) {
  CallerSide caller;
  TtyLine line;  // the full time-out of about 5 seconds
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1,RB1024,XON"), 0);
  caller.Type("\x13" "k");
  ASSERT_TRUE(WaitFor(line, 1));
  int asked = 0;
  line.SetGiveUp([&] { return ++asked > 0; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line.Send("held"), LineError::kSendTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // well inside the 5 s time-out
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(line.Carrier());
  EXPECT_FALSE(line.Ended());
}

// A caller who hangs up under a carrier override is still gone for good.
TEST(TtyLine, HangUpEndsTheLine) {
  CallerSide caller;
  TtyLine line;
  ASSERT_EQ(line.Open(caller.Device() + ":2400,N,8,1,RB1024"), 0);
  EXPECT_FALSE(line.Ended());
  caller.Hang();
  for (int i = 0; i < 200 && !line.Ended(); ++i) {
    line.Waiting();
    usleep(5000);
  }
  EXPECT_TRUE(line.Ended());
}
