// A call as a caller with colour makes it: the splash screen, INFO and the
// greeting, then the light bar, read on the caller's terminal and on the
// SysOp's console through libvterm.
#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Screen;
using e2e::Session;

const char* const kLabels[] = {"Help", "Dir", "Find", "Browse", "Next", "Prev", "Goto",
                               "List", "Info", "Add", "Edit", "Cmd", "Quit"};
const char* const kBar = " Help  Dir  Find  Browse  Next  Prev  Goto  List  Info  Add  Edit  Cmd  Quit";

struct ColourCall {
  Session s;
  e2e::ConfigValues config;
  e2e::DoorValues door;

  ColourCall() {
    config.logFile = "VOQ.LOG";
    door.port = s.CallerPort();
  }
  void Start() {
    e2e::WriteCallFiles(s, config, door);
    s.Start({});
  }
  // Past the splash screen to the first light bar.
  void ToMenu() {
    ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
    s.TypeCaller("\r");
    ASSERT_TRUE(s.WaitForCallerText("Keys: < >"));
  }
  std::string Log() { return s.FileExists("VOQ.LOG") ? s.ReadFile("VOQ.LOG") : ""; }
};

// The row of the light bar on a screen, 0 when there is none.
int BarRow(const Screen& screen) {
  auto at = screen.Find(kBar);
  return at && at->second == 1 ? at->first : 0;
}

// The highlighted item: the one label in white on black, every other in
// black on white. Empty when the bar is not drawn that way.
std::string Highlighted(const Screen& screen) {
  const int row = BarRow(screen);
  if (row == 0) return {};
  std::string lit;
  int column = 2;
  for (const char* label : kLabels) {
    const bool white = screen.Background(row, column) == 0 && screen.Foreground(row, column) == 7;
    const bool inverse = screen.Background(row, column) == 7 && screen.Foreground(row, column) == 0;
    if (white) {
      if (!lit.empty()) return {};
      lit = label;
    } else if (!inverse) {
      return {};
    }
    column += static_cast<int>(std::string(label).size()) + 2;
  }
  return lit;
}

// True when the bar is drawn with `label` lit and the cursor has come to
// rest behind the explanation row (or at its start when the row is off).
bool Settled(const Screen& screen, const std::string& label, bool explained) {
  const int bar = BarRow(screen);
  return bar > 0 && Highlighted(screen) == label && screen.CursorRow() == bar + 1 &&
         screen.CursorColumn() == (explained ? 79 : 1);
}

::testing::AssertionResult WaitForHighlight(Session& s, const std::string& label, bool explained = true) {
  return s.WaitUntil(
      [&] { return Settled(s.Caller(), label, explained) && Settled(s.Console(), label, explained); },
      "the highlight on " + label + " on both screens");
}

using e2e::Count;

TEST(ColourCaller, WholeCallThroughTheLightBar) {
  ColourCall call;
  Session& s = call.s;
  call.Start();

  // The splash screen: the logo in red, the banner, the pause.
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
  const Screen& caller = s.Caller();
  auto dava = caller.Find("   Dava");
  ASSERT_TRUE(dava) << s.Describe();
  EXPECT_EQ(caller.Foreground(dava->first, 15), 12);  // bold red
  EXPECT_TRUE(caller.Contains("Vellomar v2.15"));
  EXPECT_EQ(caller.Find("Press ENTER...")->second, 34);

  // INFO, the greeting, then the bar with Help lit and its explanation.
  s.TypeCaller("\r");
  ASSERT_TRUE(WaitForHighlight(s, "Help"));
  EXPECT_TRUE(caller.Contains("System................. Test Board"));
  EXPECT_TRUE(caller.Contains("User................... John Smith"));
  EXPECT_TRUE(caller.Contains("SCREEN is currently...  ON"));
  EXPECT_TRUE(caller.Contains("Hello John ..."));
  EXPECT_FALSE(caller.Contains("::::"));  // INFO cleared the screen
  const int bar = BarRow(caller);
  EXPECT_EQ(caller.RowPadded(bar + 1).substr(0, 17), " Help on VOQ Dava");
  EXPECT_EQ(caller.Find("\xe2\x94\x82 Keys: < >")->second, 67);
  for (int column : {1, 40, 78}) {
    EXPECT_EQ(caller.Background(bar + 1, column), 3) << column;  // black on cyan
    EXPECT_EQ(caller.Foreground(bar + 1, column), 0) << column;
  }
  // The console shows the same bar inside its scrolling area.
  EXPECT_GE(BarRow(s.Console()), 1);
  EXPECT_LE(BarRow(s.Console()), 21);
  EXPECT_TRUE(s.Console().Row(23).starts_with(" USER: John Smith"));
  EXPECT_TRUE(s.Console().Row(24).starts_with("1 CHAT"));

  // Every moving key, both ways round the ends.
  const struct {
    const char* keys;
    const char* lit;
  } moves[] = {
      {">", "Dir"},  {" ", "Find"}, {"\t", "Browse"}, {"6", "Next"}, {".", "Prev"}, {"]", "Goto"},
      {"<", "Prev"}, {",", "Next"}, {"4", "Browse"},  {"\b", "Find"}, {"[", "Dir"}, {"<", "Help"},
      {"<", "Quit"}, {">", "Help"}, {"Q", "Quit"},    {"x", "Quit"},  {"i", "Info"},
  };
  for (const auto& move : moves) {
    s.TypeCaller(move.keys);
    ASSERT_TRUE(WaitForHighlight(s, move.lit)) << "after " << move.keys;
    if (move.keys[0] == '<' && std::string(move.lit) == "Quit") {
      // The SysOp's level key redraws the status lines meanwhile; the bar
      // goes on in its place on the console all the same.
      s.Press(Key::kF9);
      ASSERT_TRUE(s.WaitForRow(23, "LEVEL:  1"));
    }
  }
  EXPECT_EQ(BarRow(caller), bar);  // the bar never moved
  EXPECT_EQ(caller.RowPadded(bar + 1).substr(0, 47), " Display System Information and User Statistics");

  // Enter runs the lit item; the bar is gone and the next one opens on it.
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return !caller.Contains("Hello John"); }, "the screen cleared"));
  ASSERT_TRUE(s.WaitForCallerText("Balance online time..."));
  ASSERT_TRUE(WaitForHighlight(s, "Info"));
  ASSERT_TRUE(s.WaitForQuiet());
  EXPECT_EQ(Count(caller.Text(), "Keys: < >"), 1);
  EXPECT_EQ(Count(s.Console().Text(), "Keys: < >"), 1);

  // The caller's right arrow (ESC [ C) moves one item on, as Ctrl-D does;
  // C lights Cmd, which Enter takes to the dot prompt.
  s.TypeCaller("\x1b[C");
  ASSERT_TRUE(WaitForHighlight(s, "Add"));
  s.TypeCaller("C");
  ASSERT_TRUE(WaitForHighlight(s, "Cmd"));
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForCallerText("(Enter HELP for commands)"));
  ASSERT_TRUE(s.WaitUntil([&] { return caller.Row(caller.CursorRow()) == "."; }, "the caller's dot prompt"));
  EXPECT_EQ(BarRow(caller), 0);
  EXPECT_FALSE(caller.Contains("Keys: < >"));
  EXPECT_FALSE(s.Console().Contains("Keys: < >"));

  // "/" comes back to the menu, on Next after Cmd; H runs the menu help and HELP.
  s.TypeCaller("/\r");
  ASSERT_TRUE(WaitForHighlight(s, "Next"));
  s.TypeCaller("H\r");
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER to continue..."));
  EXPECT_TRUE(caller.Contains("MENU HELP"));
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForCallerText("More Y/n "));
  auto help = caller.Find("HELP             (");
  ASSERT_TRUE(help);
  EXPECT_EQ(caller.Foreground(help->first, 1), 11);   // command column: bright cyan
  EXPECT_EQ(caller.Foreground(help->first, 18), 2);   // function column: green
  EXPECT_EQ(caller.Foreground(help->first, 19), 14);  // "or ?" in yellow
  EXPECT_EQ(caller.Foreground(help->first, 23), 2);
  EXPECT_EQ(caller.Foreground(help->first, 76), 7);   // the level
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForCallerText("QUIT             Exit program (closes all files)"));
  ASSERT_TRUE(WaitForHighlight(s, "Dir"));  // after Help the menu opens on Dir

  // Q then Enter: the farewell, one key, the end.
  s.TypeCaller("Q\r");
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
  EXPECT_TRUE(caller.Contains("minutes left online today John ..."));
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_EQ(Count(call.Log(), "End, v2.15"), 1) << call.Log();
  EXPECT_TRUE(s.TerminalRestored());
}

TEST(ColourCaller, MenuTogglesTheExplanationRow) {
  ColourCall call;
  Session& s = call.s;
  call.Start();
  call.ToMenu();
  const Screen& caller = s.Caller();
  for (bool explained : {false, true}) {
    SCOPED_TRACE(explained ? "MENU twice" : "MENU once");
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller("C\r");
    ASSERT_TRUE(s.WaitForCallerOutput("(Enter HELP for commands)", mark));
    s.TypeCaller("MENU\r");
    s.TypeCaller("/\r");
    ASSERT_TRUE(WaitForHighlight(s, "Next", explained));
    ASSERT_TRUE(s.WaitForQuiet());
    EXPECT_EQ(caller.Contains("Keys: < >"), explained) << s.Describe();
    EXPECT_EQ(s.Console().Contains("Keys: < >"), explained) << s.Describe();
  }
}

TEST(ColourCaller, LostCarrierWhileTheBarWaitsEndsTheCall) {
  ColourCall call;
  Session& s = call.s;
  call.Start();
  call.ToMenu();
  s.HangUpCaller();
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_EQ(Count(call.Log(), "End, v2.15"), 1) << call.Log();
  EXPECT_TRUE(s.TerminalRestored());
}

TEST(ColourCaller, StartUpScriptOpensTheBarOnNext) {
  ColourCall call;
  Session& s = call.s;
  s.WriteFile("PHONE.DBF", e2e::MakeDbf({{"NAME", 'C', 20}}, {{{"Ada Lovelace"}}, {{"Alan Turing"}}}));
  s.WriteFile("AUTOEXEC.VOQ", "phone.dbf\r\n");
  call.Start();
  call.ToMenu();
  ASSERT_TRUE(WaitForHighlight(s, "Next"));
  EXPECT_TRUE(s.Caller().Contains("Current database......  PHONE.DBF"));
  // The SysOp's arrow keys move the caller's bar too.
  s.Press(Key::kRight);
  ASSERT_TRUE(WaitForHighlight(s, "Prev"));
  s.Press(Key::kLeft);
  ASSERT_TRUE(WaitForHighlight(s, "Next"));

  // Next stays remembered, so Enter walks the table; P goes back.
  const struct {
    const char* keys;
    const char* shows;
  } steps[] = {{"\r", "Record:  1 of 2"}, {"\r", "Record:  2 of 2"}, {"P\r", "Record:  1 of 2"}};
  for (const auto& step : steps) {
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller(step.keys);
    ASSERT_TRUE(s.WaitForCallerOutput(step.shows, mark)) << step.keys;
    ASSERT_TRUE(WaitForHighlight(s, std::string(step.keys) == "P\r" ? "Prev" : "Next"));
  }
}

}  // namespace
