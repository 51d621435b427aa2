// A caller on the line: the door information file names a pseudo-terminal,
// REVIVA.DBF names the door information file, and the program takes the
// caller's name, level, time, colour and port from them.
#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::ConfigValues;
using e2e::DoorValues;
using e2e::Key;
using e2e::Session;

// A session whose caller is on the pseudo-terminal, with a log.
struct CallerRun {
  Session s;
  ConfigValues config;
  DoorValues door;

  // Sets only what every test here shares: a log, so Begin and End lines can be counted, and the
  // door file's port set to this session's caller pseudo-terminal, so the program opens a real
  // line.
  CallerRun() {
    config.logFile = "VOQ.LOG";
    config.doorInfo = "dorinfo1.def";  // upper-cased by the program, found all the same
    door.port = s.CallerPort();
  }
  // Writes the call files from config and door as they stand now, then starts with no arguments; a
  // field changed after Start has no effect on the run.
  void Start() {
    e2e::WriteCallFiles(s, config, door);
    s.Start({});
  }
  // Passes the splash screen and leaves the menu for the dot prompt.
  ::testing::AssertionResult WaitForPrompt() {
    // The text awaited depends on the door colour: "0" waits for "CHOICE:", any other value for
    // "Cmd", so a test must set door.colour before calling this.
    return e2e::CallerToDotPrompt(s, door.colour == "0" ? "CHOICE:" : "Cmd");
  }
  // Empty text when the program never created the log, so Count and find on the result report no
  // match instead of reading a missing file.
  std::string Log() { return s.FileExists("VOQ.LOG") ? s.ReadFile("VOQ.LOG") : ""; }
};

using e2e::Count;

TEST(CallerLine, ColourCallerGetsTheSequencesAndTheConsoleMirrors) {
  CallerRun run;
  run.Start();
  ASSERT_TRUE(run.WaitForPrompt());
  run.s.TypeCaller("xyzzy\r");
  ASSERT_TRUE(run.s.WaitForCallerText("No database in use"));
  ASSERT_TRUE(run.s.WaitForText(".xyzzy"));
  ASSERT_TRUE(run.s.WaitForText("No database in use"));
  // Read only after both waits, so the reference sees the whole reply to the command.
  const std::string& bytes = run.s.CallerBytes();
  // The echo, the line end and the message in the colour-7 sequence.
  EXPECT_TRUE(run.s.Caller().Contains(".xyzzy"));
  // The colour-7 sequence comes straight before the message, and the line ends in CR LF.
  EXPECT_NE(bytes.find("\x1b[0;37mNo database in use\r\n"), std::string::npos) << bytes;
  EXPECT_TRUE(run.s.Console().Contains("USER: John Smith"));
  // The console line carries the port from the door file, then the speed with 38400 inside the
  // configured limit of 38400, then RB1024,XON.
  EXPECT_TRUE(run.s.Console().Contains("PARAM: " + run.door.port + ":38400 BAUD,N,8,1,RB1024,XON"));
  EXPECT_NE(run.Log().find("Begin, v2.15 (user='John Smith')\r\n"), std::string::npos);
}

TEST(CallerLine, CallerWithoutColourGetsNoEscapeSequence) {
  CallerRun run;
  run.door.colour = "0";
  run.Start();
  ASSERT_TRUE(run.WaitForPrompt());
  run.s.TypeCaller("x\r");
  ASSERT_TRUE(run.s.WaitForCallerText("No database in use"));
  run.s.TypeCaller("QUIT\r");
  ASSERT_TRUE(run.s.WaitForCallerText("Press ENTER"));
  run.s.TypeCaller("\r");
  ASSERT_TRUE(run.s.WaitForExit());
  // With colour "0", no ESC byte may reach the caller at any point in the run, including the QUIT
  // exchange and the closing Press ENTER.
  EXPECT_EQ(run.s.CallerBytes().find('\x1b'), std::string::npos) << run.s.CallerBytes();
}

TEST(CallerLine, WarnsWhenLessThanTwoMinutesAreLeft) {
  CallerRun run;
  run.door.minutes = "1";
  run.Start();
  ASSERT_TRUE(run.WaitForPrompt());
  run.s.TypeCaller("x\r");
  // One minute in the door file is under the two-minute mark, so the first command brings the
  // warning in the bold red sequence to the caller and as plain text to the console.
  ASSERT_TRUE(run.s.WaitForCallerOutput("\x1b[1;31mWarning: Less than 2 minutes left online!\r\n", 0));
  ASSERT_TRUE(run.s.WaitForText("Warning: Less than 2 minutes left online!"));
}

TEST(CallerLine, TimeOverEndsTheCall) {
  CallerRun run;
  run.config.minMinutes = "-1";  // the caller's time is over from the start
  run.config.maxMinutes = "-1";
  run.Start();
  ASSERT_TRUE(run.s.WaitForExit());
  // Running out of time counts as a normal end: status 0, exactly one End line and the terminal
  // restored.
  EXPECT_EQ(run.s.Exit().code, 0);
  EXPECT_EQ(Count(run.Log(), "End, v2.15\r\n"), 1) << run.Log();
  EXPECT_TRUE(run.s.TerminalRestored());
}

TEST(CallerLine, HangingUpEndsTheCallInOrder) {
  CallerRun run;
  run.Start();
  ASSERT_TRUE(run.WaitForPrompt());
  // Hanging up at the prompt must still leave exactly one Begin and one End in the log.
  run.s.HangUpCaller();
  ASSERT_TRUE(run.s.WaitForExit());
  EXPECT_EQ(run.s.Exit().code, 0);
  const std::string log = run.Log();
  EXPECT_EQ(Count(log, "Begin, v2.15"), 1) << log;
  EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
  EXPECT_TRUE(run.s.TerminalRestored());
}

// Callers that REVIVA.DBF does not admit: the caller is told, the log
// says why, and the run ends with the status of a refusal.
TEST(CallerLine, TurnedAwayCallersAreToldWhyTheRunEnds) {
  // Each case sets the door's security and speed and the configured speed limit; reason is a
  // fragment the log line must contain. Security 5 is under the default first threshold of 10, an
  // empty limit is reported as 0 so even 300 is above it, and the L suffix marks a locked speed
  // that needs BAUD in the door's speed.
  struct Case {
    const char* what;
    std::string security;
    std::string speed;
    std::string speedLimit;
    std::string reason;
  } cases[] = {
      {"security below the first threshold", "5", "2400 BAUD,N,8,1", "38400",
       "security 5 is below the level 1 threshold 10"},
      {"speed above the limit", "50", "19200 BAUD,N,8,1", "9600", "is above the limit 9600"},
      {"no limit given", "50", "300 BAUD,N,8,1", "", "is above the limit 0"},
      {"locked speed without BAUD", "50", "19200,N,8,1", "9600L", "has no BAUD for the locked speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh session for each case, so no log or file from an earlier case carries over.
    CallerRun run;
    run.door.security = c.security;
    run.door.speed = c.speed;
    run.config.speed = c.speedLimit;
    run.Start();
    ASSERT_TRUE(run.s.WaitForExit());
    // Status 5 marks the refusal, and the caller is never asked to press ENTER.
    EXPECT_EQ(run.s.Exit().code, 5);
    ASSERT_TRUE(run.s.WaitForCallerText("Sorry, this door is not open to you."));
    EXPECT_EQ(run.s.CallerBytes().find("Press ENTER"), std::string::npos);
    const std::string log = run.Log();
    // No Begin line is written for a refused caller, yet the End line is; the refusal is the only
    // line marked "! ".
    EXPECT_EQ(Count(log, "Begin"), 0) << log;
    EXPECT_EQ(Count(log, "! "), 1) << log;
    EXPECT_NE(log.find("Caller 'John Smith' turned away: "), std::string::npos) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
    EXPECT_TRUE(run.s.Console().Contains("zevodez: Caller 'John Smith' turned away"));
  }
}

TEST(CallerLine, LockedSpeedOpensTheLineAtTheLimit) {
  CallerRun run;
  run.door.speed = "19200 BAUD,N,8,1";
  run.config.speed = "9600L";
  run.Start();
  ASSERT_TRUE(run.WaitForPrompt());
  // With the L suffix the line opens at the limit of 9600 even though the caller reported 19200.
  EXPECT_TRUE(run.s.Console().Contains(run.door.port + ":9600 BAUD,N,8,1,RB1024,XON"));
}

TEST(CallerLine, MissingDoorInformationFileEndsTheRun) {
  Session s;
  ConfigValues config;
  config.doorInfo = "NODE1/DORINFO1.DEF";
  config.logFile = "VOQ.LOG";
  // Only the configuration table is written, so the door file it names is absent; the run ends
  // with status 4 and names the path without an Error line.
  s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
  s.Start({});
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 4);
  EXPECT_FALSE(s.Console().Contains("Error"));
  EXPECT_TRUE(s.Console().Contains("zevodez: The door information file NODE1/DORINFO1.DEF is not there"));
  EXPECT_EQ(Count(s.ReadFile("VOQ.LOG"), "End, v2.15"), 1);
}

TEST(CallerLine, ShortDoorInformationFileIsAnError) {
  CallerRun run;
  run.s.WriteFile("REVIVA.DBF", e2e::ConfigTable(run.config));
  // Only five lines, where DoorInfoFile writes twelve; the program stops with a numbered error
  // instead of a refusal.
  run.s.WriteFile("DORINFO1.DEF", "BBS\nSYSOP\n\nCOM1\n2400 BAUD\n");
  run.s.Start({});
  ASSERT_TRUE(run.s.WaitForText("Error # 62"));
  ASSERT_TRUE(run.s.WaitForExit());
}

TEST(CallerLine, LogThatCannotBeOpenedIsAnError) {
  Session s;
  ConfigValues config;
  config.logFile = "NO-SUCH-DIRECTORY/VOQ.LOG";
  s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
  // /L starts a run without a caller; the log's directory does not exist, so opening the log
  // fails, and the terminal must still be restored.
  s.Start({"/L"});
  ASSERT_TRUE(s.WaitForText("Error #"));
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(s.TerminalRestored());
}

TEST(CallerLine, MissingConfigurationTableEndsTheRun) {
  Session s;
  // Removed so the program starts with no configuration table; remove does nothing if the file was
  // never there.
  std::filesystem::remove(s.PathOf("REVIVA.DBF"));
  s.Start({"/L"});
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(s.Console().Contains("REVIVA.DBF not found"));
  EXPECT_TRUE(s.TerminalRestored());
}

// A call for a caller whose line does not open ends at once: nothing on
// the console offers local mode, and a key typed there changes nothing.
TEST(CallerLine, LineThatDoesNotOpenEndsTheRun) {
  Session s;
  ConfigValues config;
  config.logFile = "VOQ.LOG";
  DoorValues door;
  // A path in the session directory that does not exist, so opening the caller's line fails after
  // Begin has been logged.
  door.port = s.PathOf("no-such-device").string();
  door.colour = "0";
  e2e::WriteCallFiles(s, config, door);
  s.Start({});
  // An L typed on the console must not switch to local mode; the run still ends with status 6.
  s.Type("L");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 6);
  EXPECT_FALSE(s.Console().Contains("USER NOT DETECTED"));
  EXPECT_FALSE(s.Console().Contains("Press ENTER"));
  EXPECT_TRUE(s.Console().Contains("does not open"));
  const std::string log = s.ReadFile("VOQ.LOG");
  EXPECT_EQ(Count(log, "Begin, v2.15 (user='John Smith')"), 1) << log;
  EXPECT_EQ(Count(log, "! "), 1) << log;
  EXPECT_NE(log.find("The caller's line " + door.port + " does not open"), std::string::npos) << log;
  EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
  EXPECT_TRUE(s.TerminalRestored());
}

}  // namespace
