// The caller hangs up at every prompt a caller can meet. Each time the call
// ends at once, the End line is written, no lock file stays behind and no
// table changes beyond what was saved.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"
#include "table_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::Session;

// What the caller types, then the text that shows the next prompt is up.
// The text "." stands for the dot prompt itself.
struct Step {
  std::string typed;
  std::string shown;
};

struct HangUpCase {
  const char* where;
  bool colour;              // a colour caller meets the light bar instead of the menu prompt
  bool throughMenu;         // pass the splash screen and the menu to the dot prompt first
  std::vector<Step> steps;  // then these
};

std::string PhoneTable() {
  std::vector<e2e::DbfRecord> records;
  for (int i = 1; i <= 60; ++i)
    records.push_back({{"NAME" + std::to_string(i), "555-" + std::to_string(1000 + i), "CITY", std::to_string(i * 3)}});
  return e2e::MakeDbf({{"NAME", 'C', 20}, {"PHONE", 'C', 12}, {"CITY", 'C', 12}, {"BALANCE", 'N', 8, 2}},
                      records);
}

using e2e::Count;

std::vector<std::string> FilesWithExtension(const std::filesystem::path& dir, const std::string& ext) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string e = entry.path().extension().string();
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (e == ext) found.push_back(entry.path().filename().string());
  }
  return found;
}

// A table's bytes without the date of its last update.
std::string WithoutDate(std::string bytes) {
  if (bytes.size() >= 4) bytes.replace(1, 3, "---");
  return bytes;
}

using e2e::AtCallerPrompt;

// Types each step's keys and waits for what it shows ("." is the dot
// prompt with the cursor after it).
void TypeSteps(Session& s, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    const size_t mark = s.CallerBytes().size();
    if (!step.typed.empty()) s.TypeCaller(step.typed);
    if (step.shown == ".")
      ASSERT_TRUE(s.WaitUntil([&] { return s.CallerBytes().size() > mark && AtCallerPrompt(s); }, "the dot prompt"));
    else
      ASSERT_TRUE(s.WaitForCallerOutput(step.shown, mark));
  }
}

const std::vector<Step> kToPrompt = {{"", "Press ENTER..."}, {"\r", "CHOICE:"}, {"C\r", "."}};

TEST(HangUp, EveryPromptEndsTheCallCleanly) {
  const HangUpCase cases[] = {
      {"splash screen Press ENTER...", false, false, {{"", "Press ENTER..."}}},
      {"menu prompt", false, false, {{"", "Press ENTER..."}, {"\r", "CHOICE:"}}},
      {"light-bar menu", true, false, {{"", "Press ENTER..."}, {"\r", "Cmd"}}},
      {"dot prompt", false, true, {}},
      {"FIND text", false, true, {{"FIND\r", "FIND:"}}},
      {"FIND field", false, true, {{"FIND NAME1\r", "Search on which FIELD"}}},
      {"FIND type", false, true, {{"FIND NAME1\r", "Search on which FIELD"}, {"1\r", "Choose search type"}}},
      {"GOTO number", false, true, {{"GOTO\r", "GOTO # "}}},
      {"BROWSE find", false, true, {{"BROWSE\r", "FIND:"}}},
      {"BROWSE field", false, true, {{"BROWSE\r", "FIND:"}, {"\r", "FIELD for first column"}}},
      {"BROWSE More Y/n", false, true, {{"BROWSE\r", "FIND:"}, {"\r", "FIELD for first column"}, {"\r", "More Y/n"}}},
      {"HELP More Y/n", false, true, {{"HELP\r", "More Y/n"}}},
      {"SUM field", false, true, {{"SUM\r", "ADD UP on"}}},
      {"SORT field", false, true, {{"SORT\r", "sort on ?"}}},
      {"CREATE name", false, true, {{"CREATE\r", "New database name:"}}},
      {"CREATE field", false, true, {{"CREATE\r", "New database name:"}, {"NEWT\r", "Fieldname:"}}},
      {"CREATE type", false, true, {{"CREATE\r", "New database name:"}, {"NEWT\r", "Fieldname:"}, {"SUM\r", "C D N or L:"}}},
      {"CREATE length", false, true,
       {{"CREATE\r", "New database name:"}, {"NEWT\r", "Fieldname:"}, {"SUM\r", "C D N or L:"}, {"N\r", "Length:"}}},
      {"CREATE decimals", false, true,
       {{"CREATE\r", "New database name:"}, {"NEWT\r", "Fieldname:"}, {"SUM\rN\r", "Length:"}, {"8\r", "Decimal places:"}}},
      {"CREATE confirm", false, true,
       {{"CREATE\r", "New database name:"}, {"NEWT\r", "Fieldname:"}, {"NAME\rC\r", "Length:"}, {"10\r", "Fieldname:"},
        {"\r", "Confirm y/N"}}},
      {"CREATE overwrite", false, true, {{"CREATE\r", "New database name:"}, {"SECRET\r", "Confirm Overwrite y/N"}}},
      {"ADD entry", false, true, {{"ADD\r", "(Type C)"}}},
      {"ADD action", false, true, {{"ADD\r", "(Type C)"}, {"NEW NAME\r555\rTOWN\r7\r", "Action:"}}},
      {"EDIT entry", false, true, {{"GOTO 3\r", "."}, {"EDIT\r", "(Type C)"}}},
      {"EDIT entry after a changed field", false, true,
       {{"GOTO 3\r", "."}, {"EDIT\r", "(Type C)"}, {"CHANGED\r", "(Type C)"}}},
      {"DIR number", false, true, {{"DIR\r", "Enter #"}}},
      {"DIR password", false, true, {{"DIR\r", "Enter #"}, {"2\r", "Password:"}}},
      {"USE password", false, true, {{"USE SECRET\r", "Password:"}}},
      {"QUIT Press ENTER...", false, true, {{"QUIT\r", "Press ENTER..."}}},
  };
  const std::string phone = PhoneTable();
  const std::string secret = e2e::MakeDbf({{"NOTE", 'C', 10}}, {{{"HIDDEN"}}});
  double slowest = 0;
  for (const HangUpCase& c : cases) {
    SCOPED_TRACE(c.where);
    Session s;
    e2e::ConfigValues config;
    config.logFile = "VOQ.LOG";
    e2e::DoorValues door;
    door.port = s.CallerPort();
    door.colour = c.colour ? "1" : "0";
    e2e::WriteCallFiles(s, config, door);
    s.WriteFile("VOQDIR.DBF", e2e::DirectoryTable({{"SECRET.DBF", "Secret notes", false, {}, "OPEN", ""}}));
    s.WriteFile("PHONE.DBF", phone);
    s.WriteFile("SECRET.DBF", secret);
    s.WriteFile("AUTOEXEC.VOQ", "PHONE.DBF\r\n");
    s.Start({});

    std::vector<Step> steps = c.throughMenu ? kToPrompt : std::vector<Step>{};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    ASSERT_NO_FATAL_FAILURE(TypeSteps(s, steps));
    ASSERT_TRUE(s.WaitForQuiet(200ms));

    const auto hungUp = std::chrono::steady_clock::now();
    s.HangUpCaller();
    // Within the send time-out (about 5 s): the call ends on the hang-up,
    // not on a wait that runs out. How quickly is a figure, not a check.
    ASSERT_TRUE(s.WaitForExit(4s));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hungUp).count();
    if (seconds > slowest) slowest = seconds;

    EXPECT_EQ(s.Exit().code, 0);
    const std::string log = s.ReadFile("VOQ.LOG");
    EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
    // EDIT writes the record back as it was when the caller is gone part
    // way (the header date becomes today's); ADD saves the record whose
    // every field was answered, as the empty answer to its last question
    // would; nothing else writes.
    const bool editing = std::string(c.where).starts_with("EDIT");
    const bool added = std::string(c.where) == "ADD action";
    EXPECT_EQ(Count(log, "File write"), editing || added ? 1 : 0) << log;
    // A line lost at a password question is no wrong guess.
    EXPECT_EQ(Count(log, "Wrong password"), 0) << log;
    EXPECT_EQ(FilesWithExtension(s.Dir(), ".BSY"), std::vector<std::string>{});
    if (added) {
      const std::vector<std::string> rows = e2e::ReadBack(s.PathOf("PHONE.DBF"));
      ASSERT_EQ(rows.size(), 61u);
      EXPECT_EQ(rows.back(), "'NEW NAME' | '555' | 'TOWN' | 7.0");
    } else {
      EXPECT_EQ(WithoutDate(s.ReadFile("PHONE.DBF")), WithoutDate(phone));
    }
    EXPECT_EQ(s.ReadFile("SECRET.DBF"), secret);
    EXPECT_FALSE(s.FileExists("NEWT.DBF"));
    for (const char* ext : {".PK$", ".SO$", ".BAK"}) EXPECT_EQ(FilesWithExtension(s.Dir(), ext), std::vector<std::string>{});
    EXPECT_TRUE(s.TerminalRestored());
  }
  std::printf("figure: hang-ups: %zu prompts, slowest end of call %.2f s\n", std::size(cases), slowest);
}

// ---------------------------------------------------- signals during entry

// Under a board that runs the door on a pseudo-terminal, a caller's hang-up
// comes as SIGHUP (the pty closes) and a board or SysOp that ends the door
// sends SIGTERM or SIGQUIT. Each ends the call as a lost line does: a record
// whose every field was answered is saved, one left part-way is dropped,
// an edit left part-way keeps none of its answers; then the End line, no
// lock file, the terminal back.
TEST(HangUpSignal, EntryKeepsOnlyWhatWasAnswered) {
  struct Case {
    const char* what;
    std::vector<Step> steps;  // from the dot prompt
    std::function<void(Session&)> end;
    std::vector<std::string> rows;  // the table read back afterwards
    bool ptyStays = true;           // the terminal is still there to be checked
  };
  const auto signal = [](int number) { return [number](Session& s) { s.Signal(number); }; };
  const std::string kOld = "'NAME2' | '555-2' | 20.5";
  const std::string kNew = "'NEW NAME' | '555-9' | 7.25";
  const std::vector<Step> kToAction = {{"ADD\r", "(Type C)"}, {"NEW NAME\r555-9\r7.25\r", "Action:"}};
  const std::vector<Step> kToPhone = {{"ADD\r", "(Type C)"}, {"NEW NAME\r", "PHONE"}};
  const std::vector<Step> kEditToPhone = {{"EDIT 2\r", "New line..."}, {"CHANGED\r", "PHONE"}};
  const std::vector<Step> kEditActionToPhone = {
      {"ADD\r", "(Type C)"}, {"NEW NAME\r555-9\r7.25\r", "Action:"}, {"E\r", "New line..."}, {"CHANGED\r", "PHONE"}};
  const Case cases[] = {
      {"SIGHUP at Action:", kToAction, signal(SIGHUP), {kOld, kNew}},
      {"SIGTERM at Action:", kToAction, signal(SIGTERM), {kOld, kNew}},
      {"SIGQUIT at Action:", kToAction, signal(SIGQUIT), {kOld, kNew}},
      {"pty closed at Action:", kToAction, [](Session& s) { s.HangUpCaller(); }, {kOld, kNew}, false},
      {"SIGHUP in the middle of ADD", kToPhone, signal(SIGHUP), {kOld}},
      {"SIGTERM in the middle of ADD", kToPhone, signal(SIGTERM), {kOld}},
      {"SIGHUP in the middle of EDIT", kEditToPhone, signal(SIGHUP), {kOld}},
      {"SIGHUP in the middle of ADD's E)dit", kEditActionToPhone, signal(SIGHUP), {kOld, kNew}},
  };
  const std::string table = e2e::MakeDbf({{"NAME", 'C', 20}, {"PHONE", 'C', 12}, {"BALANCE", 'N', 8, 2}},
                                         {{{"NAME1", "555-1", "10.5"}}, {{"NAME2", "555-2", "20.5"}}});
  double slowest = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    e2e::ConfigValues config;
    config.logFile = "VOQ.LOG";
    s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
    // DOOR32.SYS as a pty board writes it: telnet, no handle (standard
    // input and output are the caller), security 50, no ANSI.
    s.WriteFile("DOOR32.SYS", "2\r\n-1\r\n38400\r\nTest BBS\r\n7\r\nJane Doe\r\njd\r\n50\r\n60\r\n0\r\n1\r\n");
    s.WriteFile("PHONE.DBF", table);
    s.WriteFile("AUTOEXEC.VOQ", "PHONE.DBF\r\n");
    s.StartOnCallerTerminal({"--stdio", "--dropfile", "DOOR32.SYS"});
    std::vector<Step> steps = kToPrompt;
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    ASSERT_NO_FATAL_FAILURE(TypeSteps(s, steps));
    ASSERT_TRUE(s.WaitForQuiet(200ms));
    ASSERT_TRUE(s.FileExists("PHONE.BSY"));

    const auto ended = std::chrono::steady_clock::now();
    c.end(s);
    ASSERT_TRUE(s.WaitForExit(3s));
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - ended).count());
    EXPECT_TRUE(s.Exit().exited) << "ended by signal " << s.Exit().signal;
    EXPECT_EQ(s.Exit().code, 0);
    const std::string log = s.ReadFile("VOQ.LOG");
    EXPECT_EQ(Count(log, "End, v2.15"), 1) << log;
    EXPECT_FALSE(s.FileExists("PHONE.BSY"));
    if (c.ptyStays) {
      EXPECT_TRUE(s.TerminalRestored());
    }
    const std::vector<std::string> rows = e2e::ReadBack(s.PathOf("PHONE.DBF"));
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.end()), c.rows);
  }
  std::printf("figure: signals during entry: slowest end of call %.2f s\n", slowest);
}

}  // namespace
