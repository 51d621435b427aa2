// The SysOp's function keys on the local console: level, snoop, chat,
// shell and hang-up, with the status lines below the scrolling area.
#include <fstream>

#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Session;

const char* const kChoice = "CHOICE: Help Dir Find Browse Next Prev Goto List Info Add Edit Cmd Quit";

void StartAtMenu(Session& s) {
  s.Start({"/L"});
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText(kChoice));
}

bool AtDotPrompt(const Session& s) { return s.Console().Row(s.Console().CursorRow()) == "."; }

TEST(SysOpKeys, LevelKeyCyclesTheLevelOnTheStatusLine) {
  Session s;
  StartAtMenu(s);
  EXPECT_TRUE(s.Console().Row(23).ends_with("   LEVEL:  1"));
  EXPECT_EQ(s.Console().Background(23, 1), 7);
  EXPECT_EQ(s.Console().Foreground(23, 1), 0);
  for (const char* level : {"2", "3", "4", "1", "2"}) {
    s.Press(Key::kF9);
    ASSERT_TRUE(s.WaitForRow(23, std::string("   LEVEL:  ") + level));
  }
  // The new level counts for the following commands: INFO shows it.
  s.Type("I");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("User level............  2"));
  EXPECT_TRUE(s.Console().Row(24).starts_with("1 CHAT \xe2\x94\x82" "2 SNOOP"));
}

TEST(SysOpKeys, SnoopTwiceBlanksTheMirrorAndBringsTheStatusLinesBack) {
  Session s;
  StartAtMenu(s);
  s.Press(Key::kF2);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Console().Text().find_first_not_of(" \n") == std::string::npos; },
                          "a blank console"));
  // Nothing is mirrored meanwhile, the answer to the menu included.
  s.Type("I");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForQuiet());
  EXPECT_FALSE(s.Console().Contains("System"));

  s.Press(Key::kF2);
  ASSERT_TRUE(s.WaitForRow(23, " USER: Local"));
  EXPECT_FALSE(s.Console().Contains(kChoice));  // what was on the screen does not come back
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText(kChoice));
}

TEST(SysOpKeys, LocalChatWrapsWordsAndEndsOnExitOrTheChatKey) {
  const struct {
    const char* name;
    std::function<void(Session&)> end;
  } endings[] = {
      {"exit typed", [](Session& s) { s.Type("exit"); s.Press(Key::kEnter); }},
      {"F1", [](Session& s) { s.Press(Key::kF1); }},
      {"Esc", [](Session& s) { s.Press(Key::kEscape); }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    Session s;
    StartAtMenu(s);
    s.Press(Key::kF1);
    ASSERT_TRUE(s.WaitForText("Hello this is"));  // nobody's first name locally
    EXPECT_TRUE(s.Console().Contains("Enter EXIT to return to VOQ..."));

    // A full line moves its last word to the next line.
    s.Type(std::string(75, 'a') + " b");  // 77 characters: the line is full
    ASSERT_TRUE(s.WaitForText(std::string(75, 'a') + " b"));
    s.Type("cd");
    ASSERT_TRUE(s.WaitForText("bcd"));
    auto carried = s.Console().Find("bcd");
    EXPECT_EQ(carried->second, 1);
    EXPECT_EQ(s.Console().Row(carried->first - 1), std::string(75, 'a')) << s.Describe();

    s.Press(Key::kEnter);
    ending.end(s);
    ASSERT_TRUE(s.WaitForText("Press ENTER to continue..."));
    EXPECT_TRUE(s.Console().Contains("Chat ended."));
    EXPECT_TRUE(s.Console().Row(23).starts_with(" USER: Local"));
    // The Enter completes the menu answer the chat interrupted.
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitForText("No database in use"));
  }
}

TEST(SysOpKeys, ShellRunsOnTheRestoredTerminalAndTheInputGoesOn) {
  Session s;
  s.WriteFile("shell.sh",
              "#!/bin/sh\n"
              "stty -a > stty.txt\n"
              "mkdir -p elsewhere && cd elsewhere && pwd > ../where.txt\n"
              "kill -INT 0\n");  // as a Ctrl-C typed in the shell would
  std::filesystem::permissions(s.PathOf("shell.sh"), std::filesystem::perms::owner_all);
  s.SetEnv("SHELL", s.PathOf("shell.sh").string());
  StartAtMenu(s);
  s.Type("C");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return AtDotPrompt(s); }, "the dot prompt"));
  s.Type("QU");
  s.Press(Key::kF6);
  ASSERT_TRUE(s.WaitForText("Press ENTER to continue..."));
  EXPECT_TRUE(s.Console().Contains("The SYSOP has returned, thanks for waiting... "));
  EXPECT_TRUE(s.Console().Contains("(Offline for 0"));
  EXPECT_TRUE(s.Console().Row(23).starts_with(" USER: Local"));

  const std::string stty = s.ReadFile("stty.txt");
  for (const char* mode : {"icanon", "echo", "isig", "opost"}) {
    EXPECT_NE(stty.find(mode), std::string::npos) << stty;
    EXPECT_EQ(stty.find(std::string("-") + mode + " "), std::string::npos) << stty;
  }
  EXPECT_TRUE(s.FileExists("where.txt"));

  // Back in raw mode, in the same directory, with the half-typed line.
  s.Type("IT");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("You have"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(s.Exit().exited);
  EXPECT_TRUE(s.TerminalRestored());
}

TEST(SysOpKeys, HangUpKeyEndsTheRunWithTheNote) {
  Session s;
  StartAtMenu(s);
  s.Press(Key::kF10);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Console().Row(1), " User has NOT been warned of your hang up...");
  EXPECT_EQ(s.Console().Background(1, 2), 7);
  EXPECT_TRUE(s.Exit().exited);
  EXPECT_EQ(s.Exit().code, 0);
  EXPECT_TRUE(s.TerminalRestored());
}

}  // namespace
