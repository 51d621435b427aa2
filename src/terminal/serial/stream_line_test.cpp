// The stream lines driven through real descriptors: a pseudo-terminal left
// in line mode for the standard-input line, a socket pair for the socket
// line. The test holds the caller's end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "terminal/serial/line_factory.h"
#include "terminal/serial/line_test_util.h"
#include "terminal/serial/socket_line.h"
#include "terminal/serial/stdio_line.h"
#include "terminal/serial/caller_coding.h"

namespace {

using linetest::Receive;
using linetest::Typed;

const std::string kSettings = ":38400 BAUD,N,8,1,RB1024,XON";

void Write(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

struct Pty {
  int master = -1;
  int slave = -1;
  Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }  // line mode, echo on
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

struct SocketPair {
  int caller = -1;
  int door = -1;
  SocketPair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
      caller = fds[0];
      door = fds[1];
    }
  }
  ~SocketPair() {
    if (caller >= 0) close(caller);
  }
};

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

}  // namespace

TEST(StreamSettings, AnyPortNameAndNoSpeedAreRead) {
  LineSettings s;
  ASSERT_EQ(ParseStreamSettings("STDIO:0 BAUD,N,8,1,RB1024,XON", s), 0);
  EXPECT_EQ(s.portName, "STDIO");
  EXPECT_EQ(s.speed, 0);
  EXPECT_EQ(s.bufferSize, 1024);
  EXPECT_EQ(s.flow, FlowMode::kXonXoff);
  ASSERT_EQ(ParseStreamSettings("SOCKET7:115200,N,8,1", s), 0);
  EXPECT_EQ(s.speed, 115200);
  EXPECT_EQ(s.flow, FlowMode::kNone);
  EXPECT_EQ(ParseStreamSettings("STDIO:0,N", s), LineError::kBadSettings);
  EXPECT_EQ(ParseStreamSettings("STDIO", s), LineError::kBadSettings);
}

TEST(LineFactory, PortNameChoosesTheLine) {
  struct Case {
    std::string settings;
    LineKind kind;
    int socket;
  } cases[] = {
      {"COM1:2400 BAUD,N,8,1", LineKind::kTerminalDevice, -1},
      {"/dev/pts/3:2400,N,8,1", LineKind::kTerminalDevice, -1},
      {"STDIO:0,N,8,1", LineKind::kStandardIo, -1},
      {"stdio:0,N,8,1", LineKind::kStandardIo, -1},
      {SocketPortName(7) + ":0,N,8,1", LineKind::kSocket, 7},
      {"SOCKET:0,N,8,1", LineKind::kTerminalDevice, -1},
      {"SOCKET7X:0,N,8,1", LineKind::kTerminalDevice, -1},
  };
  for (const Case& c : cases) {
    LineChoice choice = ChooseLine(c.settings);
    EXPECT_EQ(choice.kind, c.kind) << c.settings;
    EXPECT_EQ(choice.socket, c.socket) << c.settings;
  }
}

TEST(StdioLine, TakesTheTerminalRawAndGivesItBack) {
  Pty pty;
  termios before{};
  tcgetattr(pty.slave, &before);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    StdioLine line(pty.slave, pty.slave);
    ASSERT_EQ(line.Open("STDIO" + kSettings), 0);
    termios during{};
    tcgetattr(pty.slave, &during);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(during.c_iflag & (ICRNL | IXON));
    EXPECT_FALSE(during.c_oflag & OPOST);

    // Output goes out unchanged: no LF to CR LF, CP437 as it is.
    const std::string out = "\x0c\x1b[1;33mHi\n\r\n\xb2\xdb";
    EXPECT_EQ(line.Send(out), 0);
    EXPECT_EQ(Receive(pty.master, out.size()), out);

    // Every form of Enter is one CR; DEL is the backspace; nothing echoes.
    Write(pty.master, std::string("a\r\nb\r\0c\rd\x7f", 10));
    EXPECT_EQ(Typed(line, 8), "a\rb\rc\rd\b");
    EXPECT_EQ(Receive(pty.master, 1, 100), "");
    EXPECT_TRUE(line.Carrier());
    line.Close();
  }
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(fcntl(pty.slave, F_GETFL) & O_NONBLOCK, 0);
}

TEST(StdioLine, HangUpIsALostCarrier) {
  Pty pty;
  StdioLine line(pty.slave, pty.slave);
  ASSERT_EQ(line.Open("STDIO" + kSettings), 0);
  Write(pty.master, "Q");
  close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.Send("lost"), LineError::kSendTimeOut);
}

TEST(StdioLine, PipesWorkAndTheirEndIsALostCarrier) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  {
    StdioLine line(in[0], out[1]);
    ASSERT_EQ(line.Open("STDIO" + kSettings), 0);
    Write(in[1], "x\r\n");
    EXPECT_EQ(Typed(line, 2), "x\r");
    EXPECT_EQ(line.Send("ok\r\n"), 0);
    EXPECT_EQ(Receive(out[0], 4), "ok\r\n");
    close(in[1]);
    EXPECT_FALSE(line.Carrier());
  }
  // The descriptors stay the program's own: only their flags were lent.
  EXPECT_EQ(fcntl(in[0], F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(fcntl(out[1], F_GETFL) & O_NONBLOCK, 0);
  for (int fd : {in[0], out[0], out[1]}) close(fd);
}

TEST(StdioLine, ClosedStandardInputMeansNoLine) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  StdioLine line(fds[0], fds[1]);
  EXPECT_EQ(line.Open("STDIO" + kSettings), LineError::kNoDevice);
  close(fds[1]);
}

TEST(SocketLine, SpeaksTelnet) {
  SocketPair pair;
  SocketLine line(pair.door);
  ASSERT_EQ(line.Open(SocketPortName(pair.door) + kSettings), 0);
  // The door asks for echo, binary and character mode at once.
  EXPECT_EQ(Receive(pair.caller, 12), Bytes({255, 251, 1, 255, 251, 3, 255, 251, 0, 255, 253, 3}));

  // The client's negotiation and commands never reach the program; its
  // requests for options the door does not have are refused.
  Write(pair.caller, Bytes({255, 253, 1, 255, 251, 31, 255, 251, 3}) + "Hi\r" + std::string(1, '\0') +
                         Bytes({255, 255}) + "\r\n" + Bytes({255, 250, 31, 0, 80, 0, 24, 255, 240}) +
                         "\x7f");
  EXPECT_EQ(Typed(line, 6), "Hi\r\xff\r\b");
  EXPECT_EQ(Receive(pair.caller, 3), Bytes({255, 254, 31}));

  // Byte 255 of the text is doubled; the rest goes out as it is.
  EXPECT_EQ(line.Send("\xdb\xff\r\n"), 0);
  EXPECT_EQ(Receive(pair.caller, 5), "\xdb\xff\xff\r\n");
  EXPECT_TRUE(line.Carrier());
}

TEST(SocketLine, ClosedConnectionIsALostCarrierAndTheSocketIsReleased) {
  SocketPair pair;
  const int door = pair.door;
  SocketLine line(door);
  ASSERT_EQ(line.Open(SocketPortName(door) + kSettings), 0);
  close(pair.caller);
  pair.caller = -1;
  EXPECT_FALSE(line.Carrier());
  line.Close();
  EXPECT_EQ(fcntl(door, F_GETFD), -1);  // the door's descriptor is closed
}

TEST(SocketLine, NotASocketIsNoLine) {
  Pty pty;
  EXPECT_EQ(SocketLine(pty.slave).Open(SocketPortName(pty.slave) + kSettings), LineError::kNoDevice);
  EXPECT_EQ(SocketLine(-1).Open("SOCKET:0,N,8,1"), LineError::kBadSettings);
}

TEST(StreamLines, CtrlSAndCtrlQAreKeysNotFlowControl) {
  // Even with XON in the settings text: nothing is held, nothing is sent
  // when the receive buffer fills, and both characters are typed keys.
  {
    SocketPair pair;
    SocketLine line(pair.door, /*sendTimeOutTicks=*/9);
    ASSERT_EQ(line.Open(SocketPortName(pair.door) + ":0,N,8,1,RB128,XON"), 0);
    Receive(pair.caller, 12);
    Write(pair.caller, "\x13");
    EXPECT_EQ(line.Send("sent"), 0);
    EXPECT_EQ(Receive(pair.caller, 4), "sent");
    Write(pair.caller, std::string(126, 'x') + "\x11");
    EXPECT_EQ(Typed(line, 128), "\x13" + std::string(126, 'x') + "\x11");
    EXPECT_EQ(Receive(pair.caller, 1, 100), "");  // no XOFF, no XON
  }
  {
    Pty pty;
    StdioLine line(pty.slave, pty.slave);
    ASSERT_EQ(line.Open("STDIO" + kSettings), 0);
    Write(pty.master, "\x13");
    EXPECT_EQ(line.Send("sent"), 0);
    EXPECT_EQ(Receive(pty.master, 4), "sent");
    Write(pty.master, "\x11");
    EXPECT_EQ(Typed(line, 2), "\x13\x11");
  }
}

TEST(CallerCodingLine, Utf8CallerTranslatedBothWays) {
  Pty pty;
  CallerCodingLine line(std::make_unique<StdioLine>(pty.slave, pty.slave), /*utf8Output=*/true);
  ASSERT_EQ(line.Open("STDIO" + kSettings), 0);
  EXPECT_EQ(line.Send("\xda\xc4\xbf \xb2\xdb\xdf \x1b[0;37mA\r\n"), 0);
  const std::string expected = "┌─┐ ▓█▀ \x1b[0;37mA\r\n";
  EXPECT_EQ(Receive(pty.master, expected.size()), expected);

  // é and ─ are in the code page; € is not; a byte that is no UTF-8 is a
  // code page 437 character, also one that looked like a beginning.
  Write(pty.master, "\xc3\xa9\xe2\x94\x80\xe2\x82\xac\xc3x\x82\r");
  EXPECT_EQ(Typed(line, 7), "\x82\xc4?\xc3x\x82\r");
}

TEST(CallerCodingLine, Cp437DoorReadsUtf8Typing) {
  Pty pty;
  CallerCodingLine line(std::make_unique<StdioLine>(pty.slave, pty.slave), /*utf8Output=*/false);
  ASSERT_EQ(line.Open("STDIO" + kSettings), 0);
  EXPECT_EQ(line.Send("\xda\xc4\xbf"), 0);
  EXPECT_EQ(Receive(pty.master, 3), "\xda\xc4\xbf");  // code page 437 as it is
  Write(pty.master, "Zo\xc3\xab \x82\xe9\r");
  EXPECT_EQ(Typed(line, 7), "Zo\x89 \x82\xe9\r");
  // A first byte of a UTF-8 character with nothing behind it is a CP437
  // character once the moment has passed.
  Write(pty.master, "\xc9");
  EXPECT_EQ(Typed(line, 1), "\xc9");
  Write(pty.master, "\xe2\x94");
  EXPECT_EQ(Typed(line, 2), "\xe2\x94");
}

TEST(TypedTextDecoder, WholeUtf8CharactersAndEveryOtherByte) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"\xc3\xa9", "\x82"},                // é
      {"\xe2\x96\x93", "\xb2"},            // ▓
      {"\xf0\x9f\x98\x80", "?"},           // not in the code page
      {"\x82\x8a", "\x82\x8a"},            // CP437 é è: no UTF-8
      {"\xc3\xc3\xa9", "\xc3\x82"},        // a beginning cut off, then é
      {"\xe0\x80\x80", "\xe0\x80\x80"},    // an overlong form is no UTF-8
      {"\xed\xa0\x80", "\xed\xa0\x80"},    // nor a surrogate
      {"\xc0\xaf\xff\xfe", "\xc0\xaf\xff\xfe"},
      {"\xe2\x94", "\xe2\x94"},            // cut off for good: flushed
  };
  for (const Case& c : cases) {
    TypedTextDecoder d;
    std::string out;
    for (char b : c.bytes) d.Feed(static_cast<uint8_t>(b), out);
    d.Flush(out);
    EXPECT_EQ(out, c.text) << c.bytes.size();
  }
}

namespace {

// Writes telnet requests at the line for a moment while the program looks
// at it, reading nothing of what it answers.
void FloodRequests(int caller, LineDriver& line) {
  std::string requests;
  for (int i = 0; i < 10000; ++i) requests += Bytes({255, 253, 99});  // IAC DO 99
  const int flags = fcntl(caller, F_GETFL);
  fcntl(caller, F_SETFL, flags | O_NONBLOCK);
  for (int round = 0; round < 200; ++round) {
    if (write(caller, requests.data(), requests.size()) < 0 && errno != EAGAIN) break;
    line.Waiting();
  }
  fcntl(caller, F_SETFL, flags);
}

}  // namespace

// A telnet caller who floods requests and never reads: the answers stay a
// small queue, and the first text that cannot go out within the send
// time-out lets the caller go.
TEST(SocketLine, CallerWhoNeverReadsIsLetGoAfterTheSendTimeOut) {
  SocketPair pair;
  SocketLine line(pair.door, /*sendTimeOutTicks=*/9);  // half a second
  ASSERT_EQ(line.Open(SocketPortName(pair.door) + kSettings), 0);
  FloodRequests(pair.caller, line);
  EXPECT_TRUE(line.Carrier());
  EXPECT_EQ(line.Send(std::string(4 << 20, 'x')), LineError::kSendTimeOut);
  EXPECT_TRUE(line.Ended());
  EXPECT_FALSE(line.Carrier());
}

// A call that is ending gives up a send that cannot go out, without
// letting the caller go.
TEST(SocketLine, GiveUpEndsAStuckSendAtOnce) {
  SocketPair pair;
  SocketLine line(pair.door);  // the full time-out of about 5 seconds
  ASSERT_EQ(line.Open(SocketPortName(pair.door) + kSettings), 0);
  line.SetGiveUp([] { return true; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line.Send(std::string(4 << 20, 'x')), LineError::kSendTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // well inside the 5 s time-out
  EXPECT_FALSE(line.Ended());
}
