// The door under today's board software: the caller on standard input and
// output (a pseudo-terminal the board left in line mode), on a socket named
// in DOOR32.SYS with telnet spoken by the door, or on a terminal device
// named in DOOR.SYS; the drop file given on the command line. Every call
// ends in order, also when the caller hangs up: End line, no lock file.
#include <filesystem>
#include <string>
#include <vector>

#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::ConfigValues;
using e2e::Session;
using e2e::kDemo;
using e2e::Lines;

std::string Door32(const std::string& commType, const std::string& handle,
                   const std::string& emulation = "1") {
  return Lines({commType, handle, "38400", "Test BBS", "7", "Jane Doe", "jd", "50", "60",
                emulation, "1"});
}

std::string DorInfoWithCom1() {
  // Line 4 says COM1 although the caller is on standard input and output,
  // and line 10 says 2 for ANSI, as some software writes them.
  return Lines({"Test BBS", "Sam", "SysOp", "COM1", "38400 BAUD,N,8,1", "0", "JOHN", "SMITH",
                "Town", "2", "50", "60"});
}

std::string DoorSys(const std::string& port) {
  return Lines({port + ":", "19200", "8", "1", "38400", "Y", "Y", "Y", "Y", "Rick Greer", "Town",
                "555", "555", "SECRET", "50", "3", "01/01/26", "3600", "60", "GR", "25", "Y",
                "1", "1", "01/01/99", "1", "Z", "0", "0", "0", "9999"});
}

using e2e::Count;

// A door run: the demo phone book opened by AUTOEXEC.VOQ (so the call holds
// a lock file), a log, and REVIVA.DBF in local mode: only the drop file on
// the command line makes it a call.
struct DoorRun {
  Session s;
  ConfigValues config;

  DoorRun() {
    config.logFile = "VOQ.LOG";
    s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
    s.CopyFixture(kDemo / "PHONE.DBF");
    s.CopyFixture(kDemo / "AUTOEXEC.VOQ");
  }

  // The caller passes the splash screen and takes Cmd from the light bar.
  ::testing::AssertionResult CallerToPrompt(const std::string& enter = "\r") {
    return e2e::CallerToDotPrompt(s, "Cmd", enter);
  }

  // The caller types a line that is no command; the answer comes back.
  ::testing::AssertionResult Unknown(const std::string& word, const std::string& enter) {
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller(word + enter);
    if (auto r = s.WaitForCallerOutput("\r\n", mark); !r) return r;
    return s.WaitUntil([&] { return s.Caller().Contains("." + word); }, "the echo of " + word);
  }

  ::testing::AssertionResult QuitAndEnd() {
    s.TypeCaller("QUIT\r");
    if (auto r = s.WaitForCallerText("Press ENTER"); !r) return r;
    s.TypeCaller("\r");
    return s.WaitForExit();
  }

  // The call ended in order: one Begin and one End line, the table released.
  void ExpectEndedInOrder(const std::string& user) {
    EXPECT_EQ(s.Exit().code, 0);
    const std::string log = s.FileExists("VOQ.LOG") ? s.ReadFile("VOQ.LOG") : "";
    EXPECT_EQ(Count(log, "Begin, v2.15 (user='" + user + "')"), 1) << log;
    EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
    EXPECT_FALSE(s.FileExists("PHONE.BSY"));
  }
};

// ---------------------------------------------------------------- stdio

TEST(StdioDoor, CallerOnALineModeTerminalGetsARawLine) {
  DoorRun run;
  run.s.WriteFile("node1/DORINFO1.DEF", DorInfoWithCom1());
  run.s.StartOnCallerTerminal({"--stdio", "--dropfile", "node1/dorinfo1.def"});
  ASSERT_TRUE(run.CallerToPrompt());
  EXPECT_TRUE(run.s.FileExists("PHONE.BSY"));
  // Keys arrive one by one and are not echoed by the terminal: each shows
  // once, from the door. Every form of Enter is one Enter.
  for (const std::string& enter : {std::string("\r"), std::string("\r\n"), std::string("\r\0", 2)}) {
    ASSERT_TRUE(run.Unknown("xyzzy", enter));
    ASSERT_TRUE(run.s.WaitForQuiet());
    EXPECT_TRUE(run.s.Caller().Contains(".xyzzy"));
    EXPECT_FALSE(run.s.Caller().Contains("xyzzyx"));
  }
  // A typing mistake taken back with the Backspace key of today (DEL).
  const size_t mark = run.s.CallerBytes().size();
  run.s.TypeCaller("INFX\x7fO\r");
  ASSERT_TRUE(run.s.WaitForCallerOutput("\x08 \x08", mark));
  ASSERT_TRUE(run.s.WaitForCallerText("JOHN SMITH"));
  // Lines end in CR LF from the door itself: the terminal adds nothing.
  EXPECT_EQ(run.s.CallerBytes().find("\r\r\n"), std::string::npos);
  ASSERT_TRUE(run.s.WaitForQuiet());
  ASSERT_TRUE(run.QuitAndEnd());
  run.ExpectEndedInOrder("JOHN SMITH");
  EXPECT_TRUE(run.s.TerminalRestored());
}

TEST(StdioDoor, Door32WithHandleMinusOneIsStandardIo) {
  DoorRun run;
  run.s.WriteFile("DOOR32.SYS", Door32("2", "-1"));
  run.s.StartOnCallerTerminal({"--dropfile=DOOR32.SYS"});
  ASSERT_TRUE(run.CallerToPrompt());
  ASSERT_TRUE(run.Unknown("nothing", "\r"));
  ASSERT_TRUE(run.QuitAndEnd());
  run.ExpectEndedInOrder("Jane Doe");
  EXPECT_TRUE(run.s.TerminalRestored());
}

TEST(StdioDoor, HangUpEndsTheCallInOrder) {
  DoorRun run;
  run.s.WriteFile("DOOR32.SYS", Door32("2", "-1"));
  run.s.StartOnCallerTerminal({"--stdio", "-d", "DOOR32.SYS"});
  ASSERT_TRUE(run.CallerToPrompt());
  ASSERT_TRUE(run.s.FileExists("PHONE.BSY"));
  run.s.HangUpCaller();
  ASSERT_TRUE(run.s.WaitForExit());
  run.ExpectEndedInOrder("Jane Doe");
}

TEST(StdioDoor, Utf8CallerGetsBoxCharactersInUtf8) {
  DoorRun run;
  run.s.WriteFile("DOOR32.SYS", Door32("2", "-1"));
  run.s.StartOnCallerTerminal({"--stdio", "--utf8", "-d", "DOOR32.SYS"});
  ASSERT_TRUE(run.s.WaitForCallerText("Press ENTER..."));
  run.s.TypeCaller("\r");
  // The light bar's divider.
  ASSERT_TRUE(run.s.WaitForCallerOutput("\xe2\x94\x82 Keys", 0));
  const std::string& bytes = run.s.CallerBytes();
  EXPECT_EQ(bytes.find("\xb3 Keys"), std::string::npos);
  ASSERT_TRUE(run.s.WaitForQuiet());
  run.s.TypeCaller("Q\r");
  ASSERT_TRUE(run.s.WaitForCallerText("Press ENTER"));
  run.s.TypeCaller("\r");
  ASSERT_TRUE(run.s.WaitForExit());
  run.ExpectEndedInOrder("Jane Doe");
}

// ---------------------------------------------------------------- socket

constexpr int IAC = 255, DONT = 254, DO = 253, WILL = 251, SB = 250, SE = 240;
constexpr int kEcho = 1, kSga = 3, kBinary = 0, kNaws = 31;

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

TEST(SocketDoor, TelnetCallerOnTheSocketOfDoor32) {
  DoorRun run;
  const int handle = run.s.CallerSocket();
  run.s.WriteFile("DOOR32.SYS", Door32("2", std::to_string(handle)));
  run.s.Start({"--dropfile", "DOOR32.SYS"});
  // The door asks for echo and character mode; the client agrees and offers
  // its window size, as telnet clients do.
  ASSERT_TRUE(run.s.WaitForCallerOutput(Bytes({IAC, WILL, kEcho, IAC, WILL, kSga}), 0));
  run.s.TypeCaller(Bytes({IAC, DO, kEcho, IAC, DO, kSga, IAC, DO, kBinary, IAC, WILL, kSga,
                          IAC, WILL, kNaws, IAC, SB, kNaws, 0, 80, 0, 25, IAC, SE}));
  ASSERT_TRUE(run.s.WaitForCallerOutput(Bytes({IAC, DONT, kNaws}), 0));
  // A telnet client sends Enter as CR NUL (or CR LF).
  ASSERT_TRUE(run.CallerToPrompt(std::string("\r\0", 2)));
  ASSERT_TRUE(run.s.WaitForText("USER: Jane Doe"));
  ASSERT_TRUE(run.s.WaitForText("PARAM: SOCKET5:38400 BAUD,N,8,1,RB1024,XON"));
  ASSERT_TRUE(run.Unknown("xyzzy", "\r\n"));
  ASSERT_TRUE(run.s.WaitForQuiet());
  EXPECT_TRUE(run.s.Caller().Contains(".xyzzy"));
  EXPECT_FALSE(run.s.Caller().Contains("xyzzyx"));
  // The door never answers an answer: one request each, nothing more.
  EXPECT_EQ(Count(run.s.CallerBytes(), Bytes({IAC, WILL, kEcho})), 1);
  EXPECT_EQ(Count(run.s.CallerBytes(), Bytes({IAC, DO, kSga})), 1);
  ASSERT_TRUE(run.QuitAndEnd());
  run.ExpectEndedInOrder("Jane Doe");
}

TEST(SocketDoor, ClosedConnectionEndsTheCallInOrder) {
  DoorRun run;
  const int handle = run.s.CallerSocket();
  run.s.WriteFile("DOOR32.SYS", Door32("2", std::to_string(handle)));
  run.s.Start({"--dropfile", "DOOR32.SYS"});
  ASSERT_TRUE(run.CallerToPrompt());
  ASSERT_TRUE(run.s.FileExists("PHONE.BSY"));
  run.s.HangUpCaller();
  ASSERT_TRUE(run.s.WaitForExit());
  run.ExpectEndedInOrder("Jane Doe");
  EXPECT_TRUE(run.s.TerminalRestored());
}

TEST(SocketDoor, HandleThatIsNoSocketEndsTheRunWithItsReason) {
  DoorRun run;
  run.s.WriteFile("DOOR32.SYS", Door32("2", "9"));
  run.s.Start({"--dropfile", "DOOR32.SYS"});
  ASSERT_TRUE(run.s.WaitForExit());
  EXPECT_EQ(run.s.Exit().code, 6);
  EXPECT_TRUE(run.s.Console().Contains("zevodez: The caller's line SOCKET9 does not open"));
  EXPECT_FALSE(run.s.Console().Contains("USER NOT DETECTED"));
  EXPECT_FALSE(run.s.FileExists("PHONE.BSY"));
  EXPECT_EQ(Count(run.s.ReadFile("VOQ.LOG"), "! "), 1);
}

// ---------------------------------------------------------------- DOOR.SYS

TEST(DoorSysDoor, CallerOnTheTerminalDeviceOfDoorSys) {
  DoorRun run;
  const std::string port = run.s.CallerPort();
  run.s.WriteFile("nodes/2/door.sys", DoorSys(port));
  run.s.Start({"--dropfile", run.s.PathOf("nodes/2/door.sys").string()});
  ASSERT_TRUE(run.CallerToPrompt());
  ASSERT_TRUE(run.s.WaitForText("USER: Rick Greer"));
  ASSERT_TRUE(run.s.WaitForText("PARAM: " + port + ":19200 BAUD,N,8,1,RB1024,XON"));
  // The password of line 14 is never shown nor logged.
  EXPECT_FALSE(run.s.Console().Contains("SECRET"));
  run.s.HangUpCaller();
  ASSERT_TRUE(run.s.WaitForExit());
  run.ExpectEndedInOrder("Rick Greer");
  EXPECT_EQ(run.s.ReadFile("VOQ.LOG").find("SECRET"), std::string::npos);
}

// ---------------------------------------------------------------- command line

TEST(CommandLine, HelpVersionAndMistakesAnswerAtOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;
    int code;
  } cases[] = {
      {{"--version"}, "zevodez v2.15", 0},
      {{"--help"}, "--dropfile=FILE", 0},
      {{"-h"}, "-h, --help           display this help and exit", 0},
      {{"--colour"}, "zevodez: unknown option '--colour'", 2},
      {{"--dropfile"}, "Try 'zevodez --help'", 2},
  };
  for (const Case& c : cases) {
    Session s;
    s.Start(c.args);
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_TRUE(s.Console().Contains(c.shown)) << c.args[0] << "\n" << s.Describe();
    EXPECT_EQ(s.Exit().code, c.code) << c.args[0];
    EXPECT_TRUE(s.TerminalRestored());
  }
}

TEST(CommandLine, MissingDropFileEndsWithItsReason) {
  Session s;
  ConfigValues config;
  config.logFile = "VOQ.LOG";
  s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
  s.Start({"--dropfile", "/nonexistent/door32.sys"});
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 4);
  EXPECT_FALSE(s.Console().Contains("Error"));
  const std::string log = s.ReadFile("VOQ.LOG");
  EXPECT_EQ(Count(log, "! "), 1) << log;
  EXPECT_NE(log.find("/nonexistent/door32.sys is not there"), std::string::npos) << log;
  EXPECT_EQ(Count(log, "End, v2.15"), 1);
}

}  // namespace
