// End-to-end harness: runs the real zevodez binary the way a SysOp and a
// caller meet it, on pseudo-terminals, and reads both screens through
// libvterm.
//
//   #include "harness.h"
//   using namespace std::chrono_literals;
//
//   TEST(Spine, QuitEndsTheRun) {
//     e2e::Session s;                          // fresh temporary directory
//     s.WriteFile("DORINFO1.DEF", "...");      // or s.CopyFixture("demo.dbf")
//     std::string port = s.CallerPort();       // optional: the caller's line,
//                                              // a path such as /dev/pts/7
//     s.Start({"/L"});                         // console is an 80 x 25 pty
//     ASSERT_TRUE(s.WaitForText("."));         // console screen, 5 s default
//     s.Type("QUIT");
//     s.Press(e2e::Key::kEnter);
//     ASSERT_TRUE(s.WaitForText("Press ENTER", 5s));
//     EXPECT_EQ(s.Console().Foreground(1, 2), 0);   // PC colour numbers
//     s.Press(e2e::Key::kEnter);
//     ASSERT_TRUE(s.WaitForExit());            // and s.Exit().code == 0
//     EXPECT_TRUE(s.TerminalRestored());
//   }
//
// Output arrives in pieces: wait for the final state of an action (the
// cursor back behind the prompt, the last row of a redraw), not its first
// sign, before checking anything else on the screen.
//
// Rows and columns are counted from 1, as on the PC screen (status line 1 is
// row 23). Every Wait* pumps the program's output into the screens and
// returns a gtest AssertionResult: on time-out its message holds the screen,
// so ASSERT_TRUE(s.WaitForText(...)) explains itself when it fails.
//
// The caller's side: s.TypeCaller(...), s.PressCaller(...),
// s.WaitForCallerText(...), s.Caller() (its screen), s.CallerBytes() (every
// byte the program sent, exactly), s.HangUpCaller() (drops the line).
//
// The console screen is fed the program's UTF-8 output; the caller's screen
// is fed its CP437 bytes with characters above 127 shown as their CP437
// glyphs (the raw bytes stay in CallerBytes()) and a form feed clearing the
// screen, as BBS terminals do. Both screens act on the
// ANSI.SYS cursor save/restore (CSI s / CSI u), which the harness turns into
// ESC 7 / ESC 8 because libvterm 0.1.4 ignores them.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

struct VTerm;
struct VTermScreen;

namespace e2e {

using Millis = std::chrono::milliseconds;
inline constexpr Millis kDefaultWait{15000};  // generous for sanitizer builds on a busy machine

// Keys as a Linux terminal (xterm, the console) sends them.
enum class Key {
  kEnter,      // CR
  kBackspace,  // 127
  kEscape,     // a lone ESC: the line stays quiet afterwards long enough
               // for the program to take it as the Esc key
  kTab,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kUp, kDown, kRight, kLeft,
};
// The bytes of a key; Ctrl('C') gives character 3.
std::string KeyBytes(Key key);
std::string Ctrl(char letter);

// One emulated terminal screen.
class Screen {
 public:
  // utf8: the bytes are UTF-8 (the console); otherwise CP437 (the caller).
  Screen(int rows, int columns, bool utf8);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void Feed(std::string_view bytes);

  // How the terminal reads its bytes: UTF-8 or CP437, and whether a form
  // feed clears the screen (BBS terminals) or only moves down a line
  // (xterm-like terminals).
  void SetKind(bool utf8, bool formFeedClears);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // The text of a row (1-based), trailing blanks removed, as UTF-8.
  std::string Row(int row) const;
  // The text of a row with trailing blanks kept (exactly Columns() cells).
  std::string RowPadded(int row) const;
  // All rows joined by newlines.
  std::string Text() const;
  // The whole screen with row numbers, for failure messages.
  std::string Dump() const;
  bool Contains(std::string_view text) const;
  // 1-based position of the first occurrence of text (row, column), if any.
  std::optional<std::pair<int, int>> Find(std::string_view text) const;

  // Colours of a cell as PC colour numbers (0 black, 1 blue, 2 green,
  // 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8..15 the bright ones;
  // a bold foreground counts as bright). Default colours read as 7 and 0.
  int Foreground(int row, int column) const;
  int Background(int row, int column) const;
  bool Bold(int row, int column) const;
  bool Reverse(int row, int column) const;

  // The cursor, 1-based.
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }

 private:
  friend struct ScreenCallbacks;

  int rows_;
  int columns_;
  bool utf8_;
  bool formFeedClears_;
  bool cursorVisible_ = true;
  VTerm* vt_;
  VTermScreen* screen_;
  std::string pending_;  // an incomplete escape sequence held back
};

struct ExitStatus {
  bool finished = false;  // the process has ended
  bool exited = false;    // it ended by exit() (code is valid)
  int code = -1;
  int signal = 0;         // the signal that ended it, when not exited
};

// One run of the program in its own temporary directory.
class Session {
 public:
  Session();
  ~Session();  // kills the program if still running, removes the directory
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The working directory of the run.
  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path PathOf(std::string_view name) const { return dir_ / name; }
  void WriteFile(std::string_view name, std::string_view contents) const;
  std::string ReadFile(std::string_view name) const;
  bool FileExists(std::string_view name) const;
  // Copies a file into the run directory; a relative source is taken from
  // tests/e2e/fixtures/ in the source tree. name defaults to the source's.
  void CopyFixture(const std::filesystem::path& source, std::string_view name = {}) const;
  static std::filesystem::path FixturePath(std::string_view name);
  // Environment for the program (set before Start); TERM is xterm.
  void SetEnv(const std::string& name, const std::string& value);

  // Opens the caller's line (once) and returns its device path, for the
  // door information file. Call before Start.
  std::string CallerPort();

  // The caller's line as a connected socket (as DOOR32.SYS names it): the
  // program inherits it as descriptor kCallerSocketFd. Call before Start.
  // The test speaks telnet itself through TypeCaller; CallerBytes() keeps
  // every byte, the caller's screen gets the text with telnet commands
  // taken out.
  static constexpr int kCallerSocketFd = 5;
  int CallerSocket();

  // Board software that keeps the telnet side itself and has the door
  // connect back (ENiGMA's `io: socket`): a TCP listener on the loopback
  // address; returns its port, for the door's command line. The first
  // connection to it becomes the caller's line, raw bytes both ways.
  // Call before Start.
  int ListenForCaller();
  bool CallerConnected() const { return listenFd_ >= 0 && callerFd_ >= 0; }

  // The caller's terminal: a BBS terminal (CP437, a form feed clears; the
  // default) or an xterm-like one (UTF-8, a form feed is a line feed).
  enum class CallerTerminal { kBbs, kXterm };
  void SetCallerTerminal(CallerTerminal kind);

  // Starts the binary with these arguments, as the SysOp at the console
  // does; its console is an 80 x 25 pty. With `sysopConsole` the option
  // --console goes first, so the pty stays the SysOp's console during a
  // caller's call too; without it the pty is only standard input and
  // output, which the program takes as its console in local mode alone.
  void Start(const std::vector<std::string>& args, bool sysopConsole = true);
  // Starts the binary as board software that runs doors on standard input
  // and output does: the caller's 80 x 25 pty, left in line mode (echo, CR
  // to LF), is its standard input, output and controlling terminal, and
  // there is no console. TerminalRestored() then checks the caller's pty.
  void StartOnCallerTerminal(const std::vector<std::string>& args);
  bool Running();
  pid_t Pid() const { return pid_; }
  void Signal(int signal);

  // Stops (or lets go again) the console's output as a terminal that
  // stops reading does: the program's writes to it no longer go through.
  void HoldConsoleOutput(bool hold);

  // The SysOp's keyboard.
  void Type(std::string_view text);
  void Press(Key key);
  // The caller's keyboard.
  void TypeCaller(std::string_view bytes);
  void PressCaller(Key key);
  // Drops the caller's line (the modem loses carrier).
  void HangUpCaller();
  // Writes `bytes` to the caller's line over and over for `duration`,
  // reading nothing the program sends (a caller who floods and never
  // reads); returns how many bytes went out.
  size_t FloodCaller(std::string_view bytes, Millis duration);

  // Reads whatever output is waiting (up to `wait` for the first byte).
  void Pump(Millis wait = Millis{0});

  ::testing::AssertionResult WaitForText(std::string_view text, Millis timeout = kDefaultWait);
  ::testing::AssertionResult WaitForNoText(std::string_view text, Millis timeout = kDefaultWait);
  ::testing::AssertionResult WaitForRow(int row, std::string_view text, Millis timeout = kDefaultWait);
  ::testing::AssertionResult WaitForCallerText(std::string_view text, Millis timeout = kDefaultWait);
  // Waits for the text in the console's output after byte offset `since`
  // of ConsoleBytes() (for text that may already be on the screen), with
  // escape sequences removed before matching.
  ::testing::AssertionResult WaitForOutput(std::string_view text, size_t since,
                                           Millis timeout = kDefaultWait);
  ::testing::AssertionResult WaitForCallerOutput(std::string_view bytes, size_t since,
                                                 Millis timeout = kDefaultWait);
  // Waits until the condition holds; `what` names it in the failure message.
  ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                       std::string_view what, Millis timeout = kDefaultWait);
  // Waits until neither line has sent anything for `quiet` (bounded by
  // `timeout`): for checking that nothing more happens.
  ::testing::AssertionResult WaitForQuiet(Millis quiet = Millis{300},
                                          Millis timeout = kDefaultWait);

  // Waits for the program to end; Exit() then tells how.
  ::testing::AssertionResult WaitForExit(Millis timeout = kDefaultWait);
  const ExitStatus& Exit() const { return exit_; }

  const Screen& Console() const { return console_; }
  const Screen& Caller() const { return caller_; }
  // Every byte the program wrote to the console / the caller's line.
  const std::string& ConsoleBytes() const { return consoleBytes_; }
  const std::string& CallerBytes() const { return callerBytes_; }
  // The console's output as text with escape sequences removed.
  static std::string StripEscapes(std::string_view bytes);

  // The console terminal's settings now, and a check that the program put
  // back what it was started with (line editing, echo, signals, flow
  // control, output processing).
  termios ConsoleTermios() const;
  ::testing::AssertionResult TerminalRestored() const;

  // The screen(s) with row numbers, for failure messages.
  std::string Describe() const;

 private:
  void WriteAll(int fd, std::string_view bytes);
  bool ReapChild(bool block);
  // Forks and runs the binary; `terminal` becomes its standard input,
  // output and controlling terminal.
  void Launch(const std::vector<std::string>& args, int terminal);

  std::filesystem::path dir_;
  std::map<std::string, std::string> env_;
  pid_t pid_ = -1;
  int consoleFd_ = -1;
  bool consoleEnded_ = false;  // the program's side of the console is closed
  int callerFd_ = -1;       // master side of the caller's line
  int callerSlaveFd_ = -1;  // held open so the line exists before the program opens it
  std::string callerPath_;
  bool callerUsed_ = false;
  int callerSocketChildFd_ = -1;  // the program's end of the caller's socket
  int listenFd_ = -1;             // the connect-back listener
  bool telnetCaller_ = false;
  int telnetState_ = 0;           // where the caller's screen is in a telnet command
  int programTtyFd_ = -1;         // master of the program's own terminal
  termios initialTermios_{};
  Screen console_{25, 80, true};
  Screen caller_{25, 80, false};
  std::string consoleBytes_;
  std::string callerBytes_;
  ExitStatus exit_;
};

// How many times `what` occurs in `text` (log lines, repeated screens).
inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

}  // namespace e2e
