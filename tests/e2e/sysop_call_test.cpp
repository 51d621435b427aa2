// The SysOp's keys while a caller is on the line: the level on the status
// line, the mirror off and on, a chat both sides type into, and the
// hang-up the caller is not told about.
#include <thread>

#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Session;

struct Call {
  Session s;
  e2e::ConfigValues config;
  e2e::DoorValues door;

  Call() {
    config.logFile = "VOQ.LOG";
    door.port = s.CallerPort();
    door.security = "25";  // level 2
  }
  // Starts the call and waits at the first light bar.
  void StartAtMenu() {
    e2e::WriteCallFiles(s, config, door);
    s.Start({});
    ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
    s.TypeCaller("\r");
    ASSERT_TRUE(s.WaitForCallerText("Keys: < >"));
    ASSERT_TRUE(s.WaitForText("Keys: < >"));
  }
  std::string Log() { return s.FileExists("VOQ.LOG") ? s.ReadFile("VOQ.LOG") : ""; }
};

using e2e::Count;

TEST(SysOpWithCaller, LevelSnoopChatAndHangUp) {
  Call call;
  Session& s = call.s;
  call.StartAtMenu();
  EXPECT_TRUE(s.Console().Row(23).starts_with(" USER: John Smith    PARAM: " + call.door.port));
  EXPECT_TRUE(s.Console().Row(23).ends_with("   LEVEL:  2"));

  // F9: the level goes up on the status line; the caller is told nothing.
  ASSERT_TRUE(s.WaitForQuiet());
  size_t callerSeen = s.CallerBytes().size();
  s.Press(Key::kF9);
  ASSERT_TRUE(s.WaitForRow(23, "   LEVEL:  3"));

  // F2 twice: the console goes blank and comes back with the status lines
  // only; the caller's screen is untouched.
  s.Press(Key::kF2);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Console().Text().find_first_not_of(" \n") == std::string::npos; },
                          "a blank console"));
  s.Press(Key::kF2);
  ASSERT_TRUE(s.WaitForRow(23, "   LEVEL:  3"));
  ASSERT_TRUE(s.WaitForQuiet());
  EXPECT_FALSE(s.Console().Contains("Keys: < >"));
  EXPECT_EQ(s.CallerBytes().size(), callerSeen);
  EXPECT_TRUE(s.Caller().Contains("Keys: < >"));

  // F1: a chat that both sides type into and see.
  s.Press(Key::kF1);
  ASSERT_TRUE(s.WaitForCallerText("Hello John this is Sam SysOp"));
  EXPECT_TRUE(s.Caller().Contains("Enter EXIT to return to VOQ..."));
  s.TypeCaller("hi there sysop\r");
  ASSERT_TRUE(s.WaitForText("hi there sysop"));
  s.Type("Hello John, what do you need?");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForCallerText("Hello John, what do you need?"));
  ASSERT_TRUE(s.WaitForText("Hello John, what do you need?"));  // the console gets it first, but may be read later
  s.TypeCaller("exit\r");
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER to continue..."));
  EXPECT_TRUE(s.Caller().Contains("Chat ended."));
  ASSERT_TRUE(s.WaitForText("Press ENTER to continue..."));
  EXPECT_TRUE(s.Console().Row(23).ends_with("   LEVEL:  3"));
  const std::string log = call.Log();
  EXPECT_EQ(Count(log, "\r\n: "), 2) << log;
  EXPECT_NE(log.find(" VOQ  SysOp chat...\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" VOQ  ...chat over.\r\n"), std::string::npos) << log;

  // The caller's Enter finishes the wait the chat interrupted, on Info.
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForCallerText("User level............  3"));

  // F10: the call ends; the SysOp gets the note, the caller nothing more.
  ASSERT_TRUE(s.WaitForCallerText("Keys: < >"));
  ASSERT_TRUE(s.WaitForQuiet());
  callerSeen = s.CallerBytes().size();
  s.Press(Key::kF10);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_TRUE(s.Console().Contains(" User has NOT been warned of your hang up... "));
  EXPECT_EQ(s.CallerBytes().size(), callerSeen) << s.CallerBytes().substr(callerSeen);
  EXPECT_EQ(Count(call.Log(), "End, v2.15\r\n"), 1) << call.Log();
  EXPECT_TRUE(s.TerminalRestored());
}

TEST(SysOpWithCaller, ScreenCommandTurnsTheMirrorOffAndSaysSo) {
  Call call;
  call.door.security = "45";  // level 4
  Session& s = call.s;
  call.StartAtMenu();
  s.TypeCaller("C\r");
  ASSERT_TRUE(s.WaitForCallerText("(Enter HELP for commands)"));
  s.TypeCaller("SCREEN\r");
  ASSERT_TRUE(s.WaitForCallerText("SCREEN is currently...  OFF"));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Console().Text().find_first_not_of(" \n") == std::string::npos; },
                          "a blank console"));
  s.TypeCaller("SCREEN\r");
  ASSERT_TRUE(s.WaitForCallerText("SCREEN is currently...  ON"));
  ASSERT_TRUE(s.WaitForText("SCREEN is currently...  ON"));
  EXPECT_TRUE(s.Console().Row(23).starts_with(" USER: John Smith"));
}

TEST(SysOpWithCaller, CallerHangingUpDuringAChatLeavesItToTheSysOp) {
  Call call;
  Session& s = call.s;
  call.StartAtMenu();
  s.Press(Key::kF1);
  ASSERT_TRUE(s.WaitForText("Hello John this is Sam SysOp"));
  s.HangUpCaller();
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(s.Running());
  s.Press(Key::kF1);  // the SysOp ends the chat; the call ends at the next check
  ASSERT_TRUE(s.WaitForExit());
  const std::string log = call.Log();
  EXPECT_NE(log.find("...chat over."), std::string::npos) << log;
  EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
}

}  // namespace
