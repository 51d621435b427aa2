// The connect-back line against a real loopback listener that stands in for
// the board software: the test accepts the door's connection and holds the
// caller's end of it.
#include "terminal/serial/connect_line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "terminal/serial/line_factory.h"
#include "terminal/serial/line_test_util.h"

namespace {

using linetest::Receive;
using linetest::Typed;

struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
  }
  ~Listener() { close(fd); }
  int Accept() const { return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
};

}  // namespace

TEST(ConnectLine, RawBytesBothWaysOnTheConnection) {
  Listener board;
  ASSERT_GT(board.port, 0);
  const std::string settings = ConnectPortName(board.port) + ":57600 BAUD,N,8,1,RB1024,XON";
  ASSERT_EQ(ChooseLine(settings).kind, LineKind::kConnectBack);
  ASSERT_EQ(ChooseLine(settings).port, board.port);
  std::unique_ptr<LineDriver> line = MakeLineDriver(settings);
  ASSERT_EQ(line->Open(settings), 0);
  const int caller = board.Accept();
  ASSERT_GE(caller, 0);

  // No telnet: nothing is sent unasked, byte 255 goes out once, and what
  // the caller sends is the caller's keys (Enter folded, Ctrl-S a key).
  EXPECT_EQ(line->Send("\xdb\xff\r\n"), 0);
  EXPECT_EQ(Receive(caller, 4), "\xdb\xff\r\n");
  const std::string keys = "a\xff\xfb\x01\r\n\x13\x11\x7f";
  ASSERT_EQ(write(caller, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  EXPECT_EQ(Typed(*line, 8), "a\xff\xfb\x01\r\x13\x11\b");
  EXPECT_TRUE(line->Carrier());

  // The board drops the caller: the carrier is gone.
  close(caller);
  for (int i = 0; i < 100 && line->Carrier(); ++i) usleep(10000);
  EXPECT_FALSE(line->Carrier());
  line->Close();
}

TEST(ConnectLine, ClosingTheLineClosesTheConnection) {
  Listener board;
  ConnectLine line(board.port);
  ASSERT_EQ(line.Open(ConnectPortName(board.port) + ":0,N,8,1"), 0);
  const int caller = board.Accept();
  ASSERT_GE(caller, 0);
  line.Close();
  char c;
  EXPECT_EQ(read(caller, &c, 1), 0);  // the door's end is closed
  close(caller);
}

TEST(ConnectLine, NothingListeningIsNoLine) {
  int port = 0;
  {
    Listener gone;  // a port that was free a moment ago
    port = gone.port;
  }
  ConnectLine line(port);
  EXPECT_EQ(line.Open(ConnectPortName(port) + ":0,N,8,1"), LineError::kNoDevice);
  EXPECT_EQ(ConnectLine(0).Open("LOOPBACK0:0,N,8,1"), LineError::kBadSettings);
}
