// The SysOp's chat and shell on the local console, and a raised level as
// the caller's own INFO shows it.
#include <filesystem>
#include <functional>
#include <vector>

#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Session;

const char* const kChoice = "CHOICE: Help Dir Find Browse Next Prev Goto List Info Add Edit Cmd Quit";

void StartAtMenu(Session& s, const std::vector<std::string>& options = {}) {
  std::vector<std::string> args = options;
  args.push_back("/L");
  s.Start(args);
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText(kChoice));
}

bool AtDotPrompt(const Session& s) { return s.Console().Row(s.Console().CursorRow()) == "."; }

TEST(SysOpServices, RaisedLevelShowsInInfo) {
  Session s;
  StartAtMenu(s);
  s.Press(Key::kF9);
  ASSERT_TRUE(s.WaitForRow(23, "   LEVEL:  2"));
  s.Type("I");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("User level............  2"));
}

TEST(SysOpServices, LocalChatWrapsWordsAndEndsOnExitOrTheChatKey) {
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

TEST(SysOpServices, ShellRunsOnTheRestoredTerminalAndTheInputGoesOn) {
  Session s;
  s.WriteFile("shell.sh",
              "#!/bin/sh\n"
              "stty -a > stty.txt\n"
              "mkdir -p elsewhere && cd elsewhere && pwd > ../where.txt\n"
              "kill -INT 0\n");  // as a Ctrl-C typed in the shell would
  std::filesystem::permissions(s.PathOf("shell.sh"), std::filesystem::perms::owner_all);
  s.SetEnv("SHELL", s.PathOf("shell.sh").string());
  StartAtMenu(s, {"--sysop-shell"});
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

// Without --sysop-shell the key does nothing: whoever has the keyboard
// gets no shell on the host.
TEST(SysOpServices, ShellKeyDoesNothingUnlessTheSysOpEnabledIt) {
  Session s;
  s.WriteFile("shell.sh", "#!/bin/sh\ntouch shell-ran\n");
  std::filesystem::permissions(s.PathOf("shell.sh"), std::filesystem::perms::owner_all);
  s.SetEnv("SHELL", s.PathOf("shell.sh").string());
  StartAtMenu(s);
  s.Type("C");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return AtDotPrompt(s); }, "the dot prompt"));
  s.Type("QU");
  s.Press(Key::kF6);
  s.Type("IT");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ENTER"));
  EXPECT_FALSE(s.Console().Contains("The SYSOP has shelled"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_FALSE(s.FileExists("shell-ran"));
}

}  // namespace
