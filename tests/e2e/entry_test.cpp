// ADD and EDIT: records entered field by field, written so that other dBASE
// tools read back exactly what was shown.
#include <signal.h>

#include <string>
#include <vector>

#include "table_session.h"

namespace {

using e2e::Ctrl;
using e2e::Key;
using e2e::Session;
using testutil::FieldSpec;
using testutil::MakeDbf;

// Four fields, one of each type that ADD and EDIT handle: a character field of 20, a number of 8
// with 2 decimals, a date of 8 and a logical of 1.
const std::vector<FieldSpec> kPhoneFields = {
    {"NAME", 'C', 20}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}};

// One record as stored: the blank deletion flag, "Ann Lee" padded to 20, "    1.50" right-aligned
// in 8, the date as 19610704, then T. It reads back as 1.5, 4 July 1961 and True.
const std::string kAnn = " Ann Lee                 1.5019610704T";

// ADD shows the field's name at the start of the row and waits in column 12.
::testing::AssertionResult WaitForAddEntry(Session& s, const std::string& name) {
  // Column 12 holds only while nothing has been typed into the field, so a match means the program
  // waits for this field's first key.
  return s.WaitUntil(
      [&] {
        const e2e::Screen& c = s.Console();
        return c.CursorColumn() == 12 && c.Row(c.CursorRow()).starts_with(name);
      },
      "the ADD entry of " + name);
}

// EDIT shows the name and old value (a long one over two rows), then waits
// behind "New line... ".
::testing::AssertionResult WaitForEditEntry(Session& s, const std::string& name) {
  // A row equal to "New line..." with the cursor in column 13 means nothing has been typed yet.
  // The name is looked for one row up, or two when the old value wrapped, and the row guards keep
  // those lookups off the top of the screen.
  return s.WaitUntil(
      [&] {
        const e2e::Screen& c = s.Console();
        const int row = c.CursorRow();
        if (c.CursorColumn() != 13 || c.Row(row) != "New line...") return false;
        return (row > 1 && c.Row(row - 1).starts_with(name)) || (row > 2 && c.Row(row - 2).starts_with(name));
      },
      "the EDIT entry of " + name);
}

::testing::AssertionResult WaitForAction(Session& s) {
  // The question comes after the last asked field; the tests answer it with Enter, S, A, X or E.
  return s.WaitForText("Action: A)bort  E)dit  S)ave (default=S) ?");
}

// Types the answer of one field and presses Enter.
void Answer(Session& s, const std::string& text) {
  s.Type(text);
  s.Press(Key::kEnter);
}

TEST(Add, SavedRecordsReadBackAsShown) {
  Session s;
  e2e::StartWithTable(s, "PHONE.DBF", MakeDbf(kPhoneFields, {kAnn}), 1);
  e2e::Enter(s, "ADD");
  ASSERT_TRUE(s.WaitForText("Adding record:  2"));
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  Answer(s, "Cy Young");
  ASSERT_TRUE(WaitForAddEntry(s, "AMOUNT"));
  // 3.14159 is kept to the field's two decimals: shown as "    3.14" in its 8 characters and read
  // back as 3.14.
  Answer(s, "3.14159");
  ASSERT_TRUE(WaitForAddEntry(s, "BORN"));
  // A two-digit year: 94 is stored as 1994.
  Answer(s, "03/15/94");
  ASSERT_TRUE(WaitForAddEntry(s, "OK"));
  // A lower-case y is taken as true.
  Answer(s, "y");
  ASSERT_TRUE(WaitForAction(s));
  EXPECT_TRUE(s.Console().Contains("AMOUNT     :    3.14:")) << s.Describe();
  s.Press(Key::kEnter);  // S is the default
  ASSERT_TRUE(s.WaitForText("Adding record:  3"));
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  s.Press(Key::kEnter);  // a blank first field ends ADD
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  // After ADD the current record is the last one saved, here 2 of 2.
  EXPECT_TRUE(s.Console().Contains("Record:  2 of 2")) << s.Describe();

  const std::vector<std::string> expected = {
      "'Ann Lee' | 1.5 | datetime.date(1961, 7, 4) | True",
      "'Cy Young' | 3.14 | datetime.date(1994, 3, 15) | True",
  };
  EXPECT_EQ(e2e::ReadBack(s.PathOf("PHONE.DBF")), expected);
}

TEST(Add, EntriesThatWouldBeStoredWrongAreAskedAgain) {
  Session s;
  e2e::StartWithTable(s, "PHONE.DBF", MakeDbf(kPhoneFields, {}), 1);
  e2e::Enter(s, "ADD");
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  Answer(s, "Dee");
  // Each step gives a value that could not be stored as typed, expects its message, then answers
  // the same field again. 1234567 with two decimals would need 10 characters, while "-1234.50"
  // fits 8 exactly; month 13 is no date, but 02/29/28 is a leap day of 2028; X is neither true nor
  // false.
  struct Step {
    std::string field, refused, message, accepted;
  } steps[] = {
      {"AMOUNT", "1234567", "Number too wide for this field: at most 8 characters", "-1234.5"},
      {"BORN", "13/45/99", "Invalid date: enter MM/DD/YY or MM/DD/YYYY", "02/29/28"},
      {"OK", "X", "Invalid logical value: enter T or F", "n"},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(WaitForAddEntry(s, step.field));
    // Only output after this mark is searched, so an earlier message cannot satisfy this step's
    // wait.
    const size_t mark = s.ConsoleBytes().size();
    Answer(s, step.refused);
    ASSERT_TRUE(s.WaitForOutput(step.message, mark));
    ASSERT_TRUE(WaitForAddEntry(s, step.field));
    Answer(s, step.accepted);
  }
  ASSERT_TRUE(WaitForAction(s));
  Answer(s, "S");
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  const std::vector<std::string> expected = {"'Dee' | -1234.5 | datetime.date(2028, 2, 29) | False"};
  EXPECT_EQ(e2e::ReadBack(s.PathOf("PHONE.DBF")), expected);
}

TEST(Add, ActionsAbortRepeatAndEditBeforeSaving) {
  Session s;
  e2e::StartWithTable(s, "PHONE.DBF", MakeDbf(kPhoneFields, {kAnn}), 1);
  e2e::Enter(s, "ADD");
  // A record dropped with A leaves no trace.
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  Answer(s, "Dropped");
  for (const char* field : {"AMOUNT", "BORN", "OK"}) {
    ASSERT_TRUE(WaitForAddEntry(s, field));
    s.Press(Key::kEnter);
  }
  ASSERT_TRUE(WaitForAction(s));
  // A drops the record; the table keeps its one row.
  Answer(s, "A");
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  EXPECT_EQ(e2e::ReadBack(s.PathOf("PHONE.DBF")).size(), 1u);

  // Any other answer shows the record again; E edits it, then it is saved once.
  e2e::Enter(s, "ADD");
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  Answer(s, "Eve");
  ASSERT_TRUE(WaitForAddEntry(s, "AMOUNT"));
  Answer(s, "7");
  ASSERT_TRUE(WaitForAddEntry(s, "BORN"));
  // The blank date stays blank until the edit below gives it 12/31/99.
  s.Press(Key::kEnter);
  ASSERT_TRUE(WaitForAddEntry(s, "OK"));
  Answer(s, "T");
  ASSERT_TRUE(WaitForAction(s));
  size_t mark = s.ConsoleBytes().size();
  // X is no action: the record is shown again, numbered 2 in a table of 1 because it is not yet
  // saved, and the question repeats.
  Answer(s, "X");
  ASSERT_TRUE(s.WaitForOutput("Record:  2 of 1", mark));
  ASSERT_TRUE(s.WaitForOutput("Action: A)bort", mark));
  // E reopens the record in the EDIT form; leaving its last field saves it and ADD goes on to
  // record 3.
  Answer(s, "E");
  ASSERT_TRUE(s.WaitForText("Editing record:  2"));
  ASSERT_TRUE(WaitForEditEntry(s, "NAME"));
  Answer(s, "Eve Adams");
  ASSERT_TRUE(WaitForEditEntry(s, "AMOUNT"));
  // Enter keeps 7, which reads back as 7.0.
  s.Press(Key::kEnter);
  ASSERT_TRUE(WaitForEditEntry(s, "BORN"));
  Answer(s, "12/31/99");
  ASSERT_TRUE(WaitForEditEntry(s, "OK"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Adding record:  3"));
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  const std::vector<std::string> expected = {
      "'Ann Lee' | 1.5 | datetime.date(1961, 7, 4) | True",
      "'Eve Adams' | 7.0 | datetime.date(1999, 12, 31) | True",
  };
  EXPECT_EQ(e2e::ReadBack(s.PathOf("PHONE.DBF")), expected);
}

TEST(Add, StampAndTemplateKeysFillFields) {
  Session s;
  e2e::StartWithTable(s, "PHONE.DBF", MakeDbf(kPhoneFields, {}), 1);
  e2e::Enter(s, "ADD");
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  s.Type(Ctrl('N'));  // the caller's name: "Local" in local mode
  ASSERT_TRUE(WaitForAddEntry(s, "AMOUNT"));
  Answer(s, "5");
  ASSERT_TRUE(WaitForAddEntry(s, "BORN"));
  s.Type(Ctrl('B'));  // today
  ASSERT_TRUE(WaitForAddEntry(s, "OK"));
  Answer(s, "t");
  ASSERT_TRUE(WaitForAction(s));
  s.Press(Key::kEnter);
  // The next record copies the one just shown: Ctrl-F a whole field, Ctrl-D
  // (or the right arrow) one character at a time.
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  // Ctrl-F copies the whole NAME of the record just saved.
  s.Type(Ctrl('F'));
  ASSERT_TRUE(WaitForAddEntry(s, "AMOUNT"));
  s.Type(Ctrl('D') + Ctrl('D') + Ctrl('D') + Ctrl('D'));
  s.Press(Key::kRight);
  s.Type("9");
  s.Press(Key::kEnter);
  ASSERT_TRUE(WaitForAddEntry(s, "BORN"));
  s.Type(Ctrl('F'));
  ASSERT_TRUE(WaitForAddEntry(s, "OK"));
  // Ctrl-Y leaves the logical empty, and it reads back as None.
  s.Type(Ctrl('Y'));
  ASSERT_TRUE(WaitForAction(s));
  s.Press(Key::kEnter);
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));

  // The second row is built from the first: the same name, the amount 59.0, the same date, and
  // None for the cleared logical.
  std::vector<std::string> rows = e2e::ReadBack(s.PathOf("PHONE.DBF"));
  ASSERT_EQ(rows.size(), 2u);
  // The date is today's, so only its start is checked.
  EXPECT_TRUE(rows[0].starts_with("'Local' | 5.0 | datetime.date(20")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with(" | True")) << rows[0];
  // "    5.00" copied up to "    5" and a 9 typed: 59.
  EXPECT_EQ(rows[1], rows[0].substr(0, rows[0].find(" | ")) + " | 59.0" +
                         rows[0].substr(rows[0].find(" | datetime"), rows[0].rfind(" | ") - rows[0].find(" | datetime")) +
                         " | None");
}

TEST(Add, ACopiedDateFollowsTheRuleOfEveryTypedDate) {
  Session s;
  e2e::StartWithTable(s, "PHONE.DBF", MakeDbf(kPhoneFields, {kAnn}), 1);
  e2e::RunCommand(s, "GOTO 1");  // the record ADD offers again
  e2e::Enter(s, "ADD");
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  Answer(s, "Bob");
  ASSERT_TRUE(WaitForAddEntry(s, "AMOUNT"));
  Answer(s, "2");
  ASSERT_TRUE(WaitForAddEntry(s, "BORN"));
  s.Type(Ctrl('F'));  // 07/04/61 as shown
  ASSERT_TRUE(WaitForAddEntry(s, "OK"));
  Answer(s, "F");
  ASSERT_TRUE(WaitForAction(s));
  s.Press(Key::kEnter);
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));

  std::vector<std::string> rows = e2e::ReadBack(s.PathOf("PHONE.DBF"));
  ASSERT_EQ(rows.size(), 2u);
  // The copied 61 is stored as 1961, the same century a typed 07/04/61 gets, and Bob follows Ann.
  EXPECT_EQ(rows[1], "'Bob' | 2.0 | datetime.date(1961, 7, 4) | False");
}

TEST(Edit, ChangesOnlyWhatTheCallerTyped) {
  Session s;
  // Bob's record has "   -2.00" as the amount and 20011204 as the date; it must read back
  // unchanged after record 1 is edited.
  const std::string bob = " Bob Stone              -2.0020011204F";
  e2e::StartWithTable(s, "PHONE.DBF", MakeDbf(kPhoneFields, {kAnn, bob}), 1);
  e2e::Enter(s, "EDIT 1");
  ASSERT_TRUE(s.WaitForText("Editing record:  1"));
  ASSERT_TRUE(WaitForEditEntry(s, "NAME"));
  EXPECT_TRUE(s.Console().Contains("NAME       :Ann Lee             :"));
  s.Press(Key::kEnter);                  // unchanged
  ASSERT_TRUE(WaitForEditEntry(s, "AMOUNT"));
  s.Type(Ctrl('Y'));                     // cleared
  ASSERT_TRUE(WaitForEditEntry(s, "BORN"));
  s.Press(Key::kEnter);                  // unchanged: keeps its century
  ASSERT_TRUE(WaitForEditEntry(s, "OK"));
  s.Type(Ctrl('Y'));                     // one character: unchanged
  // EDIT asks no Action question: the answer to the last field writes the record and returns to
  // the dot prompt.
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  EXPECT_TRUE(s.Console().Contains("Record:  1 of 2")) << s.Describe();
  const std::vector<std::string> expected = {
      "'Ann Lee' | None | datetime.date(1961, 7, 4) | True",  // cleared: no value
      "'Bob Stone' | -2.0 | datetime.date(2001, 12, 4) | False",
  };
  // Only the AMOUNT of record 1 changes, to None after Ctrl-Y; record 2 is untouched.
  EXPECT_EQ(e2e::ReadBack(s.PathOf("PHONE.DBF")), expected);
}

TEST(Edit, NumberOutsideTheTableEditsNothing) {
  Session s;
  const std::string before = MakeDbf(kPhoneFields, {kAnn});
  e2e::StartWithTable(s, "PHONE.DBF", before, 1);
  // Record 7 is past the table's one record, so no form opens and the file keeps every byte,
  // header included.
  std::vector<std::string> rows = e2e::RunCommand(s, "EDIT 7");
  EXPECT_FALSE(s.Console().Contains("Editing record"));
  EXPECT_TRUE(s.Console().Contains("Record:  0 of 1")) << s.Describe();
  EXPECT_EQ(s.ReadFile("PHONE.DBF"), before);
}

TEST(Edit, LongFieldsTakeSixtySevenCharacters) {
  Session s;
  const std::string wide(80, 'w');
  e2e::StartWithTable(s, "WIDE.DBF", MakeDbf({{"TEXT", 'C', 80}, {"MORE", 'C', 80}}, {" " + wide + wide}), 1);
  e2e::Enter(s, "EDIT 1");
  ASSERT_TRUE(WaitForEditEntry(s, "TEXT"));
  Answer(s, std::string(70, 'x'));  // the editor stops at 67
  ASSERT_TRUE(WaitForEditEntry(s, "MORE"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  // 67 x's read back, the field's other 13 characters are stored as blanks, and MORE keeps its 80
  // w's.
  const std::vector<std::string> expected = {"'" + std::string(67, 'x') + "' | '" + wide + "'"};
  EXPECT_EQ(e2e::ReadBack(s.PathOf("WIDE.DBF")), expected);
  // The raw bytes show the padding: 67 x, 13 blanks, then the second field as it was.
  EXPECT_NE(s.ReadFile("WIDE.DBF").find(std::string(67, 'x') + std::string(13, ' ') + wide), std::string::npos);
}

TEST(Entry, AKilledProgramLeavesTheTableAsItWas) {
  Session s;
  const std::string before = MakeDbf(kPhoneFields, {kAnn});
  e2e::StartWithTable(s, "PHONE.DBF", before, 1);
  e2e::Enter(s, "ADD");
  ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
  Answer(s, "Half Done");
  ASSERT_TRUE(WaitForAddEntry(s, "AMOUNT"));
  s.Type("12");
  // Killed part-way through an ADD record, the program must leave the file identical to its bytes
  // from before, header and all.
  s.Signal(SIGKILL);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.ReadFile("PHONE.DBF"), before);
}

}  // namespace

namespace {

// LOCK_EDIT is the owner field; NOTE is the only field a caller is asked for.
const std::vector<FieldSpec> kOwnedFields = {{"LOCK_EDIT", 'C', 20}, {"NOTE", 'C', 10}};

TEST(LockEdit, RecordsBelongToTheCallerWhoAddedThem) {
  Session s;
  // The one record belongs to JOHN SMITH, not to the local user, so EDIT 1 is refused with that
  // single line.
  e2e::StartWithTable(s, "OWNED.DBF", MakeDbf(kOwnedFields, {" JOHN SMITH          first     "}), 1);

  std::vector<std::string> rows = e2e::RunCommand(s, "EDIT 1");
  EXPECT_EQ(rows, std::vector<std::string>{"This record is locked for JOHN SMITH only!"});

  // ADD fills the owner without asking and ends after one record.
  e2e::Enter(s, "ADD");
  ASSERT_TRUE(WaitForAddEntry(s, "NOTE"));
  // The owner field gets no entry row of its own.
  EXPECT_FALSE(s.Console().Contains("LOCK_EDIT  "));
  Answer(s, "mine");
  ASSERT_TRUE(WaitForAction(s));
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  // No third record is offered: ADD stops after saving one.
  EXPECT_FALSE(s.Console().Contains("Adding record:  3"));

  // The owner edits their own record; the owner field stays locked.
  e2e::Enter(s, "EDIT 2");
  // "Field Locked..." is shown for LOCK_EDIT before NOTE is asked.
  ASSERT_TRUE(s.WaitForText("Field Locked..."));
  ASSERT_TRUE(WaitForEditEntry(s, "NOTE"));
  Answer(s, "changed");
  ASSERT_TRUE(e2e::WaitForPrompt(s));

  // At level 4 every record and its owner field can be edited.
  s.Press(Key::kF9);
  s.Press(Key::kF9);
  e2e::Enter(s, "EDIT 1");
  ASSERT_TRUE(WaitForEditEntry(s, "LOCK_EDIT"));
  Answer(s, "JANE DOE");
  ASSERT_TRUE(WaitForEditEntry(s, "NOTE"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));

  // ADD stored the local name "Local" as the owner of record 2.
  const std::vector<std::string> expected = {"'JANE DOE' | 'first'", "'Local' | 'changed'"};
  EXPECT_EQ(e2e::ReadBack(s.PathOf("OWNED.DBF")), expected);
}

TEST(LockEdit, ACallerWhoseNameDoesNotFitTheOwnerFieldCannotAdd) {
  Session s;
  // "Local" is five characters: a cut "Loc" would be shared by every Locke.
  const std::string before = MakeDbf({{"LOCK_EDIT", 'C', 3}, {"NOTE", 'C', 10}}, {});
  e2e::StartWithTable(s, "OWNED.DBF", before, 1);
  std::vector<std::string> rows = e2e::RunCommand(s, "ADD");
  EXPECT_EQ(rows, std::vector<std::string>{
                      "Your name does not fit the owner field (3 characters): you cannot add records"});
  EXPECT_FALSE(s.Console().Contains("Adding Instructions"));
  EXPECT_EQ(s.ReadFile("OWNED.DBF"), before);
}

TEST(LockEdit, BlankSecondFieldEndsAdd) {
  Session s;
  const std::string before = MakeDbf(kOwnedFields, {});
  e2e::StartWithTable(s, "OWNED.DBF", before, 1);
  e2e::Enter(s, "ADD");
  ASSERT_TRUE(WaitForAddEntry(s, "NOTE"));
  // With the owner filled in, NOTE is the first field asked, so a blank there ends ADD without an
  // Action question.
  s.Press(Key::kEnter);
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  EXPECT_FALSE(s.Console().Contains("Action:"));
  EXPECT_EQ(s.ReadFile("OWNED.DBF"), before);
}

// The counter file holds the last number handed out, 4 bytes little-endian.
std::string Counter(uint32_t n) {
  // For example 99998 is 0x0001869E and becomes the bytes 9E 86 01 00.
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(n >> (8 * i));
  return bytes;
}

// AUTOINC is never asked: each saved record takes the next number, zero-padded to the field's 5
// digits. With no counter file the first is 00001; after 99998 comes 99999, and 100000, one digit
// too wide, wraps to 00001.
TEST(AutoInc, NumbersNewRecordsAndWrapsAtTheFieldWidth) {
  struct Case {
    bool counterFile;
    uint32_t last;
    std::vector<std::string> numbers;
  } cases[] = {
      {false, 0, {"00001", "00002"}},
      {true, 99998, {"99999", "00001"}},
  };
  for (const Case& c : cases) {
    Session s;
    // The counter file is named after the table with the extension DBC.
    if (c.counterFile) s.WriteFile("ITEMS.DBC", Counter(c.last));
    e2e::StartWithTable(s, "ITEMS.DBF", MakeDbf({{"NAME", 'C', 8}, {"AUTOINC", 'C', 5}}, {}), 1);
    e2e::Enter(s, "ADD");
    for (const char* name : {"first", "second"}) {
      ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
      Answer(s, name);
      ASSERT_TRUE(WaitForAction(s));
      s.Press(Key::kEnter);
    }
    ASSERT_TRUE(WaitForAddEntry(s, "NAME"));
    s.Press(Key::kEnter);
    ASSERT_TRUE(e2e::WaitForPrompt(s));
    const std::vector<std::string> expected = {"'first' | '" + c.numbers[0] + "'",
                                               "'second' | '" + c.numbers[1] + "'"};
    EXPECT_EQ(e2e::ReadBack(s.PathOf("ITEMS.DBF")), expected);
    // The counter then holds the last number given: 2 in the first case, 1 after the wrap.
    EXPECT_EQ(s.ReadFile("ITEMS.DBC"), Counter(1 + (c.numbers[1] == "00002")));
  }
}

TEST(AutoInc, EditShowsTheNumberAndKeepsIt) {
  Session s;
  e2e::StartWithTable(s, "ITEMS.DBF", MakeDbf({{"NAME", 'C', 8}, {"AUTOINC", 'C', 5}}, {" one     00007"}), 1);
  e2e::Enter(s, "EDIT 1");
  ASSERT_TRUE(WaitForEditEntry(s, "NAME"));
  Answer(s, "uno");
  ASSERT_TRUE(e2e::WaitForPrompt(s));
  // StripEscapes drops the terminal control sequences, so the old number is found right after the
  // prompt text; EDIT shows it but returns to the prompt after NAME without asking for it.
  EXPECT_NE(Session::StripEscapes(s.ConsoleBytes()).find("New line... 00007"), std::string::npos);
  EXPECT_EQ(e2e::ReadBack(s.PathOf("ITEMS.DBF")), std::vector<std::string>{"'uno' | '00007'"});
}

}  // namespace
