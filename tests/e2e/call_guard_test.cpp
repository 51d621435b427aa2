// A call that no stream can take over or exhaust: starts that cannot go on
// end with their reason and status, standard input under a board that
// runs doors on a pseudo-terminal is never the SysOp, a flooding caller
// cannot grow the program, and a held line gives way to signals and keys.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::ConfigValues;
using e2e::Count;
using e2e::DoorValues;
using e2e::Key;
using e2e::Session;
using e2e::kDemo;
using e2e::Lines;

// DORINFO1.DEF as ENiGMA 1/2 writes it (COM1 also for telnet callers, a
// bare speed, the graphics flag, security 30, minutes left), line 4 naming
// `port`. Tests never name COM1 itself: on a machine whose serial port
// shows a carrier the call would run there, on real hardware.
std::string EnigmaDorInfo(const std::string& port) {
  return Lines({"Test BBS", "Sam", "SysOp", port, "57600", "0", "JOHN", "SMITH", "Town", "1", "30",
                "60", "-1"});
}

// DOOR.SYS in the usual 52-line layout, line 1 naming the port.
std::string DoorSys(const std::string& port) {
  std::vector<std::string> lines = {port + ":", "57600", "8", "1", "57600", "Y", "Y", "Y", "Y",
                                    "Rick Greer", "Town", "555", "555", "SECRET", "30", "3",
                                    "01/01/26", "3600", "60", "GR", "25", "Y", "1", "1",
                                    "01/01/99", "1", "Z", "0", "0", "0", "9999"};
  while (lines.size() < 52) lines.push_back("0");
  return Lines(lines);
}

// Kilobytes of the program's peak resident memory, from /proc.
long PeakKilobytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

std::string LogOf(const Session& s) { return s.FileExists("VOQ.LOG") ? s.ReadFile("VOQ.LOG") : ""; }

// A run with the demo phone book opened by AUTOEXEC.VOQ (so the call holds
// a lock file) and a log.
void WriteDoorDirectory(Session& s, ConfigValues config = {}) {
  config.logFile = "VOQ.LOG";
  config.speed = "115200";
  s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
  s.CopyFixture(kDemo / "PHONE.DBF");
  s.CopyFixture(kDemo / "AUTOEXEC.VOQ");
}

// ---------------------------------------------------------------- configuration

// The fields of REVIVA.DBF as the SysOp may have made them, and record 1.
std::string ConfigTableOf(size_t fieldCount, const std::vector<std::vector<std::string>>& records) {
  const std::vector<e2e::DbfField> all = {
      {"SYSOP", 'C', 30},     {"SYSTEM", 'C', 30},  {"LINES", 'N', 2},    {"LEVEL1", 'N', 6},
      {"LEVEL2", 'N', 6},     {"LEVEL3", 'N', 6},   {"LEVEL4", 'C', 6},   {"LOGFILE", 'C', 60},
      {"DOORINFO", 'C', 100}, {"MINTIME", 'N', 4},  {"MAXTIME", 'N', 4},  {"RESERVED", 'C', 10},
      {"SPEED", 'C', 10},     {"LOCALSCR", 'L', 1},
  };
  std::vector<e2e::DbfField> fields(all.begin(), all.begin() + static_cast<long>(fieldCount));
  std::vector<e2e::DbfRecord> rows;
  for (std::vector<std::string> values : records) {
    values.resize(fieldCount);
    rows.push_back({values, false});
  }
  return e2e::MakeDbf(fields, rows);
}

// A caller with security 1 must never get in on a REVIVA.DBF that lacks
// what the levels and limits are made from: the run ends before the line
// is opened, with the reason in the log and on standard error.
TEST(ConfigurationFault, IncompleteTableEndsTheRunBeforeTheCaller) {
  const std::vector<std::string> full = {"Sam", "Board", "25", "10", "20", "30", "40", "VOQ.LOG",
                                         "DORINFO1.DEF", "0", "120", "", "38400", "T"};
  auto with = [&](size_t position, const std::string& value) {
    std::vector<std::string> values = full;
    values[position - 1] = value;
    return values;
  };
  struct Case {
    const char* what;
    std::string table;
    std::string reason;
    bool logged;
  } cases[] = {
      {"no record", ConfigTableOf(14, {}), "REVIVA.DBF has no record 1", false},
      {"twelve fields", ConfigTableOf(12, {full}), "REVIVA.DBF has 12 fields; the levels and limits need 13",
       true},
      {"blank level 3 threshold", ConfigTableOf(14, {with(6, "")}),
       "REVIVA.DBF field 6 (level 3 threshold) holds no number", true},
      {"words for the level 4 threshold", ConfigTableOf(14, {with(7, "ALL")}),
       "REVIVA.DBF field 7 (level 4 threshold) holds no number", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    DoorValues door;
    door.port = s.CallerPort();
    door.security = "1";
    s.WriteFile("REVIVA.DBF", c.table);
    s.WriteFile("DORINFO1.DEF", e2e::DoorInfoFile(door));
    s.Start({});
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.Exit().code, 3);
    EXPECT_TRUE(s.Console().Contains("zevodez: " + c.reason)) << s.Describe();
    EXPECT_EQ(s.CallerBytes(), "");
    const std::string log = LogOf(s);
    EXPECT_EQ(log.find(c.reason) != std::string::npos, c.logged) << log;
    EXPECT_EQ(Count(log, "Begin"), 0) << log;
    EXPECT_TRUE(s.TerminalRestored());
  }
}

// ---------------------------------------------------------------- pty boards

// The door as a board that runs doors on a pseudo-terminal starts it, but
// without --stdio: standard input is the caller, the drop file names a
// port that is not there. The call ends with its reason; nothing the
// caller types there opens local mode, the SysOp's keys or a shell.
TEST(PtyBoard, ComPortThatIsNotTheCallersEndsTheCall) {
  struct Case {
    const char* what;
    std::string file;
    std::string text;
  } cases[] = {
      {"DORINFO1.DEF", "node1/DORINFO1.DEF", EnigmaDorInfo("/dev/ttyNOWHERE")},
      {"DOOR.SYS", "node1/DOOR.SYS", DoorSys("/dev/ttyNOWHERE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    WriteDoorDirectory(s);
    s.WriteFile(c.file, c.text);
    s.WriteFile("shell.sh", "#!/bin/sh\ntouch shell-ran\n");
    std::filesystem::permissions(s.PathOf("shell.sh"), std::filesystem::perms::owner_all);
    s.SetEnv("SHELL", s.PathOf("shell.sh").string());
    s.StartOnCallerTerminal({"--dropfile", c.file});
    // What the caller might type at a screen that offered local mode.
    s.TypeCaller("L");
    s.PressCaller(Key::kF6);
    s.TypeCaller("l\r");
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.Exit().code, 6);
    EXPECT_FALSE(s.Caller().Contains("USER:"));
    EXPECT_FALSE(s.Caller().Contains("Press ENTER"));
    EXPECT_FALSE(s.Caller().Contains("USER NOT DETECTED"));
    EXPECT_FALSE(s.FileExists("shell-ran"));
    EXPECT_FALSE(s.FileExists("PHONE.BSY"));
    const std::string log = LogOf(s);
    EXPECT_EQ(Count(log, "probably wants --stdio"), 1) << log;
    EXPECT_EQ(Count(log, "! "), 1) << log;
    EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
    EXPECT_TRUE(s.TerminalRestored());
  }
}

// A drop file of a local logon (DOOR32.SYS comm type 0) names no line: the
// run ends and says that local mode is /L, even at the SysOp's console.
TEST(PtyBoard, LocalLogonInTheDropFileEndsTheRun) {
  Session s;
  WriteDoorDirectory(s);
  s.WriteFile("DOOR32.SYS", Lines({"0", "0", "38400", "BBS", "7", "Jane Doe", "jd", "50", "60", "1", "1"}));
  s.Start({"--dropfile", "DOOR32.SYS"});
  s.Type("L");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 6);
  EXPECT_TRUE(s.Console().Contains("zevodez: The drop file names COM0, a local logon")) << s.Describe();
  EXPECT_FALSE(s.Console().Contains("Press ENTER"));
  EXPECT_FALSE(s.FileExists("PHONE.BSY"));
}

// The port named in DOOR.SYS is present (a pseudo-terminal that nobody
// types on): the call runs there, and standard input, the board's caller,
// is not made the SysOp's console: no status lines, no keys, no shell.
TEST(PtyBoard, PresentPortLeavesStandardInputNothing) {
  Session s;
  WriteDoorDirectory(s);
  int portMaster = -1;
  int portSlave = -1;
  char portName[256] = {};
  ASSERT_EQ(openpty(&portMaster, &portSlave, portName, nullptr, nullptr), 0);
  // The door opens the port by its name; it inherits neither end.
  fcntl(portMaster, F_SETFD, FD_CLOEXEC);
  fcntl(portSlave, F_SETFD, FD_CLOEXEC);
  s.WriteFile("DOOR.SYS", DoorSys(portName));
  s.WriteFile("shell.sh", "#!/bin/sh\ntouch shell-ran\n");
  std::filesystem::permissions(s.PathOf("shell.sh"), std::filesystem::perms::owner_all);
  s.SetEnv("SHELL", s.PathOf("shell.sh").string());
  s.StartOnCallerTerminal({"--dropfile", "DOOR.SYS"});
  ASSERT_TRUE(s.WaitUntil([&] { return s.FileExists("PHONE.BSY"); }, "the call to start"));
  s.TypeCaller("L");
  for (Key key : {Key::kF6, Key::kF9, Key::kF1, Key::kF10}) s.PressCaller(key);
  ASSERT_TRUE(s.WaitForQuiet());
  EXPECT_TRUE(s.Running());
  // The board's terminal echoes the keys itself; the door sends nothing.
  for (const char* shown : {"USER", "LEVEL", "Press", "JUMP", "zevodez"})
    EXPECT_EQ(s.CallerBytes().find(shown), std::string::npos) << shown;
  EXPECT_FALSE(s.FileExists("shell-ran"));
  // The caller on the port hangs up: the call ends in order.
  close(portMaster);
  close(portSlave);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 0);
  const std::string log = LogOf(s);
  EXPECT_EQ(Count(log, "probably wants --stdio"), 1) << log;
  EXPECT_EQ(Count(log, "Begin, v2.15 (user='Rick Greer')"), 1) << log;
  EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
  EXPECT_FALSE(s.FileExists("PHONE.BSY"));
  EXPECT_TRUE(s.TerminalRestored());
}

// ---------------------------------------------------------------- held lines

// The caller holds the output with XOFF while the door has much to send;
// a termination signal or the SysOp's hang-up key ends the call at once,
// in order, all the same.
TEST(HeldLine, XoffGivesWayToSignalsAndTheHangUpKey) {
  struct Case {
    const char* what;
    std::function<void(Session&)> end;
  } cases[] = {
      {"SIGTERM", [](Session& s) { s.Signal(SIGTERM); }},
      {"SIGHUP", [](Session& s) { s.Signal(SIGHUP); }},
      {"SIGQUIT", [](Session& s) { s.Signal(SIGQUIT); }},
      {"F10", [](Session& s) { s.Press(Key::kF10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    ConfigValues config;
    config.doorInfo = "DORINFO1.DEF";
    WriteDoorDirectory(s, config);
    DoorValues door;
    door.port = s.CallerPort();
    s.WriteFile("DORINFO1.DEF", e2e::DoorInfoFile(door));
    s.Start({});
    ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
    // XOFF, then Enter: the INFO screen and the menu wait behind it.
    s.TypeCaller("\x13\r");
    ASSERT_TRUE(s.WaitForQuiet(500ms));
    ASSERT_FALSE(s.Caller().Contains("Cmd"));
    const auto start = std::chrono::steady_clock::now();
    c.end(s);
    ASSERT_TRUE(s.WaitForExit());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("figure: %s with the output held: the call ended after %lld ms\n", c.what,
                static_cast<long long>(ms.count()));
    EXPECT_TRUE(s.Exit().exited);
    EXPECT_EQ(s.Exit().code, 0);
    const std::string log = LogOf(s);
    EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
    EXPECT_FALSE(s.FileExists("PHONE.BSY"));
    EXPECT_TRUE(s.TerminalRestored());
  }
}

// The SysOp's terminal stops reading (as one held by XOFF or a stalled
// connection does) while the door writes to it: a termination signal or
// the SysOp's hang-up key still ends the call, in order.
TEST(HeldLine, StalledConsoleGivesWayToSignalsAndTheHangUpKey) {
  struct Case {
    const char* what;
    std::function<void(Session&)> end;
  } cases[] = {
      {"SIGTERM", [](Session& s) { s.Signal(SIGTERM); }},
      {"F10", [](Session& s) { s.Press(Key::kF10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    WriteDoorDirectory(s);
    s.Start({"/L"});
    ASSERT_TRUE(s.WaitForText("Press ENTER..."));
    s.HoldConsoleOutput(true);
    s.Press(Key::kEnter);  // the INFO screen and the menu, to a terminal that takes nothing
    ASSERT_TRUE(s.WaitForQuiet(500ms));
    c.end(s);
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_TRUE(s.Exit().exited);
    EXPECT_EQ(s.Exit().code, 0);
    EXPECT_EQ(Count(LogOf(s), "End, v2.15"), 1);
    EXPECT_FALSE(s.FileExists("PHONE.BSY"));
    EXPECT_TRUE(s.TerminalRestored());
    s.HoldConsoleOutput(false);
  }
}

// After a hang-up under /NOCD (carrier taken as always present) the call
// ends on every kind of line, rather than polling a line that is gone.
TEST(HeldLine, HangUpUnderNocdEndsTheCallOnEveryLineKind) {
  for (const char* kind : {"terminal device", "standard input", "socket"}) {
    SCOPED_TRACE(kind);
    Session s;
    WriteDoorDirectory(s);
    const std::string tail = "/P" + s.Dir().string() + " /NOCD";
    const std::string what = kind;
    if (what == "terminal device") {
      DoorValues door;
      door.port = s.CallerPort();
      s.WriteFile("DORINFO1.DEF", e2e::DoorInfoFile(door));
      s.Start({"--dropfile", "DORINFO1.DEF", tail});
    } else if (what == "standard input") {
      s.WriteFile("DOOR32.SYS", Lines({"2", "-1", "38400", "BBS", "7", "Jane Doe", "jd", "50", "60", "1", "1"}));
      s.StartOnCallerTerminal({"--stdio", "--dropfile", "DOOR32.SYS", tail});
    } else {
      const int handle = s.CallerSocket();
      s.WriteFile("DOOR32.SYS", Lines({"2", std::to_string(handle), "38400", "BBS", "7", "Jane Doe", "jd",
                                       "50", "60", "1", "1"}));
      s.Start({"--dropfile", "DOOR32.SYS", tail});
    }
    ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
    s.HangUpCaller();
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.Exit().code, 0);
    EXPECT_EQ(Count(LogOf(s), "End, v2.15"), 1);
    EXPECT_FALSE(s.FileExists("PHONE.BSY"));
  }
}

// What the door sends just before it lets a terminal-device line go
// reaches the caller: the farewell after a QUIT typed ahead.
TEST(HeldLine, ClosingTheLineKeepsWhatWasSent) {
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    Session s;
    WriteDoorDirectory(s);
    DoorValues door;
    door.port = s.CallerPort();
    door.colour = "0";
    s.WriteFile("DORINFO1.DEF", e2e::DoorInfoFile(door));
    s.Start({"--dropfile", "DORINFO1.DEF"});
    ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
    s.TypeCaller("\rC\rQUIT\r\r");
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(Count(s.CallerBytes(), "                                  Press ENTER..."), 1)
        << s.Describe();
  }
}

// ---------------------------------------------------------------- floods

// A telnet caller who floods option requests and reads nothing: the answers
// owed wait in a small queue, the program's memory stays where it was, and
// the call still ends in order.
TEST(Flood, TelnetRequestsWithoutReadingCannotGrowTheProgram) {
  Session s;
  WriteDoorDirectory(s);
  const int handle = s.CallerSocket();
  s.WriteFile("DOOR32.SYS",
              Lines({"2", std::to_string(handle), "38400", "BBS", "7", "Jane Doe", "jd", "50", "60", "1", "1"}));
  s.Start({"--dropfile", "DOOR32.SYS"});
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  const long before = PeakKilobytes(s.Pid());
  std::string requests;
  for (int option = 40; option < 240; ++option) {
    requests += '\xff';
    requests += '\xfd';  // DO
    requests += static_cast<char>(option);
  }
  const size_t sent = s.FloodCaller(requests, 5s);
  const long after = PeakKilobytes(s.Pid());
  std::printf("figure: %zu bytes of telnet requests in 5 s; peak memory %ld kB before, %ld kB after\n",
              sent, before, after);
  EXPECT_GT(sent, 100000u);
  EXPECT_LT(after - before, 4096) << "kB grown";
  s.HangUpCaller();
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(Count(LogOf(s), "End, v2.15"), 1);
  EXPECT_FALSE(s.FileExists("PHONE.BSY"));
}

// Start-up files are read only as far as they are used: a huge AUTOEXEC.VOQ
// without a line end, a huge splash screen and a huge door file leave the
// program's memory small.
TEST(Flood, HugeStartUpFilesAreReadWithABound) {
  Session s;
  ConfigValues config;
  config.logFile = "VOQ.LOG";
  DoorValues door;
  door.port = s.CallerPort();
  door.colour = "0";
  e2e::WriteCallFiles(s, config, door);
  constexpr uintmax_t kHuge = 300u * 1024 * 1024;
  for (const char* name : {"AUTOEXEC.VOQ", "ZEVODEZ.SCR"}) {
    s.WriteFile(name, "A");
    std::filesystem::resize_file(s.PathOf(name), kHuge);  // sparse: no disk used
  }
  {
    std::ofstream tail(s.PathOf("DORINFO1.DEF"), std::ios::app | std::ios::binary);
    tail << "13th line\r\n";
  }
  std::filesystem::resize_file(s.PathOf("DORINFO1.DEF"), kHuge);
  s.Start({});
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER...", 60s));
  const long peak = PeakKilobytes(s.Pid());
  std::printf("figure: three 300 MB start-up files, peak memory %ld kB\n", peak);
  EXPECT_LT(peak, 64 * 1024);
  s.HangUpCaller();
  ASSERT_TRUE(s.WaitForExit());
}

// Control bytes in the caller's name never reach the log or a screen.
TEST(DropFileText, ControlBytesAreCleanedFromTheCallersName) {
  Session s;
  ConfigValues config;
  config.logFile = "VOQ.LOG";
  DoorValues door;
  door.port = s.CallerPort();
  door.firstName = std::string("\x1b[2JJo\x07hn", 9);
  door.lastName = std::string("Sm\0it\x1bh", 7);
  e2e::WriteCallFiles(s, config, door);
  s.Start({});
  ASSERT_TRUE(s.WaitForText("USER: [2JJohn Smi"));
  const std::string log = LogOf(s);
  EXPECT_NE(log.find("(user='[2JJohn Smith')"), std::string::npos) << log;
  for (char c : log) {
    const unsigned char u = static_cast<unsigned char>(c);
    EXPECT_TRUE(u >= 32 || c == '\r' || c == '\n') << "byte " << static_cast<int>(u) << " in the log";
  }
  s.HangUpCaller();
  ASSERT_TRUE(s.WaitForExit());
}

}  // namespace
