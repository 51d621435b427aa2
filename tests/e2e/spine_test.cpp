// A SysOp's session in local mode: the dot prompt, the command loop's
// quiet answers, QUIT and the other ways out.
#include <signal.h>

#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Session;

TEST(LocalSession, ShowsThePromptAndQuits) {
  Session s;
  s.Start({"/L"});
  ASSERT_TRUE(s.WaitUntil([&] { return s.Console().Row(s.Console().CursorRow()) == "."; },
                          "the dot prompt"));
  s.Type("QUIT");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(s.Exit().exited);
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_TRUE(s.TerminalRestored());
}

}  // namespace
