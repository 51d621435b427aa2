// ADD and EDIT by callers on the line: records owned by the caller who
// added them, and a lost line in the middle of ADD.
#include <string>
#include <vector>

#include "call_files.h"
#include "dbf_builder.h"
#include "table_session.h"

namespace {

using e2e::Session;
using testutil::FieldSpec;

// A caller on the pseudo-terminal, without colour, who reaches the dot
// prompt with a table opened by AUTOEXEC.VOQ. Security 25 gives level 2,
// 50 level 4.
struct CallerRun {
  Session s;
  e2e::ConfigValues config;
  e2e::DoorValues door;

  CallerRun(const std::string& first, const std::string& last, const std::string& security) {
    door.port = s.CallerPort();
    door.firstName = first;
    door.lastName = last;
    door.security = security;
    door.colour = "0";
  }

  void Start(const std::string& table, const std::string& bytes) {
    e2e::WriteCallFiles(s, config, door);
    s.WriteFile(table, bytes);
    s.WriteFile("AUTOEXEC.VOQ", table + "\r\n");
    s.Start({});
    ASSERT_TRUE(e2e::CallerPastMenu(s));
    ASSERT_TRUE(WaitForPrompt());
  }

  ::testing::AssertionResult WaitForPrompt() {
    return s.WaitUntil(
        [&] { return s.Caller().Row(s.Caller().CursorRow()) == "." && s.Caller().CursorColumn() == 2; },
        "the caller's dot prompt");
  }

  // The caller's entry of an ADD field: its name, the cursor in column 12.
  ::testing::AssertionResult WaitForAddEntry(const std::string& name) {
    return s.WaitUntil(
        [&] {
          const e2e::Screen& c = s.Caller();
          return c.CursorColumn() == 12 && c.Row(c.CursorRow()).starts_with(name);
        },
        "the caller's ADD entry of " + name);
  }

  void Quit() {
    s.TypeCaller("QUIT\r");
    ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
    s.TypeCaller("\r");
    ASSERT_TRUE(s.WaitForExit());
  }
};

const std::vector<FieldSpec> kOwnedFields = {{"LOCK_EDIT", 'C', 20}, {"NOTE", 'C', 10}};

TEST(CallerEntry, OnlyTheOwnerOrALevelFourCallerEditsALockedRecord) {
  std::string table;
  {
    CallerRun john("John", "Smith", "25");
    john.Start("OWNED.DBF", testutil::MakeDbf(kOwnedFields, {}));
    john.s.TypeCaller("ADD\r");
    ASSERT_TRUE(john.WaitForAddEntry("NOTE"));
    john.s.TypeCaller("his\r");
    ASSERT_TRUE(john.s.WaitForCallerText("Action: A)bort  E)dit  S)ave (default=S) ?"));
    john.s.TypeCaller("\r");
    ASSERT_TRUE(john.WaitForPrompt());
    john.Quit();
    EXPECT_EQ(e2e::ReadBack(john.s.PathOf("OWNED.DBF")), std::vector<std::string>{"'John Smith' | 'his'"});
    table = john.s.ReadFile("OWNED.DBF");
  }
  struct Case {
    std::string first, last, security;
    bool refused;
  } cases[] = {
      {"Jane", "Doe", "25", true},
      {"John", "Smith", "25", false},  // ownership is the name as text
      {"Jane", "Doe", "50", false},
  };
  for (const Case& c : cases) {
    CallerRun run(c.first, c.last, c.security);
    run.Start("OWNED.DBF", table);
    run.s.TypeCaller("EDIT 1\r");
    if (c.refused) {
      ASSERT_TRUE(run.s.WaitForCallerText("This record is locked for JOHN SMITH only!"));
      ASSERT_TRUE(run.WaitForPrompt());
      EXPECT_FALSE(run.s.Caller().Contains("Editing record"));
    } else {
      ASSERT_TRUE(run.s.WaitForCallerText("Editing record:  1")) << c.first << " " << c.security;
      // The first field open to editing asks for its new line; a locked
      // owner field has been announced by then.
      ASSERT_TRUE(run.s.WaitForCallerText("New line..."));
      EXPECT_EQ(run.s.Caller().Contains("Field Locked..."), c.security != "50");
    }
  }
}

TEST(CallerEntry, ALostLineEndsAddKeepingOnlyAnsweredRecords) {
  // The first field is numbered without asking, so only the lost line can
  // end this ADD; each case drops the line at another point of the entry.
  // A record left part-way is dropped; one whose every field was answered
  // is saved, as the empty answer to the last question would save it.
  struct Case {
    std::string dropAt;
    std::vector<std::string> saved;
  } cases[] = {
      {"NOTE", {}},
      {"Action:", {"'00001' | 'typed'"}},
  };
  for (const Case& c : cases) {
    const char* dropAt = c.dropAt.c_str();
    CallerRun run("John", "Smith", "25");
    run.Start("ITEMS.DBF", testutil::MakeDbf({{"AUTOINC", 'C', 5}, {"NOTE", 'C', 10}}, {}));
    run.s.TypeCaller("ADD\r");
    ASSERT_TRUE(run.WaitForAddEntry("NOTE"));
    if (std::string(dropAt) == "Action:") {
      run.s.TypeCaller("typed\r");
      ASSERT_TRUE(run.s.WaitForCallerText("Action: A)bort  E)dit  S)ave (default=S) ?"));
    }
    run.s.HangUpCaller();
    ASSERT_TRUE(run.s.WaitForExit()) << dropAt;
    EXPECT_EQ(e2e::ReadBack(run.s.PathOf("ITEMS.DBF")), c.saved) << dropAt;
  }
}

}  // namespace
