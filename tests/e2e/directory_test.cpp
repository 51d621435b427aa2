// DIR and USE: the tables on offer, their levels and passwords, and the
// program's own tables kept from callers.
#include <filesystem>

#include "dbf_builder.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::DirectoryEntry;
using e2e::Key;
using e2e::Session;

// A one-field table whose records read "Row 1", "Row 2" and so on; zero gives a header-only table.
std::string SmallTable(int records) {
  std::vector<e2e::DbfRecord> rows;
  for (int i = 0; i < records; ++i) rows.push_back({{"Row " + std::to_string(i + 1)}});
  return e2e::MakeDbf({{"NAME", 'C', 10}}, rows);
}

// A board with five tables on offer and a caller of level 2 (security 25)
// without colour, at the dot prompt.
class Board {
 public:
  // Writes the tables, the directory and the call files, then takes the program through the splash
  // and the menu's C choice to the dot prompt. With remote false, no door file is written and the
  // run starts with /L, so keys and screen go through the console.
  explicit Board(bool remote = true) {
    s.WriteFile("A.DBF", SmallTable(3));
    s.WriteFile("b.dbf", SmallTable(0));  // found whatever its letter case
    s.WriteFile("LEVEL.DBF", SmallTable(1));
    s.WriteFile("PHONE.DBF", SmallTable(2));
    s.WriteFile("HIDDEN.DBF", SmallTable(1));
    // B.DBF gets no entry; A shows two notes, LEVEL needs level 3, and PHONE and the lower-case
    // hidden entry carry passwords.
    DirectoryEntry a{"A.DBF", "Alpha table", true, {"First note", "Second note"}, "", ""};
    DirectoryEntry level{"LEVEL.DBF", "Senior list", false, {}, "", "3"};
    DirectoryEntry phone{"PHONE.DBF", "Phone list", true, {"Call us"}, "Secret", ""};
    DirectoryEntry hidden{"hidden.dbf", "Lower-case entry", false, {}, "Hush", ""};
    s.WriteFile("VOQDIR.DBF", e2e::DirectoryTable({a, level, phone, hidden}));
    e2e::ConfigValues config;
    config.logFile = "VOQ.LOG";
    if (remote) {
      config.doorInfo = "DORINFO1.DEF";
      e2e::DoorValues door;
      door.port = s.CallerPort();
      door.colour = "0";
      // Security 25 lies between the default thresholds 20 and 30, so the caller is level 2.
      door.security = "25";
      s.WriteFile("DORINFO1.DEF", e2e::DoorInfoFile(door));
    }
    s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
    remote_ = remote;
    s.Start(remote ? std::vector<std::string>{} : std::vector<std::string>{"/L"});
    Expect("Press ENTER...");
    Key("\r");
    Expect("CHOICE:");
    Key("C\r");
    EXPECT_TRUE(AtPrompt());
  }

  const e2e::Screen& Screen() const { return remote_ ? s.Caller() : s.Console(); }
  void Key(const std::string& keys) {
    // Remembers how far the screen's byte stream had got before these keys, so Since and AtPrompt
    // look only at later output.
    mark_ = Bytes().size();
    if (remote_) {
      s.TypeCaller(keys);
    } else {
      s.Type(keys);
    }
  }
  void Expect(const std::string& text) {
    ASSERT_TRUE(remote_ ? s.WaitForCallerText(text) : s.WaitForText(text)) << text;
  }
  ::testing::AssertionResult AtPrompt() {
    return s.WaitUntil(
        [&] {
          // The cursor row must read just "." with the cursor at column 2, and output must have
          // arrived since the last keys, so a prompt left over from before the command does not
          // count.
          return Screen().Row(Screen().CursorRow()) == "." && Screen().CursorColumn() == 2 &&
                 Bytes().size() > mark_;
        },
        "the dot prompt");
  }
  // Types a line and waits for a question or the next prompt.
  void Line(const std::string& line) { Key(line + "\r"); }
  void Command(const std::string& line) {
    Line(line);
    EXPECT_TRUE(AtPrompt()) << line;
  }
  // The caller's bytes when remote, the console's otherwise, matching the choice Screen makes.
  const std::string& Bytes() const { return remote_ ? s.CallerBytes() : s.ConsoleBytes(); }
  // What the screen received since the last keys, escape sequences removed.
  std::string Since() const { return Session::StripEscapes(Bytes().substr(mark_)); }

  Session s;

 private:
  bool remote_ = true;
  size_t mark_ = 0;
};

// The last row that reads exactly `text`; 0 when none.
int RowOf(const e2e::Screen& screen, const std::string& text) {
  for (int r = screen.Rows(); r >= 1; --r)
    if (screen.Row(r) == text) return r;
  return 0;
}

using e2e::Count;

TEST(Directory, ListsTheTablesOnOfferAndOpensTheChoice) {
  Board b;
  b.Line("DIR");
  b.Expect("Enter #");
  // (The caller's screen takes the form feed as a new line, so rows are
  // found from the title down.)
  const e2e::Screen& c = b.Screen();
  const int title = RowOf(c, "VOQ v2.15 - Vellomar");
  ASSERT_GT(title, 0);
  EXPECT_EQ(c.Row(title + 2), "  # Filename      Records  Updated   Subject");
  EXPECT_EQ(c.Row(title + 3), "  1 A.DBF               3  12/05/26  Alpha table");
  // B.DBF has no directory entry, so its subject is "?", and its name is shown upper-cased though
  // written as b.dbf.
  EXPECT_EQ(c.Row(title + 4), "  2 B.DBF               0  12/05/26  ?");
  // An entry with a password shows PRIVATE RECORD instead of its subject; HIDDEN matches its
  // lower-case entry.
  EXPECT_EQ(c.Row(title + 5), "  3 HIDDEN.DBF          1  12/05/26  PRIVATE RECORD");
  EXPECT_EQ(c.Row(title + 6), "  4 LEVEL.DBF           1  12/05/26  Senior list");
  EXPECT_EQ(c.Row(title + 7), "  5 PHONE.DBF           2  12/05/26  PRIVATE RECORD");
  // The list ends after the five tables: neither REVIVA.DBF nor VOQDIR.DBF is shown to the caller.
  EXPECT_EQ(c.Row(title + 8), "");
  EXPECT_EQ(b.Since().find("VOQDIR"), std::string::npos) << "the directory holds every password";
  EXPECT_EQ(b.Since().find("REVIVA"), std::string::npos);
  // The SysOp's console shows the same listing from row 1 (written before the
  // caller's copy, but perhaps read after it).
  EXPECT_TRUE(b.s.WaitUntil([&] { return b.s.Console().Row(4) == "  1 A.DBF               3  12/05/26  Alpha table"; },
                            "the listing on the console"));

  b.Command("1");
  const int entry = RowOf(c, "A.DBF  Alpha table");
  ASSERT_GT(entry, 0);
  EXPECT_EQ(c.Row(entry + 2), "First note");
  EXPECT_EQ(c.Row(entry + 3), "Second note");
  // Opening a table creates a .BSY lock file with the same base name.
  EXPECT_TRUE(b.s.FileExists("A.BSY"));

  // Hanging up releases the table.
  b.s.HangUpCaller();
  ASSERT_TRUE(b.s.WaitForExit());
  // The lock goes even when the call ends by hanging up.
  EXPECT_FALSE(b.s.FileExists("A.BSY"));
  EXPECT_EQ(Count(b.s.ReadFile("VOQ.LOG"), "End, v2.15"), 1);
}

TEST(Directory, WrongPasswordAsksForANumberAgain) {
  Board b;
  b.Line("DIR");
  b.Expect("Enter #");
  b.Line("5");
  b.Expect("Password:");
  b.Line("guess");
  b.Expect("Access denied");
  EXPECT_TRUE(b.s.WaitForCallerOutput("Enter # ", b.s.CallerBytes().size() - 20));
  EXPECT_EQ(Count(b.Since(), "\xb2"), 5) << "each typed character shows as a block";
  // The password itself is never echoed.
  EXPECT_EQ(Count(b.Since(), "guess"), 0);
  // An empty answer at "Enter #" goes back to the prompt with nothing opened.
  b.Command("");
  EXPECT_FALSE(b.s.FileExists("PHONE.BSY"));
}

TEST(Directory, RightPasswordOpensTheTable) {
  Board b;
  b.Line("DIR");
  b.Expect("Enter #");
  b.Line("5");
  b.Expect("Password:");
  // Case does not count: "secret" matches the stored "Secret".
  b.Command("secret");
  EXPECT_TRUE(b.Screen().Contains("PHONE.DBF  Phone list"));
  EXPECT_TRUE(b.s.FileExists("PHONE.BSY"));
}

TEST(Directory, LevelIsTestedAtDirAsAtUse) {
  Board b;
  b.Line("DIR");
  b.Expect("Enter #");
  // Entry 4 is LEVEL.DBF, which needs level 3 from a level-2 caller.
  b.Command("4");
  EXPECT_TRUE(b.Screen().Contains("Level 3 required!"));
  EXPECT_FALSE(b.s.FileExists("LEVEL.BSY"));
}

TEST(Directory, BusyTableCannotBeChosen) {
  Board b;
  // A .BSY file written beforehand is taken as a lock held elsewhere.
  b.s.WriteFile("B.BSY", "");
  b.Line("DIR");
  b.Expect("Enter #");
  EXPECT_TRUE(b.Screen().Contains("  2 B.DBF [busy]"));
  b.Command("2");
  EXPECT_TRUE(b.Screen().Contains("File is unavailable"));
  EXPECT_TRUE(b.s.FileExists("B.BSY")) << "another node's lock stays";
}

TEST(Directory, UnreadableDirectoryOpensNothing) {
  Board b;
  b.s.WriteFile("VOQDIR.BSY", "");
  b.Line("DIR");
  b.Expect("Enter #");
  // With the directory locked, its entries cannot be read, so choosing 5 opens nothing.
  EXPECT_TRUE(b.Screen().Contains(" VOQDIR.DBF [busy]"));
  b.Command("5");
  EXPECT_TRUE(b.Screen().Contains("File is unavailable"));
  EXPECT_FALSE(b.s.FileExists("PHONE.BSY"));
}

TEST(Use, AsksThePasswordOnce) {
  Board b;
  b.Line("USE PHONE");
  b.Expect("Password:");
  b.Command("wrong");
  // A wrong password ends the command without asking again.
  EXPECT_EQ(Count(b.Since(), "Password:"), 0);
  EXPECT_TRUE(b.Screen().Contains("Access denied"));
  EXPECT_FALSE(b.s.FileExists("PHONE.BSY"));

  b.Line("USE PHONE");
  b.Expect("Password:");
  b.Command("SeCrEt");
  EXPECT_TRUE(b.Screen().Contains("Access granted"));
  EXPECT_TRUE(b.s.FileExists("PHONE.BSY"));

  // USE without a name closes the open table and removes its lock.
  b.Command("USE");
  EXPECT_FALSE(b.s.FileExists("PHONE.BSY"));
}

TEST(Use, LevelTooLowLeavesNoTable) {
  Board b;
  b.Command("USE A");
  EXPECT_TRUE(b.s.FileExists("A.BSY"));
  b.Command("USE LEVEL");
  const e2e::Screen& c = b.Screen();
  auto at = c.Find("Level 3 required!");
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(c.Row(at->first - 1), "") << "a blank line before it";
  // A refused USE still closes the table that was open, so A's lock goes too.
  EXPECT_FALSE(b.s.FileExists("A.BSY"));
  EXPECT_FALSE(b.s.FileExists("LEVEL.BSY"));
}

TEST(Use, DirectoryEntryInSmallLettersStillGuardsTheTable) {
  Board b;
  b.Line("USE HIDDEN");
  b.Expect("Password:");
  // The entry is written as hidden.dbf yet still guards HIDDEN.DBF, so the password is demanded
  // and a wrong one opens nothing.
  b.Command("x");
  EXPECT_FALSE(b.s.FileExists("HIDDEN.BSY"));
}

TEST(Use, CallersCannotOpenTheProgramsOwnTablesOrLeaveTheDirectory) {
  Board b;
  // The program's own tables in any letter case, with or without an extension, and paths out of
  // the session directory; each is refused without a password prompt.
  for (const char* line : {"USE VOQDIR", "USE REVIVA.DBF", "USE voqdir.dbf", "USE ../A", "USE /tmp/A"}) {
    SCOPED_TRACE(line);
    b.Command(line);
    const std::string shown = b.Since();
    EXPECT_TRUE(shown.find("File is unavailable") != std::string::npos ||
                shown.find("Invalid description") != std::string::npos)
        << shown;
    EXPECT_EQ(Count(shown, "Password"), 0);
  }
  EXPECT_FALSE(b.s.FileExists("VOQDIR.BSY"));
  EXPECT_FALSE(b.s.FileExists("REVIVA.BSY"));
}

TEST(Directory, SysOpSeesTheProgramsTablesAndPages) {
  Board b(false);
  // Twelve more tables push the listing past one page, so the More prompt appears, and in local
  // mode REVIVA.DBF is listed.
  for (int i = 0; i < 12; ++i) b.s.WriteFile("T" + std::to_string(10 + i) + ".DBF", SmallTable(1));
  b.Line("DIR");
  b.Expect("More Y/n");
  EXPECT_TRUE(b.Screen().Contains("REVIVA.DBF"));
  // Answering N stops the listing before VOQDIR.DBF would appear.
  b.Key("N\r");
  b.Expect("Enter #");
  EXPECT_FALSE(b.Screen().Contains("VOQDIR.DBF")) << "listed after the page that was stopped";
  b.Command("");
}

}  // namespace
