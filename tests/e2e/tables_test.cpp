// A SysOp in local mode with the demo phone book open from AUTOEXEC.VOQ:
// paging, jumping, deleting, finding and counting records.
#include <cstdio>
#include <string>

#include "call_files.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Key;
using e2e::Session;
using e2e::kDemo;

// True when the row holding the cursor reads exactly "."; unlike a full prompt check, the cursor
// column is not looked at.
bool AtPrompt(Session& s) { return s.Console().Row(s.Console().CursorRow()) == "."; }

// From the splash screen through the menu's Cmd choice to the dot prompt.
void PassSplashToPrompt(Session& s) {
  // A local run first shows the splash screen and waits for Enter, then the menu asking for a
  // CHOICE.
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("CHOICE:"));
  // "C" takes the menu's Cmd choice, which leads to the dot prompt.
  s.Type("C");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the dot prompt"));
}

// A run with the demo table (and, when asked, its template) open.
void StartWithPhoneBook(Session& s, bool withTemplate) {
  // The demo AUTOEXEC.VOQ is what opens PHONE.DBF when the run starts.
  s.CopyFixture(kDemo / "PHONE.DBF");
  s.CopyFixture(kDemo / "AUTOEXEC.VOQ");
  // PHONE.FRM is the template; with it in the run directory the record is drawn by the template
  // instead of the standard layout.
  if (withTemplate) s.CopyFixture(kDemo / "PHONE.FRM");
  s.Start({"/L"});
  PassSplashToPrompt(s);
  // PHONE.BSY is the lock the open table leaves, so its presence shows that AUTOEXEC.VOQ opened
  // the table.
  ASSERT_TRUE(s.FileExists("PHONE.BSY"));
}

// Types a command line and waits for the next prompt.
::testing::AssertionResult Command(Session& s, const std::string& line) {
  // The byte count before typing, so the newline search below sees only output caused by this
  // line.
  const size_t mark = s.ConsoleBytes().size();
  s.Type(line);
  // An empty line leaves the cursor row "." even before Enter is handled, so the wait needs a
  // newline after the mark as well as the prompt.
  s.Press(Key::kEnter);
  // The line ended (its Enter echoed) and the prompt is back.
  return s.WaitUntil(
      [&] { return s.ConsoleBytes().find('\n', mark) != std::string::npos && AtPrompt(s); },
      "the dot prompt after " + line);
}

// Answers a question of a dialogue once its prompt shows.
::testing::AssertionResult Answer(Session& s, const std::string& prompt, const std::string& answer,
                                  size_t since) {
  // The prompt is searched in output from `since` on; a failed wait is returned as it is so the
  // caller's assertion reports it, and nothing is typed.
  auto shown = s.WaitForOutput(prompt, since);
  if (!shown) return shown;
  s.Type(answer);
  s.Press(Key::kEnter);
  return ::testing::AssertionSuccess();
}

TEST(TablesSession, StandardLayoutAndMoves) {
  Session s;
  StartWithPhoneBook(s, false);
  // A bare number at the prompt jumps to that record and shows it in the standard layout, one
  // "NAME :value:" row per field.
  ASSERT_TRUE(Command(s, "3"));  // the number shortcut
  EXPECT_TRUE(s.Console().Contains("Record:  3 of 12"));
  EXPECT_TRUE(s.Console().Contains("NAME       :Carol White             :"));
  EXPECT_TRUE(s.Console().Contains("BORN       :11/02/85:"));
  EXPECT_TRUE(s.Console().Contains("BALANCE    :   42.25:"));
  EXPECT_TRUE(s.Console().Contains("MEMBER     :T:"));
  ASSERT_TRUE(Command(s, "NEXT"));
  EXPECT_TRUE(s.Console().Contains("Record:  4 of 12"));
  ASSERT_TRUE(Command(s, ""));  // an empty line is NEXT
  EXPECT_TRUE(s.Console().Contains("Record:  5 of 12"));
  ASSERT_TRUE(Command(s, "PREV"));
  EXPECT_TRUE(s.Console().Contains("Record:  4 of 12"));
  ASSERT_TRUE(Command(s, "GOTO 12"));
  EXPECT_TRUE(s.Console().Contains("Leo Martin"));
  // Output from here on is checked for a new "Record:" line, which must not appear.
  const size_t mark = s.ConsoleBytes().size();
  ASSERT_TRUE(Command(s, "NEXT"));  // at the last record: nothing shown
  EXPECT_EQ(Session::StripEscapes(s.ConsoleBytes().substr(mark)).find("Record:"), std::string::npos);
  ASSERT_TRUE(Command(s, "GOTO LAST"));  // not a number: record 1
  EXPECT_TRUE(s.Console().Contains("Record:  1 of 12"));
  ASSERT_TRUE(Command(s, "13"));  // beyond the count: NEXT
  EXPECT_TRUE(s.Console().Contains("Record:  2 of 12"));
  // GOTO without a number asks for it on a "GOTO # " prompt.
  s.Type("GOTO");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("GOTO # "));
  s.Type("7");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Record:  7 of 12"));
}

TEST(TablesSession, TemplateDisplay) {
  Session s;
  StartWithPhoneBook(s, true);
  ASSERT_TRUE(Command(s, "GOTO 4"));
  EXPECT_TRUE(s.Console().Contains("PHONE BOOK  PHONE.DBF"));
  EXPECT_TRUE(s.Console().Contains("Record 00000004"));
  EXPECT_TRUE(s.Console().Contains("  Name    : David Brown"));
  EXPECT_TRUE(s.Console().Contains("  Born    : 01/30/58"));
  EXPECT_TRUE(s.Console().Contains("  Balance :         "));  // -12.00 shows blank
  EXPECT_TRUE(s.Console().Contains("\u2500\u2500\u2500\u2500"));  // [LINE] in CP437
  // With the template, the standard "Record:" header is not drawn.
  EXPECT_FALSE(s.Console().Contains("Record:"));
}

TEST(TablesSession, DeleteTwiceLeavesTheFileAsItWas) {
  Session s;
  StartWithPhoneBook(s, false);
  const std::string before = s.ReadFile("PHONE.DBF");
  s.Press(Key::kF9);  // the SysOp raises the level to 2
  ASSERT_TRUE(Command(s, "DELETE 2"));
  EXPECT_TRUE(s.Console().Contains("(Deleted)"));
  std::string after = s.ReadFile("PHONE.DBF");
  // Deleting rewrites the flag in place, so the file keeps its size.
  ASSERT_EQ(after.size(), before.size());
  // Byte offset at which the test expects record 2's deletion flag: 0xE1 + 72 = 297.
  const size_t record2 = 0xE1 + 72;
  EXPECT_EQ(after[record2], '*');
  // All bytes from offset 4 on must match the original, except the '*' flag; the first four, the
  // DBF version byte and last-update date, are left out.
  EXPECT_EQ(after.substr(4), std::string(before.substr(4, record2 - 4)) + "*" + before.substr(record2 + 1));
  const size_t mark = s.ConsoleBytes().size();
  // DELETE without a number acts on the shown record 2 again, and this time clears its mark.
  ASSERT_TRUE(Command(s, "DELETE"));
  const std::string shown = Session::StripEscapes(s.ConsoleBytes().substr(mark));
  EXPECT_NE(shown.find("Record:  2 of 12"), std::string::npos);
  EXPECT_EQ(shown.find("(Deleted)"), std::string::npos);
  after = s.ReadFile("PHONE.DBF");
  // After the second DELETE every byte from offset 4 on is back as it was.
  EXPECT_EQ(after.substr(4), before.substr(4));  // the date of 1972 kept its century
}

TEST(TablesSession, FindByFastSearchAndContinue) {
  Session s;
  StartWithPhoneBook(s, false);
  size_t mark = s.ConsoleBytes().size();
  s.Type("FIND smith");
  s.Press(Key::kEnter);
  // An empty answer takes the default field 0.
  ASSERT_TRUE(Answer(s, "Search on which FIELD (default=0) ?", "", mark));
  EXPECT_TRUE(s.WaitForText("Record:  1 of 12"));
  // The wait for the prompt lets the whole record be drawn before its rows are checked.
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "prompt"));  // the whole record is shown
  // The ">" in place of ":" marks the field where the match was found.
  EXPECT_TRUE(s.Console().Contains("NAME       >Ann Smith"));
  EXPECT_TRUE(s.Console().Contains("PHONE      :555-0134"));
  // After a FIND, NEXT and an empty line go to the next match, not the next record.
  ASSERT_TRUE(Command(s, "NEXT"));
  EXPECT_TRUE(s.Console().Contains("Erin Smithers"));
  ASSERT_TRUE(Command(s, ""));
  EXPECT_TRUE(s.Console().Contains("John Smith"));
  mark = s.ConsoleBytes().size();
  ASSERT_TRUE(Command(s, "NEXT"));  // no more: nothing shown
  EXPECT_EQ(Session::StripEscapes(s.ConsoleBytes().substr(mark)).find("Record:"), std::string::npos);
}

TEST(TablesSession, FindByFieldAndCount) {
  Session s;
  StartWithPhoneBook(s, false);
  struct Case {
    const char* text;
    const char* field;
    const char* type;
    const char* shows;   // the first match
    const char* count;   // COUNT with the same criteria
  } cases[] = {
      {"SPRINGFIELD", "3", "2", "Ann Smith", "Found:  3"},
      {"SPRING", "3", "2", nullptr, "Found:  0"},
      {"spring", "3", "1", "Ann Smith", "Found:  3"},
      {"03/15", "4", "1", "Bob Jones", "Found:  2"},
      {"5", "5", "3", "Ann Smith", "Found:  12"},  // stored text order: a blank sorts first
      {"SPRINGFIELD", "3", "7", "Bob Jones", "Found:  9"},
      {"F", "6", "2", "Bob Jones", "Found:  5"},
  };
  // Each case runs FIND and then COUNT with the same text, field and search type; a null `shows`
  // means no record may be shown.
  for (const auto& c : cases) {
    size_t mark = s.ConsoleBytes().size();
    s.Type(std::string("FIND ") + c.text);
    s.Press(Key::kEnter);
    ASSERT_TRUE(Answer(s, "Search on which FIELD (default=0) ?", c.field, mark));
    ASSERT_TRUE(Answer(s, "Choose search type (default=1) ?", c.type, mark));
    // Waits for 150 ms without output so the prompt check comes after the search has finished
    // drawing.
    s.WaitForQuiet(150ms);
    ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "prompt"));
    const std::string shown = Session::StripEscapes(s.ConsoleBytes().substr(mark));
    if (c.shows)
      EXPECT_NE(shown.find(c.shows), std::string::npos) << c.text << s.Describe();
    else
      EXPECT_EQ(shown.find("Record:"), std::string::npos) << c.text;

    // A new mark, so the count is looked for only in COUNT's own output.
    mark = s.ConsoleBytes().size();
    s.Type(std::string("COUNT ") + c.text);
    s.Press(Key::kEnter);
    ASSERT_TRUE(Answer(s, "Count occurrences on which FIELD ?", c.field, mark));
    ASSERT_TRUE(Answer(s, "Choose search type (default=1) ?", c.type, mark));
    ASSERT_TRUE(s.WaitForOutput(c.count, mark)) << c.text;
    // Lets COUNT's output end before the next case types.
    s.WaitForQuiet(150ms);
  }
}

TEST(TablesSession, FindWithoutTextShowsRecordOne) {
  Session s;
  StartWithPhoneBook(s, false);
  ASSERT_TRUE(Command(s, "GOTO 5"));
  s.Type("FIND");
  s.Press(Key::kEnter);
  // FIND without text asks for it; Enter there uses all records and shows record 1, although
  // record 5 was current.
  ASSERT_TRUE(s.WaitForText("ENTER=no find, use all records)  FIND:"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Record:  1 of 12"));
}

// A table of 25 one-letter fields, F01 to F25, and one record.
std::string WideTable() {
  const int fields = 25;
  // A 32-byte table header, one 32-byte descriptor per field and a terminator byte: 33 + 32 * 25 =
  // 833 bytes.
  std::string header(33 + 32 * fields, '\0');
  header[0] = 3;
  header[4] = 1;
  // The header length, little-endian in bytes 8 and 9: 833 is 0x341, so 0x41 then 0x03.
  header[8] = static_cast<char>(header.size() & 0xff);
  header[9] = static_cast<char>(header.size() >> 8);
  // Record length: one deletion-flag byte plus one byte per field, 26.
  header[10] = fields + 1;
  // A space as the deletion flag marks the record as not deleted.
  std::string record = " ";
  for (int k = 1; k <= fields; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "F%02d", k);
    // Descriptor k starts at byte 32 * k; the name "F01" to "F25" fills its first three bytes and
    // the rest stays zero.
    header.replace(32 * k, 3, name);
    // Type C at offset 11 and length 1 at offset 16 of each descriptor.
    header[32 * k + 11] = 'C';
    header[32 * k + 16] = 1;
    // Field k holds the k-th letter, so F20 is 't' and F25 is 'y'.
    record += static_cast<char>('a' + k - 1);
  }
  // Byte 832 ends the descriptors.
  header.back() = 0x0d;
  return header + record;
}

TEST(TablesSession, StandardLayoutPagesAfterScreenLinesLessFive) {
  Session s;
  s.WriteFile("WIDE.DBF", WideTable());
  s.WriteFile("AUTOEXEC.VOQ", "WIDE.DBF\r\n");
  s.Start({"/L"});
  PassSplashToPrompt(s);
  s.Type("1");
  s.Press(Key::kEnter);
  // The first page stops after F20 and asks whether to go on.
  ASSERT_TRUE(s.WaitForText("More Y/n "));
  EXPECT_TRUE(s.Console().Contains("F20        :t:"));
  EXPECT_FALSE(s.Console().Contains("F21"));
  s.Type("NO");  // only the answer N stops
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("F25        :y:"));
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "prompt"));
  s.Type("1");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("More Y/n "));
  // From here no row after F20 may appear once "n" is answered.
  const size_t mark = s.ConsoleBytes().size();
  s.Type("n");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "prompt"));
  EXPECT_EQ(Session::StripEscapes(s.ConsoleBytes().substr(mark)).find("F21"), std::string::npos);
}

TEST(TablesSession, FindListsFieldsByPageAndEndsWithGoto) {
  Session s;
  s.WriteFile("WIDE.DBF", WideTable());
  s.WriteFile("AUTOEXEC.VOQ", "WIDE.DBF\r\n");
  s.Start({"/L"});
  PassSplashToPrompt(s);
  const size_t mark = s.ConsoleBytes().size();
  s.Type("FIND Y");
  s.Press(Key::kEnter);
  // The field list also pages, here after F18.
  ASSERT_TRUE(s.WaitForText("More Y/n "));  // after 18 fields (25 - 7)
  EXPECT_TRUE(s.Console().Contains(" 18 F18"));
  EXPECT_FALSE(s.Console().Contains(" 19 F19"));
  // Enter takes the default Y and shows the rest of the list.
  s.Press(Key::kEnter);
  ASSERT_TRUE(Answer(s, "Search on which FIELD (default=0) ?", "25", mark));
  // A new mark, so the next "More Y/n " awaited is the record's page, not the field list's.
  const size_t shown = s.ConsoleBytes().size();
  ASSERT_TRUE(Answer(s, "Choose search type (default=1) ?", "", mark));
  ASSERT_TRUE(Answer(s, "More Y/n ", "", shown));  // the record's own page
  // The match marker ">" is on F25, shown on the record's second page.
  ASSERT_TRUE(s.WaitForText("F25        >y:"));
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "prompt"));
  const size_t beforeGoto = s.ConsoleBytes().size();
  s.Type("GOTO 1");  // ends the search: no marker any more
  s.Press(Key::kEnter);
  // Looked for only after the GOTO, so the earlier "More Y/n " does not count.
  ASSERT_TRUE(s.WaitForOutput("More Y/n ", beforeGoto));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("F25        :y:"));
}

TEST(TablesSession, StartupScriptRefusals) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"PHONE", "File is unavailable"},
      {"..\\PHONE.DBF", "Invalid description"},
      {"MISSING.DBF", "File is unavailable"},
  };
  for (const auto& c : cases) {
    Session s;
    s.CopyFixture(kDemo / "PHONE.DBF");
    // The second script line follows the refused one; NEXT later shows that no table ended up in
    // use.
    s.WriteFile("AUTOEXEC.VOQ", std::string(c.line) + "\r\nignored\r\n");
    s.Start({"/L"});
    // Searched from the start of all output, since the message comes before the splash screen.
    ASSERT_TRUE(s.WaitForOutput(c.message, 0)) << c.line;
    PassSplashToPrompt(s);
    ASSERT_TRUE(Command(s, "NEXT"));
    EXPECT_TRUE(s.Console().Contains("No database in use")) << c.line;
  }
}

TEST(TablesSession, BusyTableAtStartAndLockRemovedAtQuit) {
  {
    Session s;
    s.CopyFixture(kDemo / "PHONE.DBF");
    s.CopyFixture(kDemo / "AUTOEXEC.VOQ");
    // An existing lock file makes the door list the table as busy at start.
    s.WriteFile("PHONE.BSY", "");
    s.Start({"/L"});
    ASSERT_TRUE(s.WaitForOutput(" PHONE.DBF [busy]", 0));
  }
  // A second run in its own scope, after the first session has ended.
  Session s;
  StartWithPhoneBook(s, false);
  s.Type("QUIT");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForExit());
  // Quitting closes the table and removes its lock.
  EXPECT_FALSE(s.FileExists("PHONE.BSY"));
}

}  // namespace
