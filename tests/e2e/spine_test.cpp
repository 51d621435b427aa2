// A SysOp's session in local mode: the dot prompt, the command loop's
// answers, QUIT, the SysOp keys and the other ways out.
#include <signal.h>

#include <string>

#include "harness.h"
#include "table_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Session;

// The two status lines sit at rows 23 and 24, counted from 1, of a 25-row console. Output scrolls
// only in the rows above them, and row 25 stays empty.
constexpr int kStatusRow1 = 23;
constexpr int kStatusRow2 = 24;

using e2e::AtPrompt;
using e2e::RunCommand;
using e2e::WaitForPrompt;

// Starts local mode, passes the splash screen, leaves the menu for the
// dot prompt and clears the screen, so the prompt stands on row 1.
void StartLocal(Session& s) {
  // The /L switch starts a local session, with no caller on a port.
  s.Start({"/L"});
  // ReachDotPrompt is a void helper. Its failed ASSERT returns only from itself, so this wrapper
  // stops StartLocal from typing CLS into a session that never reached the prompt.
  ASSERT_NO_FATAL_FAILURE(e2e::ReachDotPrompt(s));
  s.Type("CLS");
  s.Press(Key::kEnter);
  // A prompt alone is not enough, because one is already showing before CLS runs. Only the prompt
  // standing on row 1 proves the clear has happened.
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s) && s.Console().CursorRow() == 1; },
                          "the prompt on a cleared screen"));
}

TEST(LocalSession, StartsAtThePromptWithTheStatusLines) {
  Session s;
  StartLocal(s);
  const e2e::Screen& c = s.Console();
  EXPECT_EQ(c.CursorRow(), 1);
  EXPECT_EQ(c.Row(kStatusRow1),
            " USER: Local         PARAM: COM0:000000,N,8,1,RB1024,XON   LEVEL:  1");
  EXPECT_EQ(c.RowPadded(kStatusRow2),
            "1 CHAT │2 SNOOP│3      │4      │5      │6 JUMP │7      │8      │9 LEVEL│10 HANG ");
  // Columns 1, 40 and 80 sample both ends and the middle of each status row. All of them must be
  // drawn in foreground 0 on background 7, so the colour spans the full 80-column width.
  for (int row : {kStatusRow1, kStatusRow2}) {
    for (int column : {1, 40, 80}) {
      EXPECT_EQ(c.Foreground(row, column), 0) << row << "," << column;
      EXPECT_EQ(c.Background(row, column), 7) << row << "," << column;
    }
  }
  // The row below the status lines is left blank.
  EXPECT_EQ(c.Row(25), "");
  EXPECT_TRUE(c.CursorVisible());
}

TEST(LocalSession, LinesThatNeedATableAreRefused) {
  // Without a table, every line that comes to a record command (and an
  // empty or unknown line means NEXT) gets the one message and nothing else.
  Session s;
  StartLocal(s);
  // Besides true record commands, the list holds lines that fall through to NEXT. These are a bare
  // number, a number followed by letters, "?X", and a word that only begins with NEXT.
  for (const std::string line : {"FIND SMITH", "FIND", "", "XYZZY", "5", "3ABC", "?X",
                                 "NEXTPLEASE", "BROWSE", "GOTO 2", "DELETE", "EDIT", "ADD",
                                 "LIST STRUCTURE", "PACK", "SORT 1", "COUNT", "SUM 2"}) {
    // The expected vector holds the message alone, so an extra blank row or a second message would
    // fail the check.
    std::vector<std::string> shown = RunCommand(s, line);
    EXPECT_EQ(shown, std::vector<std::string>{"No database in use"}) << "line: " << line;
  }
  // None of these lines may end the program.
  EXPECT_TRUE(s.Running());
}

TEST(LocalSession, CommandsThatNeedNoTableRunQuietly) {
  // PREV has no table to move in; QUITTING is not the exact line QUIT;
  // CREATE, SCREEN need a higher level than a local session starts with;
  // "?" and HELPME select HELP.
  Session s;
  StartLocal(s);
  // An empty vector means nothing at all was printed between the echoed line and the next prompt.
  for (const std::string line : {"PREV", "QUITTING", "QUIT NOW", "CREATE", "SCREEN"}) {
    EXPECT_EQ(RunCommand(s, line), std::vector<std::string>{}) << "line: " << line;
  }
  // The first help page ends with "More Y/n ". Enter goes on to the page that lists QUIT, which
  // proves each spelling reached the help text.
  for (const std::string line : {"?", "HELPME", "HELP"}) {
    s.Type(line);
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitForText("More Y/n ")) << "line: " << line;
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitForText("QUIT             Exit program")) << "line: " << line;
    ASSERT_TRUE(WaitForPrompt(s));
    // Help must not fall through to NEXT or to an error.
    EXPECT_FALSE(s.Console().Contains("No database in use")) << "line: " << line;
    EXPECT_FALSE(s.Console().Contains("Error")) << "line: " << line;
  }
  EXPECT_TRUE(s.Running());
}

TEST(LocalSession, ClsClearsTheOutputAreaOnly) {
  Session s;
  StartLocal(s);
  RunCommand(s, "FIND");
  s.Type("CLS");
  s.Press(Key::kEnter);
  // As in StartLocal, row 1 is what shows that the clear took effect.
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s) && s.Console().CursorRow() == 1; },
                          "the prompt at the top"));
  // The FIND answer that came before CLS is gone.
  EXPECT_FALSE(s.Console().Contains("No database in use"));
  // The status line survives CLS, so only the output area is cleared.
  EXPECT_NE(s.Console().Row(kStatusRow1).find("LEVEL:  1"), std::string::npos);
}

TEST(LocalSession, OutputScrollsAboveTheStatusLines) {
  Session s;
  StartLocal(s);
  // Each FIND takes two rows, the echoed line and its message. Fifteen of them would put the
  // prompt on row 1 + 30 = 31, so the area must have scrolled, and the prompt stops at row 22.
  for (int i = 0; i < 15; ++i) RunCommand(s, "FIND");
  const e2e::Screen& c = s.Console();
  EXPECT_EQ(c.CursorRow(), 22);
  EXPECT_EQ(c.Row(21), "No database in use");
  EXPECT_EQ(c.Row(kStatusRow1).substr(0, 12), " USER: Local");
  EXPECT_EQ(c.Row(kStatusRow2).substr(0, 6), "1 CHAT");
  EXPECT_EQ(c.Row(25), "");
}

TEST(LocalSession, QuitSaysFarewellAndEndsAfterEnter) {
  Session s;
  StartLocal(s);
  s.Type("quit");  // the prompt upper-cases the line
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  const e2e::Screen& c = s.Console();
  // The farewell at the top of a cleared screen, then the banner.
  EXPECT_EQ(c.Row(1), "");
  EXPECT_TRUE(c.Row(2).starts_with("You have")) << c.Row(2);
  EXPECT_TRUE(c.Row(2).ends_with(" minutes left online today ...")) << c.Row(2);
  // Find returns the row and column of the first match.
  auto banner = c.Find("Vellomar v2.15");
  ASSERT_TRUE(banner.has_value()) << s.Describe();
  const int row = banner->first;
  EXPECT_EQ(row, 5);
  // The banner " Vellomar v2.15 " is 16 characters long. After 24 blanks it fills columns 25
  // through 40.
  EXPECT_EQ(c.RowPadded(row).substr(0, 40), std::string(24, ' ') + " Vellomar v2.15 ");
  // Every cell of the banner, its padding blanks included, carries the status-line colours.
  for (int column = 25; column <= 40; ++column) {
    EXPECT_EQ(c.Foreground(row, column), 0) << "column " << column;
    EXPECT_EQ(c.Background(row, column), 7) << "column " << column;
  }
  // Column 24 just before the banner and column 41 just after it have background 0. The highlight
  // is therefore exactly as wide as the banner.
  EXPECT_EQ(c.Background(row, 24), 0);
  EXPECT_EQ(c.Background(row, 41), 0);
  EXPECT_EQ(c.Row(row + 2), "                    (dBASE III & dBASE III Dava Compatible)");
  // Column 21 is the subtitle's opening parenthesis. The subtitle is not highlighted.
  EXPECT_EQ(c.Background(row + 2, 21), 0);
  EXPECT_EQ(c.Row(row + 5), std::string(34, ' ') + "Press ENTER...");

  // One key, then Enter; the program ends with the terminal as it was.
  s.Type("x");
  // Output is allowed to settle after "x", so the Running check shows that a key other than Enter
  // does not end the pause.
  ASSERT_TRUE(s.WaitForQuiet());
  EXPECT_TRUE(s.Running());
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForExit());
  // exited is true only for a normal exit, as opposed to death by a signal.
  EXPECT_TRUE(s.Exit().exited);
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_TRUE(s.TerminalRestored());
  EXPECT_FALSE(s.Console().Contains("Press ENTER"));  // the screen was cleared
}

TEST(LocalSession, EscapeEndsTheFarewellPauseLikeEnter) {
  Session s;
  StartLocal(s);
  s.Type("QUIT");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  // Escape is accepted where the text asks for ENTER.
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 0);
}

// This is an empty fixture that exists only to carry the signal number as the test parameter.
class EndsOnSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndsOnSignal, RestoresTheTerminalAndExitsWithZero) {
  Session s;
  StartLocal(s);
  // The signal arrives while the session sits idle at the prompt.
  s.Signal(GetParam());
  ASSERT_TRUE(s.WaitForExit());
  // If the process was killed instead of exiting, the message prints which signal killed it.
  EXPECT_TRUE(s.Exit().exited) << "ended by signal " << s.Exit().signal;
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_TRUE(s.TerminalRestored());
}

// The lambda names the two instances Term and Hup, so each shows as its own test.
INSTANTIATE_TEST_SUITE_P(Signals, EndsOnSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Hup"; });

TEST(LocalSession, SignalDuringTheFarewellPauseEndsCleanly) {
  Session s;
  StartLocal(s);
  s.Type("QUIT");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  // The signal arrives during the farewell pause rather than at the prompt.
  s.Signal(SIGTERM);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_TRUE(s.TerminalRestored());
}

TEST(SysOpKeys, F9RaisesTheLevelAndWrapsFromFourToOne) {
  Session s;
  StartLocal(s);
  // Starting from level 1, five presses pass 4 and wrap back to 1 before reaching 2 again.
  for (int level : {2, 3, 4, 1, 2}) {
    s.Press(Key::kF9);
    // The redraw ends with the cursor back behind the prompt.
    ASSERT_TRUE(s.WaitUntil(
        [&] {
          // The level text and the prompt on row 1 are checked together, so a level change that
          // leaves the cursor elsewhere keeps the wait going.
          return s.Console().Row(kStatusRow1).ends_with("LEVEL:  " + std::to_string(level)) &&
                 AtPrompt(s) && s.Console().CursorRow() == 1;
        },
        "level " + std::to_string(level) + " and the prompt"));
  }
  // A column near the end of the redrawn line still has the status colours.
  EXPECT_EQ(s.Console().Foreground(kStatusRow1, 70), 0);
  EXPECT_EQ(s.Console().Background(kStatusRow1, 70), 7);
}

TEST(SysOpKeys, F9KeepsTheHalfTypedLine) {
  Session s;
  StartLocal(s);
  s.Type("QU");
  s.Press(Key::kF9);
  // Only the status row is waited on here; the typed "QU" is not retyped.
  ASSERT_TRUE(s.WaitForRow(kStatusRow1, "LEVEL:  2"));
  s.Type("IT");
  s.Press(Key::kEnter);
  // The farewell can only appear if "QU" typed before F9 and "IT" typed after it joined into QUIT.
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
}

TEST(SysOpKeys, F2BlanksTheMirrorAndBringsBackTheStatusLines) {
  Session s;
  StartLocal(s);
  RunCommand(s, "FIND");
  s.Press(Key::kF2);
  // The search finds nothing but blanks and newlines, so the status lines are gone as well.
  ASSERT_TRUE(s.WaitUntil([&] { return s.Console().Text().find_first_not_of(" \n") ==
                                       std::string::npos; },
                          "a blank screen"));
  // Nothing reaches the local screen while the mirror is off.
  s.Type("FIND");
  s.Press(Key::kEnter);
  // Output is allowed to settle so that a late FIND answer would have had time to appear before
  // the blank check.
  ASSERT_TRUE(s.WaitForQuiet());
  EXPECT_EQ(s.Console().Text().find_first_not_of(" \n"), std::string::npos) << s.Describe();

  s.Press(Key::kF2);
  ASSERT_TRUE(s.WaitUntil(
      [&] {
        return s.Console().Row(kStatusRow1).starts_with(" USER: Local") &&
               s.Console().Row(kStatusRow2).ends_with("10 HANG");
      },
      "the status lines"));
  // The second F2 redraws only the status lines. Output from before the blanking does not return.
  EXPECT_FALSE(s.Console().Contains("No database in use"));
  // And the output comes back, above the status lines.
  RunCommand(s, "FIND");
  EXPECT_TRUE(s.Console().Contains("No database in use"));
  // New output stays in the scrolling area above the status lines.
  EXPECT_LE(s.Console().CursorRow(), 22);
}

TEST(SysOpKeys, F10HangsUpWithANoteForTheSysOp) {
  Session s;
  StartLocal(s);
  s.Type("FIN");
  // F10 ends the run at once, with "FIN" still unfinished on the line.
  s.Press(Key::kF10);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_TRUE(s.TerminalRestored());
  const e2e::Screen& c = s.Console();
  auto note = c.Find(" User has NOT been warned of your hang up... ");
  ASSERT_TRUE(note.has_value()) << s.Describe();
  // The note starts in column 1 with a blank, so the colour check uses column 2, its first letter.
  EXPECT_EQ(note->second, 1);
  EXPECT_EQ(c.Foreground(note->first, 2), 0);
  EXPECT_EQ(c.Background(note->first, 2), 7);
  // The status lines are gone with the rest of the screen.
  EXPECT_FALSE(c.Contains("SNOOP"));
}

TEST(LineEditor, BackspaceErasesTheLastCharacter) {
  Session s;
  StartLocal(s);
  s.Type("FIX");
  // The dot takes column 1 and "FIX" takes columns 2 to 4.
  ASSERT_TRUE(s.WaitForRow(1, ".FIX"));
  s.Press(Key::kBackspace);
  ASSERT_TRUE(s.WaitUntil(
      [&] { return s.Console().Row(1) == ".FI" && s.Console().CursorColumn() == 4; },
      "\".FI\" with the cursor behind it"));
  s.Type("ND");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("No database in use"));
  // The echoed line keeps the corrected text.
  EXPECT_EQ(s.Console().Row(1), ".FIND");
}

TEST(LineEditor, BackspaceOnAnEmptyLineLeavesThePrompt) {
  Session s;
  StartLocal(s);
  ASSERT_TRUE(s.WaitForQuiet());  // the prompt's own output has all arrived
  // This counts the raw bytes sent to the console up to now.
  const size_t before = s.ConsoleBytes().size();
  s.Press(Key::kBackspace);
  s.Press(Key::kBackspace);
  ASSERT_TRUE(s.WaitForQuiet());
  // The byte count is unchanged, so Backspace at the start of the line sent nothing at all: no
  // erase, cursor move or sound.
  EXPECT_EQ(s.ConsoleBytes().size(), before) << "echoed something";
  EXPECT_TRUE(AtPrompt(s));
  // Typing still works from the start of the line.
  s.Type("Q");
  // "Q" lands right after the dot, in column 2.
  ASSERT_TRUE(s.WaitForRow(1, ".Q"));
}

TEST(LineEditor, DoubleQuoteBecomesSingleQuote) {
  Session s;
  StartLocal(s);
  s.Type("FIND \"SMITH\"");
  ASSERT_TRUE(s.WaitForRow(1, ".FIND 'SMITH'"));
  // No double quote appears anywhere on the console, not only in the edited line.
  EXPECT_FALSE(s.Console().Contains("\""));
}

TEST(LineEditor, TheCommandLineHoldsAtMost75Characters) {
  Session s;
  StartLocal(s);
  // Five more characters are typed than the line can take.
  s.Type(std::string(80, 'A'));
  // Characters past the 75th are dropped, not wrapped onto a new row.
  ASSERT_TRUE(s.WaitForRow(1, "." + std::string(75, 'A')));
  ASSERT_TRUE(s.WaitForQuiet());
  EXPECT_EQ(s.Console().Row(1), "." + std::string(75, 'A'));
  // Column 77 comes from the dot in column 1, then 75 letters in columns 2 to 76, leaving the
  // cursor at 77.
  EXPECT_EQ(s.Console().CursorColumn(), 77);
  // Backspace still works on a full line.
  s.Press(Key::kBackspace);
  ASSERT_TRUE(s.WaitUntil(
      [&] {
        // After the erase there are 74 letters and the cursor sits at column 76.
        return s.Console().Row(1) == "." + std::string(74, 'A') &&
               s.Console().CursorColumn() == 76;
      },
      "one A erased"));
}

TEST(LineEditor, ControlAndUnknownKeysAreIgnored) {
  Session s;
  StartLocal(s);
  s.Type("F");
  // Ctrl-C is included in the keys sent. The session must still be running at the end, so Ctrl-C
  // does not end the program here.
  s.Type(e2e::Ctrl('A') + e2e::Ctrl('C') + e2e::Ctrl('Z') + e2e::Ctrl('Y'));
  s.Press(Key::kUp);
  s.Press(Key::kLeft);
  s.Press(Key::kRight);
  s.Press(Key::kF3);
  s.Type("IND");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("No database in use"));
  // Only "F" and "IND" reached the line; none of the ignored keys left a character.
  EXPECT_EQ(s.Console().Row(1), ".FIND");
  EXPECT_TRUE(s.Running());
}

TEST(LineEditor, EscapeEndsTheLineLikeEnter) {
  Session s;
  StartLocal(s);
  s.Type("FIND");
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitForText("No database in use"));
  // The line typed before Escape is kept and echoed as entered.
  EXPECT_EQ(s.Console().Row(1), ".FIND");
}

}  // namespace

namespace {

TEST(LineEditor, TheSysOpsUtf8LettersAreTakenAsCp437) {
  Session s;
  StartLocal(s);
  // The literal is split so that "5" is not read as part of the \xac hex escape. The é is typed as
  // UTF-8 and comes back as é.
  s.Type("FIND Caf\xc3\xa9 \xe2\x82\xac" "5");  // the euro sign has no CP437 character
  // The euro sign is dropped with no placeholder, so "5" follows the blank directly.
  ASSERT_TRUE(s.WaitForRow(1, ".FIND Café 5"));
  EXPECT_EQ(s.Console().Row(1), ".FIND Café 5");
}

}  // namespace
