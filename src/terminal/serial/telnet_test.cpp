/*
 * Runs byte strings through TelnetDecoder one byte at a time and checks what comes out as data and
 * as replies. It checks that state carries across calls when a stream is split at any point, that
 * the opening requests and their answers never start a loop, how requests are answered, and that
 * an endless subnegotiation lets later typing through.
 */
#include "terminal/serial/telnet.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int kNaws = 31, kTtype = 24, kLinemode = 34;

struct Fed {
  std::string data;
  std::string replies;
};

// The decoder is taken by reference, so its state carries from one call to the next, while each
// call collects its own data and replies.
Fed FeedAll(TelnetDecoder& d, const std::string& bytes) {
  Fed f;
  for (char c : bytes) d.Feed(static_cast<uint8_t>(c), f.data, f.replies);
  return f;
}

}  // namespace

TEST(Telnet, CommandsAreTakenOutOfTheDataWhereverTheyAreSplit) {
  const std::string stream = "AB" + Bytes({IAC, IAC}) + "C" + Bytes({IAC, 241}) +  // NOP
                             Bytes({IAC, SB, kNaws, 0, 80, 0, 25, IAC, SE}) + "D" +
                             Bytes({IAC, SB, kTtype, 0, 'X', IAC, IAC, 'Y', IAC, SE}) + "E" +
                             Bytes({IAC, 246}) + "F";  // are-you-there
  // A doubled IAC gives one 255 byte. NOP, are-you-there and both subnegotiations give nothing,
  // including the doubled IAC inside the terminal-type one.
  const std::string expected = "AB\xff" "CDEF";
  // Fed whole, and cut at every place.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    TelnetDecoder d;
    Fed a = FeedAll(d, stream.substr(0, cut));
    Fed b = FeedAll(d, stream.substr(cut));
    EXPECT_EQ(a.data + b.data, expected) << "cut at " << cut;
    EXPECT_EQ(a.replies + b.replies, "") << "cut at " << cut;
  }
}

TEST(Telnet, OpeningRequestsAndTheirAnswersDoNotLoop) {
  TelnetDecoder d;
  EXPECT_EQ(d.OpeningRequests(), Bytes({IAC, WILL, 1, IAC, WILL, 3, IAC, WILL, 0, IAC, DO, 3}));
  // The client agrees to everything: no answer to an answer.
  Fed f = FeedAll(d, Bytes({IAC, DO, 1, IAC, DO, 3, IAC, DO, 0, IAC, WILL, 3}));
  EXPECT_EQ(f.replies, "");
  EXPECT_TRUE(d.WeDo(1));
  EXPECT_TRUE(d.TheyDo(3));
  // Asked again (a client that does not track state): still no answer.
  EXPECT_EQ(FeedAll(d, Bytes({IAC, DO, 1, IAC, WILL, 3})).replies, "");
  // Nothing is asked twice.
  EXPECT_EQ(d.OpeningRequests(), "");
}

TEST(Telnet, NegotiationAnswers) {
  struct Case {
    const char* what;
    std::string in;
    std::string replies;
  } cases[] = {
      {"refused request for echo: no answer", Bytes({IAC, DONT, 1}), ""},
      {"terminal type offered: declined", Bytes({IAC, WILL, kTtype}), Bytes({IAC, DONT, kTtype})},
      {"window size offered: declined", Bytes({IAC, WILL, kNaws}), Bytes({IAC, DONT, kNaws})},
      {"line mode asked of us: refused", Bytes({IAC, DO, kLinemode}), Bytes({IAC, WONT, kLinemode})},
      {"client refuses what was never on: no answer", Bytes({IAC, WONT, kNaws}), ""},
      {"binary offered by the client: accepted", Bytes({IAC, WILL, 0}), Bytes({IAC, DO, 0})},
  };
  for (const Case& c : cases) {
    TelnetDecoder d;
    // The opening requests come first, so the asked flags are as on a real connection. For
    // example, DONT 1 only clears echo's asked flag, and no reply is sent because echo was never
    // on.
    d.OpeningRequests();
    EXPECT_EQ(FeedAll(d, c.in).replies, c.replies) << c.what;
  }
  // Echo on, then switched off by the client: acknowledged once.
  TelnetDecoder d;
  d.OpeningRequests();
  FeedAll(d, Bytes({IAC, DO, 1}));
  EXPECT_EQ(FeedAll(d, Bytes({IAC, DONT, 1})).replies, Bytes({IAC, WONT, 1}));
  EXPECT_FALSE(d.WeDo(1));
  EXPECT_EQ(FeedAll(d, Bytes({IAC, DONT, 1})).replies, "");
  // And asked for again by the client: agreed.
  EXPECT_EQ(FeedAll(d, Bytes({IAC, DO, 1})).replies, Bytes({IAC, WILL, 1}));
}

TEST(Telnet, EndlessSubnegotiationGivesTheInputBack) {
  TelnetDecoder d;
  // The option byte counts as the first byte of the subnegotiation, so the 1024th 'x' brings the
  // length to 1025. The decoder then drops back to data, and the rest of the x's and QUIT are
  // delivered.
  std::string stream = Bytes({IAC, SB, kTtype}) + std::string(2000, 'x');
  Fed f = FeedAll(d, stream + "QUIT");
  EXPECT_TRUE(f.data.ends_with("QUIT"));
}
