// Starting the program: the command tail and the failures of start-up.
#include <string>

#include "harness.h"

namespace {

using e2e::Session;

TEST(CommandTail, LowerCaseSwitchGivesLocalMode) {
  Session s;
  s.Start({"/l"});
  ASSERT_TRUE(s.WaitForRow(23, " USER: Local"));
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));  // the splash screen: no caller check
  EXPECT_FALSE(s.Console().Contains("USER NOT DETECTED"));
}

TEST(CommandTail, MissingDirectoryIsPathNotFound) {
  Session s;
  s.Start({"/P" + s.PathOf("NOWHERE").string()});
  ASSERT_TRUE(s.WaitForText("Error # 76"));
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 1);
  EXPECT_TRUE(s.TerminalRestored());
}

}  // namespace
