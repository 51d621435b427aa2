// CREATE, PACK and SORT as the SysOp runs them in local mode, the level
// raised with F9: the dialogues, their refusals and the files they leave.
#include <filesystem>
#include <string>

#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::ConfigValues;
using e2e::DbfRecord;
using e2e::DoorValues;
using e2e::Key;
using e2e::Session;

// This is the screen row of the status line that shows the SysOp's LEVEL. StartWithTable and the
// tests wait on it after each F9.
constexpr int kStatusRow1 = 23;

// Returns true when the cursor's row is exactly a lone dot. A partly typed command on that row
// makes it false.
bool AtPrompt(Session& s) { return s.Console().Row(s.Console().CursorRow()) == "."; }

// Local mode with T.DBF open from AUTOEXEC.VOQ, at the dot prompt, the
// SysOp's level raised to `level`.
void StartWithTable(Session& s, const std::string& table, int level) {
  s.WriteFile("T.DBF", table);
  s.WriteFile("AUTOEXEC.VOQ", "T.DBF\r\n");
  s.Start({"/L"});
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("CHOICE:"));
  // C at the CHOICE: menu leaves the menu for the dot prompt.
  s.Type("C");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the dot prompt"));
  // Each F9 raises the level by one, starting from 1. Waiting for the status row after each press
  // keeps the next press from coming before the last one is shown. A `level` of 1 or less presses
  // nothing.
  for (int l = 2; l <= level; ++l) {
    s.Press(Key::kF9);
    ASSERT_TRUE(s.WaitForRow(kStatusRow1, "LEVEL:  " + std::to_string(l)));
  }
}

::testing::AssertionResult Command(Session& s, const std::string& line) {
  // The output length is marked first so that the newline searched for comes from this command's
  // echo. Without the mark, an earlier newline plus the old prompt still on screen would end the
  // wait at once.
  const size_t mark = s.ConsoleBytes().size();
  s.Type(line);
  s.Press(Key::kEnter);
  // The line ended (its Enter echoed) and the prompt is back.
  return s.WaitUntil(
      [&] { return s.ConsoleBytes().find('\n', mark) != std::string::npos && AtPrompt(s); },
      "the dot prompt after " + line);
}

// Waits for `prompt` in the output since `since`, then types the answer.
// Returns the output position after the prompt, for the next wait.
size_t Answer(Session& s, const std::string& prompt, const std::string& answer, size_t since) {
  EXPECT_TRUE(s.WaitForOutput(prompt, since));
  // The mark is taken after the prompt is seen and before the answer is typed, so the caller's
  // next wait covers the echo and everything after it.
  const size_t mark = s.ConsoleBytes().size();
  s.Type(answer);
  s.Press(Key::kEnter);
  return mark;
}

// Returns the output since `since` with escape sequences stripped, for plain substring searches.
std::string Text(Session& s, size_t since) { return Session::StripEscapes(s.ConsoleBytes().substr(since)); }

std::string PhoneTable(const std::vector<DbfRecord>& records) {
  // NAME C10 and AMOUNT N8.2 make a 19-byte record (flag + 10 + 8), which is the size Names steps
  // by.
  return e2e::MakeDbf({{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}}, records, 2024, 3, 9);
}

// The NAME of every record of a table file (NAME C10 first).
std::vector<std::string> Names(const std::string& bytes) {
  // The header length is the little-endian 16-bit value in bytes 8 and 9 of the header, and the
  // records start right after it.
  const size_t headerLength = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
  std::vector<std::string> names;
  // Stepping by whole 19-byte records stops before any trailing piece shorter than a record, such
  // as an end-of-file byte.
  for (size_t at = headerLength; at + 19 <= bytes.size(); at += 19) {
    std::string name = bytes.substr(at + 1, 10);
    // An all-blank name has no non-space character, so npos + 1 wraps to 0 and the whole name is
    // erased. The result is "" for a live record, or "*" for a deleted one.
    name.erase(name.find_last_not_of(' ') + 1);
    // A '*' flag byte marks a deleted record, and the name is prefixed with it.
    names.push_back((bytes[at] == '*' ? "*" : "") + name);
  }
  return names;
}

TEST(Create, DialogueRefusesBadAnswersAndWritesAfterConfirmation) {
  Session s;
  StartWithTable(s, PhoneTable({{{"Ann", "1"}}}), 3);
  // T.BSY is the lock the door keeps beside the table it has in use.
  ASSERT_TRUE(s.FileExists("T.BSY"));

  // Each of these names is refused with "Invalid name!" and the door returns to the prompt.
  for (const char* bad : {"VOQTEST", "MY.DB", "C:X", "A/B", "A*"}) {
    size_t mark = s.ConsoleBytes().size();
    s.Type("CREATE");
    s.Press(Key::kEnter);
    mark = Answer(s, "New database name: ", bad, mark);
    EXPECT_TRUE(s.WaitForOutput("Invalid name!", mark)) << bad;
    ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the prompt"));
  }
  EXPECT_TRUE(s.FileExists("T.BSY"));  // nothing closed the table yet

  size_t mark = s.ConsoleBytes().size();
  s.Type("CREATE");
  s.Press(Key::kEnter);
  EXPECT_TRUE(s.WaitForOutput("(do not enter .dbf extension)", mark));
  mark = Answer(s, "New database name: ", "newt", mark);
  EXPECT_TRUE(s.WaitForOutput("Creating new database...", mark));
  EXPECT_TRUE(s.WaitForOutput("Field #  1", mark));
  mark = Answer(s, "Fieldname: ", "name", mark);
  // An unknown type letter brings back the type help and asks again. Lower-case c is taken as C,
  // as the listing later shows.
  mark = Answer(s, "C D N or L: ", "X", mark);
  EXPECT_TRUE(s.WaitForOutput("Data Type:  C=CHARACTER", mark));  // the help again
  mark = Answer(s, "C D N or L: ", "c", mark);
  // For C the largest length is 67, so 68 is refused with the limit shown. The non-numeric "abc"
  // is simply asked again.
  mark = Answer(s, "Length:     ", "68", mark);
  EXPECT_TRUE(s.WaitForOutput("Max=67", mark));
  mark = Answer(s, "Length:     ", "abc", mark);
  mark = Answer(s, "Length:     ", "10", mark);
  EXPECT_TRUE(s.WaitForOutput("Field #  2", mark));
  mark = Answer(s, "Fieldname: ", "AMOUNT", mark);
  mark = Answer(s, "C D N or L: ", "n", mark);
  // For N the largest length is 19. With length 8, seven decimal places are refused and two are
  // accepted.
  mark = Answer(s, "Length:     ", "20", mark);
  EXPECT_TRUE(s.WaitForOutput("Max=19", mark));
  mark = Answer(s, "Length:     ", "8", mark);
  mark = Answer(s, "Decimal places: ", "7", mark);
  EXPECT_TRUE(s.WaitForOutput("Too many..", mark));
  mark = Answer(s, "Decimal places: ", "2", mark);
  // At level 3 this reserved name is refused, and the dialogue moves on to the listing and
  // confirmation with only the two fields entered.
  mark = Answer(s, "Fieldname: ", "XLOCK_EDIT", mark);
  EXPECT_TRUE(s.WaitForOutput("Reserved field for SysOp only...", mark));
  EXPECT_TRUE(s.WaitForOutput("Confirm y/N ", mark));
  EXPECT_TRUE(s.Console().Contains(" FILE STRUCTURE FOR: NEWT.DBF"));
  EXPECT_TRUE(s.Console().Contains(" No  Fieldname  Type  Len  Dec "));
  EXPECT_TRUE(s.Console().Contains("  1 NAME         C     10    0"));
  EXPECT_TRUE(s.Console().Contains("  2 AMOUNT       N      8    2"));
  // Nothing is written until the y answer, yet the table in use is already closed by this point.
  EXPECT_FALSE(s.FileExists("NEWT.DBF"));  // nothing written before the answer
  EXPECT_FALSE(s.FileExists("T.BSY"));     // CREATE closed the table in use
  s.Type("y");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the prompt"));

  const std::string bytes = s.ReadFile("NEWT.DBF");
  // 97 bytes is a header of 32 + 2 * 32 + 1 with no records after it. Byte 10 is the low byte of
  // the record length, 1 + 10 + 8 = 19.
  ASSERT_EQ(bytes.size(), 97u);
  EXPECT_EQ(bytes[8], 97);  // header length 97
  EXPECT_EQ(bytes[10], 19);  // record length 19
  // The first field descriptor starts at offset 32 with its NUL-padded name. Offset 17 of the
  // second descriptor, which starts at 64, holds its decimal count, 2.
  EXPECT_EQ(bytes.substr(32, 5), std::string("NAME\0", 5));
  EXPECT_EQ(bytes[64 + 17], 2);

  // An existing name: level 3 is refused, level 4 must confirm.
  mark = s.ConsoleBytes().size();
  s.Type("CREATE");
  s.Press(Key::kEnter);
  mark = Answer(s, "New database name: ", "NEWT", mark);
  EXPECT_TRUE(s.WaitForOutput("NEWT.DBF already exists!", mark));
  EXPECT_TRUE(s.WaitForOutput("Level 4 access is required to delete or overwrite files!", mark));
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the prompt"));
  // Level 3 gets no overwrite question at all.
  EXPECT_EQ(Text(s, mark).find("Confirm Overwrite"), std::string::npos);

  s.Press(Key::kF9);
  ASSERT_TRUE(s.WaitForRow(kStatusRow1, "LEVEL:  4"));
  mark = s.ConsoleBytes().size();
  s.Type("CREATE");
  s.Press(Key::kEnter);
  mark = Answer(s, "New database name: ", "NEWT", mark);
  mark = Answer(s, "Confirm Overwrite y/N ", "Y", mark);
  // Only the one LOCK_EDIT field is given; an empty field name then ends the field list.
  mark = Answer(s, "Fieldname: ", "LOCK_EDIT", mark);  // level 4 may
  mark = Answer(s, "C D N or L: ", "L", mark);
  mark = Answer(s, "Fieldname: ", "", mark);
  // Answering N leaves the existing file byte for byte as the first CREATE wrote it.
  mark = Answer(s, "Confirm y/N ", "N", mark);
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the prompt"));
  EXPECT_EQ(s.ReadFile("NEWT.DBF"), bytes);  // not confirmed: unchanged

  // Another node has NEWT.DBF in use: it is not overwritten under that node.
  s.WriteFile("NEWT.BSY", "");
  mark = s.ConsoleBytes().size();
  s.Type("CREATE");
  s.Press(Key::kEnter);
  mark = Answer(s, "New database name: ", "NEWT", mark);
  // An existing NEWT.BSY makes the name busy. The door refuses before any overwrite question, even
  // at level 4, and leaves that lock file in place.
  EXPECT_TRUE(s.WaitForOutput(" NEWT.DBF [busy]", mark));
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the prompt"));
  EXPECT_EQ(Text(s, mark).find("Confirm Overwrite"), std::string::npos);
  EXPECT_EQ(s.ReadFile("NEWT.DBF"), bytes);
  EXPECT_TRUE(s.FileExists("NEWT.BSY"));  // the other node's lock stays
}

TEST(Pack, RemovesDeletedAndBlankRecordsWithProgressBars) {
  Session s;
  const std::string table = PhoneTable({{{"Ann", "1"}},
                                        {{"Bob", "2"}, true},
                                        {{"", ""}},
                                        {{"Cyd", "3"}}});
  StartWithTable(s, table, 2);
  // At level 2 PACK just returns to the prompt, so no backup appears.
  EXPECT_TRUE(Command(s, "PACK"));  // level 2: nothing happens
  EXPECT_FALSE(s.FileExists("T.BAK"));

  s.Press(Key::kF9);
  ASSERT_TRUE(s.WaitForRow(kStatusRow1, "LEVEL:  3"));
  const size_t mark = s.ConsoleBytes().size();
  ASSERT_TRUE(Command(s, "PACK"));
  const std::string shown = Text(s, mark);
  // Both bars are 50 characters wide and are built by repetition: the row of blocks after the 100%
  // marker, and the completion bar below it.
  const std::string marker = "100% MARKER :" + [] {
    std::string blocks;
    for (int i = 0; i < 50; ++i) blocks += "\u2584";
    return blocks;
  }();
  std::string bar = "% COMPLETED :";
  for (int i = 0; i < 50; ++i) bar += "\u2580";
  for (const std::string& expected :
       {std::string("Deleting all blanks..."), marker, bar, std::string("Packing Records..."),
        std::string("Finished")})
    EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
  // Blank records are marked deleted before packing starts.
  EXPECT_LT(shown.find("Deleting all blanks..."), shown.find("Packing Records..."));

  EXPECT_EQ(Names(s.ReadFile("T.DBF")), (std::vector<std::string>{"Ann", "Cyd"}));
  // The backup shows Bob deleted and the blank record marked "*" by the blank pass. So the copy to
  // T.BAK is taken after that pass and before packing.
  EXPECT_EQ(Names(s.ReadFile("T.BAK")), (std::vector<std::string>{"Ann", "*Bob", "*", "Cyd"}));
  // The packed file is still the table in use with its lock kept, and the temporary T.PK$ is gone.
  EXPECT_TRUE(s.FileExists("T.BSY"));  // still the table in use
  EXPECT_FALSE(s.FileExists("T.PK$"));
  // Record 2 of the packed table is Cyd.
  ASSERT_TRUE(Command(s, "2"));
  EXPECT_TRUE(s.Console().Contains("Cyd"));
}

TEST(Pack, FailureEndsTheCallWithTheTableAsItWas) {
  Session s;
  const std::string table = PhoneTable({{{"Ann", "1"}}, {{"Bob", "2"}, true}});
  StartWithTable(s, table, 3);
  // A directory at T.BAK's path makes the backup fail. The door reports an error and ends, and
  // T.DBF must come out unchanged with no temporary file left.
  std::filesystem::create_directory(s.PathOf("T.BAK"));  // no backup can be made
  s.Type("PACK");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Error #"));
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.ReadFile("T.DBF"), table);
  EXPECT_FALSE(s.FileExists("T.PK$"));
}

TEST(Sort, ByNumberOrByTheQuestion) {
  Session s;
  // Two records share AMOUNT 12.5, and the names differ only in case. Both sorts below show how
  // ties and case are ordered.
  StartWithTable(s, PhoneTable({{{"bob", "12.5"}}, {{"Ann", "3"}}, {{"Bob", "1"}}, {{"ann", "12.5"}}}), 3);
  const std::string before = s.ReadFile("T.DBF");

  size_t mark = s.ConsoleBytes().size();
  ASSERT_TRUE(Command(s, "SORT 2"));
  std::string shown = Text(s, mark);
  for (const char* expected : {"Sorting on AMOUNT", "Sort Pass 1 of 2 ...", "Sort Pass 2 of 2...", "Finished"})
    EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
  const std::string sorted = s.ReadFile("T.DBF");
  // By AMOUNT the order is 1 (Bob), 3 (Ann), then the two 12.5 rows in their original order, bob
  // before ann.
  EXPECT_EQ(Names(sorted), (std::vector<std::string>{"Bob", "Ann", "bob", "ann"}));
  EXPECT_EQ(sorted.substr(0, 8), before.substr(0, 8));  // the header date kept
  // The table as it was before the sort becomes T.BAK.
  EXPECT_EQ(s.ReadFile("T.BAK"), before);

  // No number: the fields are listed and asked for; an answer out of range
  // does nothing.
  for (const char* line : {"SORT", "SORT 0", "SORT 3"}) {
    // With no number, or one out of range (0, or 3 with only two fields), the door lists the
    // fields and asks. The answer 3 is also out of range, so nothing is sorted and the file stays
    // as the first sort left it.
    mark = s.ConsoleBytes().size();
    s.Type(line);
    s.Press(Key::kEnter);
    EXPECT_TRUE(s.WaitForOutput("  1 NAME", mark)) << line;
    EXPECT_TRUE(s.WaitForOutput("  2 AMOUNT", mark)) << line;
    mark = Answer(s, "Choose field to sort on ?", "3", mark);
    ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the prompt"));
    EXPECT_EQ(Text(s, mark).find("Sorting on"), std::string::npos);
    EXPECT_EQ(s.ReadFile("T.DBF"), sorted);
  }

  mark = s.ConsoleBytes().size();
  s.Type("SORT");
  s.Press(Key::kEnter);
  mark = Answer(s, "Choose field to sort on ?", "1", mark);
  EXPECT_TRUE(s.WaitForOutput("Finished", mark));
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s); }, "the prompt"));
  // By NAME, case is ignored and equal names keep the order of the previous sort: Ann before ann,
  // Bob before bob.
  EXPECT_EQ(Names(s.ReadFile("T.DBF")), (std::vector<std::string>{"Ann", "ann", "Bob", "bob"}));
  // Each sort backs up the table it replaces, so T.BAK now holds the AMOUNT order.
  EXPECT_EQ(Names(s.ReadFile("T.BAK")), Names(sorted));
}

// A caller of level 3 who hangs up in the middle of the field dialogue:
// every question is answered empty at once, so no question may repeat;
// the call ends and nothing is written.
TEST(Create, CallerGoneInTheMiddleEndsTheCall) {
  // The questions come in this order: Fieldname, type, length, decimals. The ifs below answer each
  // question before `hangUpAt` (type N, length 8) so the dialogue reaches the one to hang up at.
  for (const char* hangUpAt : {"C D N or L: ", "Length:     ", "Decimal places: "}) {
    SCOPED_TRACE(hangUpAt);
    Session s;
    ConfigValues config;
    DoorValues door;
    door.port = s.CallerPort();
    door.security = "35";  // level 3
    e2e::WriteCallFiles(s, config, door);
    s.Start({});
    ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
    s.TypeCaller("\r");
    ASSERT_TRUE(s.WaitForCallerText("Cmd"));
    s.TypeCaller("C\r");
    ASSERT_TRUE(s.WaitUntil([&] { return s.Caller().Row(s.Caller().CursorRow()) == "."; }, "the prompt"));
    s.TypeCaller("CREATE\r");
    ASSERT_TRUE(s.WaitForCallerText("New database name: "));
    s.TypeCaller("GONE\r");
    ASSERT_TRUE(s.WaitForCallerText("Fieldname: "));
    s.TypeCaller("AMOUNT\r");
    if (std::string(hangUpAt) != "C D N or L: ") {
      ASSERT_TRUE(s.WaitForCallerText("C D N or L: "));
      s.TypeCaller("N\r");
    }
    if (std::string(hangUpAt) == "Decimal places: ") {
      ASSERT_TRUE(s.WaitForCallerText("Length:     "));
      s.TypeCaller("8\r");
    }
    ASSERT_TRUE(s.WaitForCallerText(hangUpAt));
    s.HangUpCaller();
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_FALSE(s.FileExists("GONE.DBF"));
  }
}

}  // namespace
