// The opening screen of a call: the logo or the SysOp's own screen file, the
// wait for ENTER, INFO and the greeting.
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Session;

TEST(Splash, BuiltInLogoWithBannerThenInfoAndGreeting) {
  Session s;
  s.Start({"/L"});
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  EXPECT_TRUE(s.Console().Contains("Vellomar v2.15"));
  EXPECT_TRUE(s.Console().Contains("(dBASE III & dBASE III Dava Compatible)"));
  // The row ending in "Dava" is the last row of the built-in logo.
  auto dava = s.Console().Find("   Dava");
  ASSERT_TRUE(dava) << s.Describe();
  // The loop below checks the ten rows that end at this row, so requiring row 11 or later keeps
  // the first checked row at 2 or below it.
  ASSERT_GE(dava->first, 11);
  for (int row = dava->first - 9; row <= dava->first; ++row) {
    const std::string text = s.Console().Row(row);
    // Every logo row begins with ten blanks.
    EXPECT_EQ(text.substr(0, 10), std::string(10, ' ')) << s.Describe();
    // Rows above the last are made only of blanks and colons. On the last row the first other
    // character sits four from the end, where "Dava" begins.
    EXPECT_EQ(text.find_first_not_of(" :", 0), row == dava->first ? text.size() - 4 : std::string::npos);
  }
  auto prompt = s.Console().Find("Press ENTER...");
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->second, 34);  // 33 blanks before it

  // Enter leaves the splash for INFO, the greeting and then the menu.
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Hello ..."));
  EXPECT_TRUE(s.Console().Contains("VOQ v2.15 - Vellomar"));
  EXPECT_TRUE(s.Console().Contains("User................... Local"));
  EXPECT_TRUE(s.Console().Contains("User level............  1"));
  EXPECT_TRUE(s.Console().Contains("Balance online time...  n/a"));
  // A local session with no table gets no SCREEN line and no current-database line in INFO.
  EXPECT_FALSE(s.Console().Contains("SCREEN is currently"));
  EXPECT_FALSE(s.Console().Contains("Current database"));
  ASSERT_TRUE(s.WaitForText("CHOICE: Help Dir Find Browse Next Prev Goto List Info Add Edit Cmd Quit"));
}

TEST(Splash, SysOpsScreenFileReplacesTheLogo) {
  const struct {
    const char* name;
    const char* contents;
    std::vector<std::string> shown;
  } cases[] = {
      {"ZEVODEZ.SCR", "Welcome to the\r\nPHONE BOOK\r\n", {"Welcome to the", "PHONE BOOK"}},
      // Found whatever its case on disk; LF alone ends a line too; a Ctrl-Z ends the file.
      {"zevodez.scr", "first\nlast line\n\x1aSAUCE trailer", {"first", "last line"}},
      {"ZEVODEZ.SCR", "", {}},
  };
  for (const auto& c : cases) {
    // Each failure is tagged with the file name and contents of its case.
    SCOPED_TRACE(c.name + std::string(" ") + c.contents);
    Session s;
    // The file is written before Start so that it is present when the opening screen is drawn.
    s.WriteFile(c.name, c.contents);
    s.Start({"/L"});
    ASSERT_TRUE(s.WaitForText("Press ENTER..."));
    EXPECT_FALSE(s.Console().Contains("Vellomar"));
    EXPECT_FALSE(s.Console().Contains("Dava"));
    // Nothing after the Ctrl-Z reaches the screen.
    EXPECT_FALSE(s.Console().Contains("SAUCE"));
    auto prompt = s.Console().Find("Press ENTER...");
    ASSERT_TRUE(prompt);
    // The pause follows the file's last line with no gap. With two lines it lands on row 3; with
    // an empty file it lands on row 1.
    EXPECT_EQ(prompt->first, static_cast<int>(c.shown.size()) + 1) << s.Describe();
    // Each line of the file shows on its own row, starting at row 1, with the line endings
    // removed.
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(s.Console().Row(static_cast<int>(i) + 1), c.shown[i]);
  }
}

}  // namespace
