// The harness's own screen model and checks, so that a passing end-to-end
// test means what it says.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "harness.h"

namespace {

using e2e::Screen;

TEST(HarnessScreen, MapsColoursToPcNumbers) {
  Screen s(25, 80, true);
  // The local writer's forms: bold for the bright half, PC order differs
  // from ANSI order (PC 1 is blue, ANSI 1 is red).
  s.Feed("\x1b[0;34;40mB\x1b[0;1;31;47mR\x1b[0;36;41mC\x1b[0mD\x1b[1;33mY\x1b[95mM");
  EXPECT_EQ(s.Row(1), "BRCDYM");
  EXPECT_EQ(s.Foreground(1, 1), 1);
  EXPECT_EQ(s.Background(1, 1), 0);
  EXPECT_EQ(s.Foreground(1, 2), 12);
  EXPECT_EQ(s.Background(1, 2), 7);
  EXPECT_EQ(s.Foreground(1, 3), 3);
  EXPECT_EQ(s.Background(1, 3), 4);
  EXPECT_EQ(s.Foreground(1, 4), 7);
  EXPECT_EQ(s.Background(1, 4), 0);
  EXPECT_EQ(s.Foreground(1, 5), 14);
  EXPECT_EQ(s.Foreground(1, 6), 13);
}

TEST(HarnessScreen, ActsOnAnsiSysCursorSaveAndRestore) {
  Screen s(25, 80, true);
  // Split across feeds the way a read may split them.
  s.Feed("ab\x1b[");
  s.Feed("s\x1b[5;10Hxy\x1b");
  s.Feed("[u");
  s.Feed("Z");
  EXPECT_EQ(s.Row(1), "abZ");
  EXPECT_EQ(s.Row(5), "         xy");
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorColumn(), 4);
}

TEST(HarnessScreen, ShowsTheCallersCp437AsGlyphs) {
  Screen s(25, 80, false);
  s.Feed("\xb3\xc4\xb2\x9b\x82 ok");
  EXPECT_EQ(s.Row(1), "│─▓¢é ok");
  EXPECT_EQ(s.Find("ok"), std::make_pair(1, 7));
}

TEST(HarnessSession, NoticesATerminalLeftRaw) {
  // A program killed outright cannot restore its terminal: the check must say so.
  e2e::Session s;
  s.Start({"/L"});
  ASSERT_TRUE(s.WaitForText("LEVEL"));
  s.Signal(SIGKILL);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_FALSE(s.Exit().exited);
  EXPECT_EQ(s.Exit().signal, SIGKILL);
  EXPECT_FALSE(s.TerminalRestored());
}

TEST(HarnessSession, CarriesTheCallersLineBothWays) {
  // Stands in for the program's side of the line: opens the device by the
  // path the harness gives, as a door information file would name it.
  e2e::Session s;
  const std::string port = s.CallerPort();
  ASSERT_EQ(port.front(), '/');
  EXPECT_EQ(s.CallerPort(), port);
  int fd = open(port.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);

  const std::string sent = "\x1b[1;33mHi\xb3\r\n\x0c";
  ASSERT_EQ(write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  ASSERT_TRUE(s.WaitForCallerOutput(sent, 0));
  EXPECT_EQ(s.CallerBytes(), sent);  // exactly, no translation

  s.TypeCaller("ab");
  s.PressCaller(e2e::Key::kEnter);
  // The keys may arrive in more than one read.
  char buf[16] = {};
  std::string got;
  pollfd p{fd, POLLIN, 0};
  while (got.size() < 3 && poll(&p, 1, 5000) == 1) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, "ab\r");

  // A hang-up: the program's side sees the line go.
  s.HangUpCaller();
  p = pollfd{fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  EXPECT_NE(p.revents & POLLHUP, 0);
  EXPECT_LE(read(fd, buf, sizeof buf), 0);
  close(fd);
}

}  // namespace
