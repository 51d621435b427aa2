/*
 * Checks which tails give local mode or a /P directory with its /NOCD switch, and that every other
 * tail leaves all results at their defaults.
 */
#include "startup/command_tail.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTail, LocalModeOnlyForTheExactSwitch) {
  EXPECT_TRUE(ParseCommandTail("/L").localMode);
  EXPECT_TRUE(ParseCommandTail("/l").localMode);
  EXPECT_TRUE(ParseCommandTail("   /L").localMode);
  // Only the exact /L is local mode, and a tail that is not /P sets no /NOCD.
  CommandTailResult both = ParseCommandTail("/L /NOCD");
  EXPECT_FALSE(both.localMode);
  EXPECT_FALSE(both.noCarrierCheck);
  EXPECT_FALSE(both.directorySwitch);
  EXPECT_FALSE(ParseCommandTail("").localMode);
  EXPECT_FALSE(ParseCommandTail("/LOCAL").localMode);
}

TEST(CommandTail, DirectorySwitch) {
  struct Case {
    std::string tail;
    std::string directory;
    bool noCarrierCheck;
  };
  // For "/PC:\DOORS\VOQ\": after /P it is "C:\DOORS\VOQ\"; the drive goes, backslashes turn to "/"
  // and the last "/" drops, giving "/DOORS/VOQ".
  const Case cases[] = {
      {"/P/srv/bbs/voq", "/srv/bbs/voq", false},
      {"/p/srv/Bbs/Voq/", "/srv/Bbs/Voq", false},   // keeps its case, drops the last "/"
      {"/PC:\\DOORS\\VOQ\\", "/DOORS/VOQ", false},  // drive dropped, "\" read as "/"
      {"/PD:\\BBS\\VOQ", "/BBS/VOQ", false},
      {"/P/srv/bbs/voq /NOCD", "/srv/bbs/voq", true},
      {"/P/srv/bbs/voq /nocd", "/srv/bbs/voq", true},
      {"/Pvoq", "voq", false},
      {"/P/", "/", false},
  };
  for (const Case& c : cases) {
    CommandTailResult r = ParseCommandTail(c.tail);
    EXPECT_TRUE(r.directorySwitch) << c.tail;
    EXPECT_FALSE(r.localMode) << c.tail;
    EXPECT_EQ(r.directory, c.directory) << c.tail;
    EXPECT_EQ(r.noCarrierCheck, c.noCarrierCheck) << c.tail;
    EXPECT_FALSE(r.commandTail.empty()) << c.tail;
  }
}

TEST(CommandTail, OtherTailsAreDropped) {
  // "/P" alone is only two characters, and "/NOCD" counts only after a /P directory.
  for (const char* tail : {"/P", "/p", "/X", "HELLO", "/NOCD", "-L"}) {
    CommandTailResult r = ParseCommandTail(tail);
    EXPECT_FALSE(r.localMode) << tail;
    EXPECT_FALSE(r.directorySwitch) << tail;
    EXPECT_FALSE(r.noCarrierCheck) << tail;
    EXPECT_EQ(r.commandTail, "") << tail;
  }
}

}  // namespace
