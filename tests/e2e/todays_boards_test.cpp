// The door launched as today's board software launches it: the drop files
// byte for byte as the boards write them, the caller on a pseudo-terminal
// in line mode (stdio doors), on an inherited socket, or on a loopback
// connection the door makes back to the board (socket doors), and the
// caller's terminal a BBS terminal or an xterm-like one.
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

// DORINFO1.DEF as ENiGMA 1/2 writes it: COM1 also for telnet callers, the
// speed alone, the user name as first and last name, 30 for an ordinary
// user, at most 546 minutes, and a thirteenth line.
std::string EnigmaDorInfo(const std::string& port = "COM1", const std::string& speed = "57600",
                          const std::string& security = "30") {
  return Lines({"ZEVODEZ Test BBS", "sysop", "sysop", port, speed, "0", "jane", "jane", "Somewhere",
                "1", security, "546", "-1"});
}

// DOOR32.SYS as ENiGMA 1/2 writes it (the standard streams are the caller).
std::string EnigmaDoor32(const std::string& security = "30") {
  return Lines({"2", "-1", "57600", "ZEVODEZ Test BBS", "7", "Jane Doe", "jane", security, "546",
                "1", "1"});
}

// DOOR32.SYS naming an inherited socket (Synchronet, Mystic).
std::string SocketDoor32(int handle) {
  return Lines({"2", std::to_string(handle), "115200", "ZEVODEZ Test BBS", "7", "Jane Doe", "jane",
                "50", "60", "1", "1"});
}

// A door directory set up as the README suggests for ENiGMA: the speed limit
// above any telnet speed, levels 1 to 4 from 30, 50, 80 and 100.
struct BoardRun {
  Session s;
  ConfigValues config;

  BoardRun() {
    config.logFile = "VOQ.LOG";
    config.speed = "115200";
    config.thresholds = {"30", "50", "80", "100"};
    s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
    s.CopyFixture(kDemo / "PHONE.DBF");
    s.CopyFixture(kDemo / "AUTOEXEC.VOQ");
  }

  ::testing::AssertionResult AtDotPrompt() {
    return s.WaitUntil(
        [&] { return s.Caller().Row(s.Caller().CursorRow()) == "." && s.Caller().CursorColumn() == 2; },
        "the caller's dot prompt");
  }

  // The caller passes the splash screen and takes Cmd from the light bar.
  ::testing::AssertionResult CallerToPrompt() {
    if (auto r = s.WaitForCallerText("Press ENTER..."); !r) return r;
    s.TypeCaller("\r");
    if (auto r = s.WaitForCallerText("Cmd"); !r) return r;
    s.TypeCaller("C\r");
    return AtDotPrompt();
  }

  ::testing::AssertionResult QuitAndEnd() {
    s.TypeCaller("QUIT\r");
    if (auto r = s.WaitForCallerText("Press ENTER"); !r) return r;
    s.TypeCaller("\r");
    return s.WaitForExit();
  }

  void ExpectEndedInOrder(const std::string& user) {
    EXPECT_EQ(s.Exit().code, 0);
    const std::string log = s.FileExists("VOQ.LOG") ? s.ReadFile("VOQ.LOG") : "";
    EXPECT_EQ(e2e::Count(log, "Begin, v2.15 (user='" + user + "')"), 1) << log;
    EXPECT_EQ(e2e::Count(log, "End, v2.15"), 1) << log;
    EXPECT_FALSE(s.FileExists("PHONE.BSY"));
  }
};

// ---------------------------------------------------------------- drop files

TEST(TodaysDropFiles, EnigmaDorInfoStartsTheCallOnStandardIo) {
  // The speed alone or with BAUD, and with --stdio whatever the port line
  // says: the call starts, at the level the security number earns.
  const struct {
    const char* port;
    const char* speed;
  } cases[] = {
      {"COM1", "57600"},
      {"COM1", "57600 BAUD"},
      {"/nonexistent/tty", "38400"},
      {"0", "115200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " " + c.speed);
    BoardRun run;
    run.s.WriteFile("node1/DORINFO1.DEF", EnigmaDorInfo(c.port, c.speed));
    run.s.StartOnCallerTerminal({"--stdio", "--dropfile", "node1/DORINFO1.DEF"});
    ASSERT_TRUE(run.CallerToPrompt());
    run.s.TypeCaller("INFO\r");
    ASSERT_TRUE(run.s.WaitForCallerText("User level"));
    ASSERT_TRUE(run.AtDotPrompt());
    EXPECT_TRUE(run.s.Caller().Contains("User level............  1")) << run.s.Describe();
    ASSERT_TRUE(run.QuitAndEnd());
    run.ExpectEndedInOrder("jane jane");
  }
}

TEST(TodaysDropFiles, EnigmaSysOpGetsLevelFour) {
  BoardRun run;
  run.s.WriteFile("node1/DOOR32.SYS", EnigmaDoor32("100"));
  run.s.StartOnCallerTerminal({"--stdio", "--dropfile", "node1/DOOR32.SYS"});
  ASSERT_TRUE(run.CallerToPrompt());
  run.s.TypeCaller("INFO\r");
  ASSERT_TRUE(run.s.WaitForCallerText("User level"));
  ASSERT_TRUE(run.AtDotPrompt());
  EXPECT_TRUE(run.s.Caller().Contains("User level............  4")) << run.s.Describe();
  ASSERT_TRUE(run.QuitAndEnd());
  run.ExpectEndedInOrder("Jane Doe");
}


// ---------------------------------------------------------------- how boards launch

// DOOR.SYS as Synchronet writes it for a native door (the port as "COM1:").
std::string SynchronetDoorSys() {
  return Lines({"COM1:", "115200", "8", "1", "115200", "Y", "Y", "Y", "Y", "Jane Doe", "Somewhere",
                "555-1212", "555-1212", "", "50", "3", "12/31/99", "3600", "60", "GR", "25", "Y",
                "", "", "12/31/99", "7", "", "0", "0", "0", "99999"});
}

enum class Board { kEnigmaStdio, kEnigmaSocket, kSynchronetStdio, kSynchronetSocket };

const char* BoardName(Board board) {
  switch (board) {
    case Board::kEnigmaStdio: return "ENiGMA stdio";
    case Board::kEnigmaSocket: return "ENiGMA socket";
    case Board::kSynchronetStdio: return "Synchronet stdio";
    case Board::kSynchronetSocket: return "Synchronet socket";
  }
  return "";
}

// Starts the door as the board does, with `extra` options (--utf8).
// Returns the caller's name as the log has it.
std::string Launch(BoardRun& run, Board board, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = extra;
  switch (board) {
    case Board::kEnigmaStdio:
      run.s.WriteFile("node1/DOOR32.SYS", EnigmaDoor32("50"));
      args.insert(args.end(), {"--stdio", "--dropfile", "node1/DOOR32.SYS"});
      run.s.StartOnCallerTerminal(args);
      return "Jane Doe";
    case Board::kEnigmaSocket: {
      run.s.WriteFile("node1/DORINFO1.DEF", EnigmaDorInfo("COM1", "57600", "50"));
      const int port = run.s.ListenForCaller();
      args.insert(args.end(), {"--connect", std::to_string(port), "--dropfile", "node1/DORINFO1.DEF"});
      run.s.Start(args);
      return "jane jane";
    }
    case Board::kSynchronetStdio:
      run.s.WriteFile("node1/DOOR.SYS", SynchronetDoorSys());
      args.insert(args.end(), {"--stdio", "--dropfile", "node1/DOOR.SYS"});
      run.s.StartOnCallerTerminal(args);
      return "Jane Doe";
    case Board::kSynchronetSocket: {
      const int handle = run.s.CallerSocket();
      run.s.WriteFile("node1/DOOR32.SYS", SocketDoor32(handle));
      args.insert(args.end(), {"--dropfile", "node1/DOOR32.SYS"});
      run.s.Start(args);
      return "Jane Doe";
    }
  }
  return {};
}

constexpr Board kBoards[] = {Board::kEnigmaStdio, Board::kEnigmaSocket, Board::kSynchronetStdio,
                             Board::kSynchronetSocket};

// The explanation row of the light bar names the highlighted item.
::testing::AssertionResult WaitForItem(Session& s, const std::string& explanation) {
  return s.WaitUntil([&] { return s.Caller().Contains(explanation + " "); },
                     "the light bar on \"" + explanation + "\"");
}

TEST(TodaysBoards, ArrowsHomeEndDeleteAndFKeysAreKeysEverywhere) {
  for (Board board : kBoards) {
    SCOPED_TRACE(BoardName(board));
    BoardRun run;
    const std::string user = Launch(run, board);
    ASSERT_TRUE(run.s.WaitForCallerText("Press ENTER..."));
    run.s.TypeCaller("\r");
    // The light bar starts on Next; the arrows move it one item at a time.
    ASSERT_TRUE(WaitForItem(run.s, "Goto the Next record"));
    run.s.TypeCaller("\x1b[C");
    ASSERT_TRUE(WaitForItem(run.s, "Goto the Previous record"));
    run.s.TypeCaller("\x1bOC");
    ASSERT_TRUE(WaitForItem(run.s, "Goto a specific record #"));
    run.s.TypeCaller("\x1b[D\x1b[A\x1b[B\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[3~\x1b[11~\x1b[21~\x1bOP\x1b[99~");
    ASSERT_TRUE(WaitForItem(run.s, "Goto the Previous record"));
    run.s.TypeCaller("\x1bOD");
    ASSERT_TRUE(WaitForItem(run.s, "Goto the Next record"));
    // Ctrl-S is the light bar's key, not a pause of the output.
    run.s.TypeCaller("\x13");
    ASSERT_TRUE(WaitForItem(run.s, "Browse records"));
    run.s.TypeCaller("C\r");
    ASSERT_TRUE(run.AtDotPrompt());

    // The dot prompt: the arrows are no text, and a lone ESC still ends the line.
    const size_t mark = run.s.CallerBytes().size();
    run.s.TypeCaller("IN\x1b[A\x1b[D\x1bOB\x1b[3~FO\r");
    ASSERT_TRUE(run.s.WaitForCallerText("User level"));
    ASSERT_TRUE(run.AtDotPrompt());
    // The echo, before INFO clears the screen: the four letters and the end of the line.
    EXPECT_TRUE(Session::StripEscapes(run.s.CallerBytes().substr(mark)).starts_with("INFO \r\n"))
        << e2e::Count(run.s.CallerBytes().substr(mark), "\x1b");
    run.s.TypeCaller("1");
    run.s.PressCaller(e2e::Key::kEscape);
    ASSERT_TRUE(run.s.WaitForCallerText("Ann Smith"));
    ASSERT_TRUE(run.AtDotPrompt());

    // More Y/n: an arrow before the answer leaves the answer N.
    run.s.TypeCaller("HELP\r");
    ASSERT_TRUE(run.s.WaitForCallerText("More Y/n"));
    run.s.TypeCaller("\x1b[B" "n\r");
    ASSERT_TRUE(run.AtDotPrompt());
    EXPECT_FALSE(run.s.Caller().Contains("Exit program (closes all files)")) << run.s.Describe();

    // ADD: the right arrow copies the shown record's field; no "[C" anywhere.
    run.s.TypeCaller("ADD\r");
    ASSERT_TRUE(run.s.WaitForCallerText("Adding record"));
    ASSERT_TRUE(run.s.WaitUntil([&] { return run.s.Caller().Row(run.s.Caller().CursorRow()).starts_with("NAME"); },
                                "the NAME entry"));
    run.s.TypeCaller("\x1b[C\x1b[C\x1bOC" "y\x1b[D\r");
    ASSERT_TRUE(run.s.WaitUntil([&] { return run.s.Caller().Row(run.s.Caller().CursorRow()).starts_with("PHONE"); },
                                "the PHONE entry"));
    run.s.TypeCaller("\x1b[C\x1b[C\x1b[C\r\r\r\r\r");
    ASSERT_TRUE(run.s.WaitForCallerText("Action: A)bort"));
    EXPECT_TRUE(run.s.Caller().Contains("Anny")) << run.s.Describe();
    EXPECT_TRUE(run.s.Caller().Contains("555")) << run.s.Describe();
    EXPECT_FALSE(run.s.Caller().Contains("[C")) << run.s.Describe();
    run.s.TypeCaller("A\r");
    ASSERT_TRUE(run.AtDotPrompt());

    // EDIT: the right arrow copies the old value, an arrow never ends the field.
    run.s.TypeCaller("EDIT 2\r");
    ASSERT_TRUE(run.s.WaitForCallerText("New line... "));
    run.s.TypeCaller("\x1bOC\x1b[C\x1b[C!\x1b[A\r\r\r\r\r\r");
    ASSERT_TRUE(run.s.WaitForCallerText("Bob!"));
    ASSERT_TRUE(run.AtDotPrompt());
    EXPECT_FALSE(run.s.Caller().Contains("[C")) << run.s.Describe();
    ASSERT_TRUE(run.QuitAndEnd());
    run.ExpectEndedInOrder(user);
  }
}


// ---------------------------------------------------------------- connect-back

TEST(TodaysBoards, ConnectBackLineIsRawAndItsEndEndsTheCall) {
  BoardRun run;
  run.s.WriteFile("node1/DORINFO1.DEF", EnigmaDorInfo());
  const int port = run.s.ListenForCaller();
  run.s.Start({"--connect", std::to_string(port), "--dropfile", "node1/DORINFO1.DEF"});
  ASSERT_TRUE(run.CallerToPrompt());
  ASSERT_TRUE(run.s.WaitForText("PARAM: LOOPBACK" + std::to_string(port) + ":57600 BAUD,N,8,1"));
  EXPECT_TRUE(run.s.FileExists("PHONE.BSY"));
  // No telnet from the door: the board keeps that side.
  EXPECT_EQ(run.s.CallerBytes().find('\xff'), std::string::npos);
  // The board drops the caller: the call ends in order.
  run.s.HangUpCaller();
  ASSERT_TRUE(run.s.WaitForExit());
  run.ExpectEndedInOrder("jane jane");
  EXPECT_TRUE(run.s.TerminalRestored());
}

// ---------------------------------------------------------------- clear screen

TEST(TodaysTerminals, ClearScreenReachesXtermLikeAndBbsTerminals) {
  {
    // An xterm-like terminal takes a form feed as a line feed: the ANSI
    // caller's clear is ESC [2J with the cursor home.
    BoardRun run;
    run.s.SetCallerTerminal(Session::CallerTerminal::kXterm);
    Launch(run, Board::kEnigmaStdio, {"--utf8"});
    ASSERT_TRUE(run.s.WaitForCallerText("Press ENTER..."));
    run.s.TypeCaller("\r");
    ASSERT_TRUE(WaitForItem(run.s, "Goto the Next record"));
    run.s.TypeCaller("C\r");
    ASSERT_TRUE(run.AtDotPrompt());
    run.s.TypeCaller("INFO\r");
    ASSERT_TRUE(run.s.WaitForCallerText("User level"));
    ASSERT_TRUE(run.AtDotPrompt());
    run.s.TypeCaller("CLS\r");
    ASSERT_TRUE(run.s.WaitUntil([&] { return !run.s.Caller().Contains("User level"); },
                                "INFO to leave the caller's screen"));
    ASSERT_TRUE(run.AtDotPrompt());
    EXPECT_LE(run.s.Caller().CursorRow(), 3) << run.s.Describe();  // the clear homed the cursor
    EXPECT_EQ(run.s.CallerBytes().find('\x0c'), std::string::npos);
    EXPECT_NE(run.s.CallerBytes().find("\x1b[2J\x1b[H"), std::string::npos);
    ASSERT_TRUE(run.QuitAndEnd());
  }
  {
    // A caller without colour gets no escape sequence at all: the form feed.
    BoardRun run;
    run.s.WriteFile("node1/DORINFO1.DEF",
                    Lines({"BBS", "sysop", "sysop", "COM1", "57600", "0", "jane", "jane", "Somewhere", "0",
                           "30", "546", "-1"}));
    run.s.StartOnCallerTerminal({"--stdio", "--dropfile", "node1/DORINFO1.DEF"});
    ASSERT_TRUE(run.s.WaitForCallerText("Press ENTER..."));
    run.s.TypeCaller("\r");
    ASSERT_TRUE(run.s.WaitForCallerText("CHOICE:"));
    EXPECT_FALSE(run.s.Caller().Contains("Press ENTER...")) << run.s.Describe();
    EXPECT_NE(run.s.CallerBytes().find('\x0c'), std::string::npos);
    EXPECT_EQ(run.s.CallerBytes().find('\x1b'), std::string::npos);
    run.s.TypeCaller("Q\r");
    ASSERT_TRUE(run.s.WaitForCallerText("Press ENTER"));
    run.s.TypeCaller("\r");
    ASSERT_TRUE(run.s.WaitForExit());
  }
}

// ---------------------------------------------------------------- typed letters

TEST(TodaysTerminals, LettersSurviveABoardThatConvertsOnlyOutput) {
  {
    // ENiGMA passes a UTF-8 caller's "ë" to a CP437 door as C3 AB.
    BoardRun run;
    Launch(run, Board::kEnigmaStdio);
    ASSERT_TRUE(run.CallerToPrompt());
    const size_t mark = run.s.CallerBytes().size();
    run.s.TypeCaller("Zo\xc3\xab\r");
    ASSERT_TRUE(run.s.WaitForCallerOutput("\x89", mark));
    ASSERT_TRUE(run.AtDotPrompt());
    EXPECT_TRUE(run.s.Caller().Contains(".Zoë")) << run.s.Describe();
    EXPECT_FALSE(run.s.Caller().Contains("├½")) << run.s.Describe();
    ASSERT_TRUE(run.QuitAndEnd());
  }
  {
    // A CP437 caller's "é" (130) at a --utf8 door comes back as UTF-8.
    BoardRun run;
    run.s.SetCallerTerminal(Session::CallerTerminal::kXterm);
    Launch(run, Board::kEnigmaStdio, {"--utf8"});
    ASSERT_TRUE(run.CallerToPrompt());
    const size_t mark = run.s.CallerBytes().size();
    run.s.TypeCaller("Caf\x82\r");
    ASSERT_TRUE(run.s.WaitForCallerOutput("\xc3\xa9", mark));
    ASSERT_TRUE(run.AtDotPrompt());
    EXPECT_TRUE(run.s.Caller().Contains(".Café")) << run.s.Describe();
    ASSERT_TRUE(run.QuitAndEnd());
  }
}

}  // namespace
