// The one-line "CHOICE:" menu of a call without colour (here the SysOp's
// local session), the menu help, HELP with its pause, and "/" between the
// menu and the dot prompt.
#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Session;

const char* const kChoice = "CHOICE: Help Dir Find Browse Next Prev Goto List Info Add Edit Cmd Quit";

// A local session past the splash screen, waiting at the menu.
void StartAtMenu(Session& s) {
  s.Start({"/L"});
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText(kChoice));
}

void Choose(Session& s, std::string_view choice) {
  s.Type(choice);
  s.Press(Key::kEnter);
}

bool AtDotPrompt(const Session& s) { return s.Console().Row(s.Console().CursorRow()) == "."; }

TEST(MonoMenu, MenuHelpThenHelpWithItsPause) {
  Session s;
  StartAtMenu(s);
  Choose(s, "h");  // capitals make it H
  ASSERT_TRUE(s.WaitForText("Press ENTER to continue..."));
  EXPECT_TRUE(s.Console().Contains("MENU HELP"));
  EXPECT_TRUE(s.Console().Contains("  use the 4 6 keys.  Alternatively the first letter of each command is Hot."));
  EXPECT_TRUE(s.Console().Contains("in command mode...         Press ENTER to continue..."));
  EXPECT_TRUE(s.Console().Contains(kChoice));

  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("More Y/n "));
  EXPECT_EQ(s.Console().Row(1), "Command:         Function:                                            Level:");
  EXPECT_EQ(s.Console().Row(3), "HELP             (or ?) Display this screen                                1");
  EXPECT_EQ(s.Console().Row(19), "DELETE n         n is an optional record number (default = current record) 2");
  EXPECT_FALSE(s.Console().Contains("CREATE"));

  Choose(s, "n");  // N ends the list; the prompt wipes itself
  ASSERT_TRUE(s.WaitForText(kChoice));
  EXPECT_FALSE(s.Console().Contains("More Y/n"));
  EXPECT_FALSE(s.Console().Contains("CREATE"));
}

TEST(MonoMenu, HelpGoesOnAfterThePause) {
  for (const char* answer : {"", "y", "maybe"}) {
    SCOPED_TRACE(answer);
    Session s;
    StartAtMenu(s);
    Choose(s, "C");
    ASSERT_TRUE(s.WaitUntil([&] { return AtDotPrompt(s); }, "the dot prompt"));
    Choose(s, "?");
    ASSERT_TRUE(s.WaitForText("More Y/n "));
    Choose(s, answer);
    ASSERT_TRUE(s.WaitForText("QUIT             Exit program (closes all files)"));
    auto create = s.Console().Find("CREATE           Closes current file");
    ASSERT_TRUE(create);
    // The pause left nothing behind: CREATE follows DELETE directly.
    EXPECT_EQ(s.Console().Row(create->first - 1).substr(0, 8), "DELETE n") << s.Describe();
    EXPECT_EQ(s.Console().Row(create->first).back(), '3');
  }
}

TEST(MonoMenu, CmdLeavesForTheDotPromptAndSlashComesBack) {
  Session s;
  StartAtMenu(s);
  Choose(s, "C");
  ASSERT_TRUE(s.WaitForText("(Enter HELP for commands)"));
  EXPECT_TRUE(s.Console().Contains("NOTE: To return to this menu, enter the command /"));
  ASSERT_TRUE(s.WaitUntil([&] { return AtDotPrompt(s); }, "the dot prompt"));
  EXPECT_FALSE(s.Console().Contains("CHOICE:"));

  Choose(s, "/");
  ASSERT_TRUE(s.WaitForText(kChoice));
  Choose(s, "i");
  ASSERT_TRUE(s.WaitForText("Balance online time...  n/a"));
  ASSERT_TRUE(s.WaitForText(kChoice));

  // Words are not choices: DIR at the menu is NEXT, which needs a table.
  Choose(s, "DIR");
  ASSERT_TRUE(s.WaitForText("No database in use"));
  Choose(s, "q");
  ASSERT_TRUE(s.WaitForText("You have"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(s.TerminalRestored());
}

// A caller on the line without colour: the same menu, no escape sequence.
TEST(MonoMenu, CallerWithoutColourUsesTheChoicePrompt) {
  Session s;
  e2e::ConfigValues config;
  config.logFile = "VOQ.LOG";
  e2e::DoorValues door;
  door.port = s.CallerPort();
  door.colour = "0";
  e2e::WriteCallFiles(s, config, door);
  s.Start({});
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForCallerText(kChoice));
  EXPECT_TRUE(s.Caller().Contains("Hello John ..."));
  EXPECT_TRUE(s.Caller().Contains("SCREEN is currently...  ON"));

  // A record number goes to GOTO, which needs a table; so does NEXT.
  const struct {
    const char* choice;
    const char* shows;
  } choices[] = {
      {"25\r", "No database in use"},
      {"i\r", "Balance online time..."},
      {"h\r", "MENU HELP"},
  };
  for (const auto& c : choices) {
    SCOPED_TRACE(c.choice);
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller(c.choice);
    ASSERT_TRUE(s.WaitForCallerOutput(c.shows, mark));
  }
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER to continue..."));
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForCallerText("More Y/n "));
  s.TypeCaller("n");
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForCallerText(kChoice));
  s.TypeCaller("q\r");
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.CallerBytes().find('\x1b'), std::string::npos);
}

TEST(MonoMenu, TallScreensGetHelpWithoutAPause) {
  Session s;
  e2e::ConfigValues config;
  config.screenLines = "43";
  s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
  StartAtMenu(s);
  Choose(s, "C");
  ASSERT_TRUE(s.WaitUntil([&] { return AtDotPrompt(s); }, "the dot prompt"));
  Choose(s, "HELP");
  ASSERT_TRUE(s.WaitForText("QUIT             Exit program (closes all files)"));
  ASSERT_TRUE(s.WaitUntil([&] { return AtDotPrompt(s); }, "the dot prompt"));
  EXPECT_FALSE(s.Console().Contains("More Y/n"));
}

}  // namespace
