// Today's data typed by callers on the line: dates of either century,
// numbers of every width, owners' names, table passwords and the directory
// past its 250th record, automatic numbers from damaged counters. Each
// table is read back by Debian's python3-dbfread.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "call_files.h"
#include "dbf_builder.h"
#include "table_session.h"

namespace {

using e2e::Session;

// A caller on the pseudo-terminal, without colour, at the dot prompt with a
// table opened by AUTOEXEC.VOQ. Security 25 gives level 2.
struct Call {
  Session s;
  e2e::ConfigValues config;
  e2e::DoorValues door;

  explicit Call(const std::string& first = "John", const std::string& last = "Smith") {
    door.port = s.CallerPort();
    door.firstName = first;
    door.lastName = last;
    door.security = "25";
    door.colour = "0";
    config.logFile = "VOQ.LOG";
  }

  void Start(const std::string& table = "", const std::string& bytes = "") {
    e2e::WriteCallFiles(s, config, door);
    if (!table.empty()) {
      s.WriteFile(table, bytes);
      s.WriteFile("AUTOEXEC.VOQ", table + "\r\n");
    }
    s.Start({});
    ASSERT_TRUE(e2e::CallerPastMenu(s));
    ASSERT_TRUE(AtPrompt(0));
  }

  // The dot prompt, after `mark` in what the caller received.
  ::testing::AssertionResult AtPrompt(size_t mark) {
    return s.WaitUntil(
        [&] {
          const e2e::Screen& c = s.Caller();
          return s.CallerBytes().size() > mark && c.Row(c.CursorRow()) == "." && c.CursorColumn() == 2;
        },
        "the caller's dot prompt");
  }

  // Types a line and returns what was sent back up to the next prompt.
  std::string Command(const std::string& line) {
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller(line + "\r");
    EXPECT_TRUE(s.WaitUntil(
        [&] {
          const e2e::Screen& c = s.Caller();
          return s.CallerBytes().find('\n', mark) != std::string::npos && c.Row(c.CursorRow()) == "." &&
                 c.CursorColumn() == 2;
        },
        "the prompt after \"" + line + "\""));
    return s.CallerBytes().substr(mark);
  }

  // An empty answer at DIR's "Enter # ", which erases itself: back at the prompt.
  void EndChoice() {
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller("\r");
    ASSERT_TRUE(AtPrompt(mark));
  }

  // Answers field `name` of ADD with `typed`, which is refused with `message`.
  void Refused(const std::string& name, const std::string& typed, const std::string& message) {
    ASSERT_TRUE(AtEntry(name));
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller(typed + "\r");
    ASSERT_TRUE(s.WaitForCallerOutput(message, mark));
  }

  // Types a line and waits for `shown` among what comes back.
  ::testing::AssertionResult Answer(const std::string& line, const std::string& shown) {
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller(line + "\r");
    return s.WaitForCallerOutput(shown, mark);
  }

  // ADD's entry of field `name`: its row begins with the name and the
  // cursor waits in column 12.
  ::testing::AssertionResult AtEntry(const std::string& name) {
    return s.WaitUntil(
        [&] {
          const e2e::Screen& c = s.Caller();
          return c.CursorColumn() == 12 && c.Row(c.CursorRow()).starts_with(name);
        },
        "the ADD entry of " + name);
  }

  // Answers field `name` of ADD with `typed`.
  void Field(const std::string& name, const std::string& typed) {
    ASSERT_TRUE(AtEntry(name));
    s.TypeCaller(typed + "\r");
    // The entry is taken once the cursor has left its row.
    ASSERT_TRUE(s.WaitUntil([&] { return !s.Caller().Row(s.Caller().CursorRow()).starts_with(name); },
                            "the entry of " + name + " taken"));
  }

  std::string Log() const { return s.FileExists("VOQ.LOG") ? s.ReadFile("VOQ.LOG") : std::string(); }
};

int ThisYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// dbfread's repr of a date.
std::string PyDate(int year, int month, int day) {
  return "datetime.date(" + std::to_string(year) + ", " + std::to_string(month) + ", " + std::to_string(day) + ")";
}

// The records as stored, field by field, through dbfread with the numbers
// left as their stored text (a float would hide digits): one text per
// record, the fields' reprs joined by " | ".
std::vector<std::string> ReadBackStored(const std::filesystem::path& table) {
  const std::string script =
      "import sys\n"
      "from dbfread import DBF, FieldParser\n"
      "class Stored(FieldParser):\n"
      "    def parseN(self, field, data):\n"
      "        return data.decode('ascii')\n"
      "for r in DBF(sys.argv[1], parserclass=Stored):\n"
      "    print(' | '.join(repr(v) for v in r.values()))\n";
  const std::filesystem::path scriptPath = table.parent_path() / "stored.py";
  {
    std::FILE* f = std::fopen(scriptPath.c_str(), "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  std::vector<std::string> lines;
  const std::string command = "/usr/bin/python3 " + scriptPath.string() + " " + table.string() + " 2>&1";
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      std::string line = buffer;
      if (!line.empty() && line.back() == '\n') line.pop_back();
      lines.push_back(line);
    }
    pclose(pipe);
  }
  return lines;
}

// ---------------------------------------------------------------- dates

struct DateCase {
  std::string typed;
  int year, month, day;  // as it must be stored
};

// Dates around both centuries and the edges of the two-digit window (79
// years back to 20 ahead of this year), typed into ADD on a table whose
// first field is the date, then found and counted.
TEST(TypedDates, EitherCenturyAsTypedAndTheWindowForTwoDigits) {
  const int y = ThisYear();
  const std::vector<DateCase> cases = {
      {"07/04/61", 1961, 7, 4},    {"07/04/1961", 1961, 7, 4},     {"07/04/2061", 2061, 7, 4},
      {"12/31/99", 1999, 12, 31},  {"01/01/00", 2000, 1, 1},       {"02/29/2000", 2000, 2, 29},
      {"03/15/30", 2030, 3, 15},   {"12/31/1899", 1899, 12, 31},
      {"06/01/" + TwoDigits(y + 20), y + 20, 6, 1},  // the latest two-digit year
      {"06/01/" + TwoDigits(y + 21), y - 79, 6, 1},  // the earliest
  };
  Call call;
  call.Start("BIRTHS.DBF", e2e::MakeDbf({{"BORN", 'D', 8}, {"NOTE", 'C', 4}}, {}));
  call.s.TypeCaller("ADD\r");
  for (size_t i = 0; i < cases.size(); ++i) {
    const DateCase& c = cases[i];
    SCOPED_TRACE(c.typed);
    if (i == 0) {
      // A year that is no day of the calendar is asked again, never changed.
      call.Refused("BORN", "02/29/1900", "Invalid date: enter MM/DD/YY or MM/DD/YYYY");
    }
    call.Field("BORN", c.typed);
    const size_t shown = call.s.CallerBytes().size();
    call.Field("NOTE", std::to_string(i + 1));
    // The confirmation shows MM/DD/YY.
    ASSERT_TRUE(call.s.WaitForCallerOutput("Action: A)bort", shown));
    const std::string display = TwoDigits(c.month) + "/" + TwoDigits(c.day) + "/" + TwoDigits(c.year);
    EXPECT_NE(call.s.CallerBytes().find("BORN       :" + display + ":", shown), std::string::npos);
    call.s.TypeCaller("\r");
  }
  // An empty answer to the first field ends ADD, whatever its type.
  ASSERT_TRUE(call.AtEntry("BORN"));
  call.s.TypeCaller("\r");
  ASSERT_TRUE(call.AtPrompt(call.s.CallerBytes().size() - 1));

  std::vector<std::string> expected;
  for (size_t i = 0; i < cases.size(); ++i)
    expected.push_back(PyDate(cases[i].year, cases[i].month, cases[i].day) + " | '" + std::to_string(i + 1) + "'");
  EXPECT_EQ(e2e::ReadBack(call.s.PathOf("BIRTHS.DBF")), expected);

  // COUNT and FIND compare the whole stored date, century and all.
  struct Search {
    std::string text;
    int type;
    int count;
  } searches[] = {
      {"07/04/61", 2, 2},    // 1961 typed both ways, not 2061
      {"07/04/2061", 2, 1},
      {"07/04/1961", 7, static_cast<int>(cases.size()) - 2},
      {"12/31/99", 2, 1},
      {"01/01/00", 5, 6},      // 1961 twice, 1999, 2000, 1899 and the window's earliest
      {"07/04", 1, 3},         // a part of a date: compared as shown
  };
  for (const Search& q : searches) {
    SCOPED_TRACE(q.text);
    ASSERT_TRUE(call.Answer("COUNT " + q.text, "Count occurrences on which FIELD ?"));
    ASSERT_TRUE(call.Answer("1", "Choose search type"));
    const std::string found = call.Command(std::to_string(q.type));
    EXPECT_NE(Session::StripEscapes(found).find("Found:  " + std::to_string(q.count)), std::string::npos) << found;
  }
  ASSERT_TRUE(call.Answer("FIND 01/01/00", "Search on which FIELD"));
  ASSERT_TRUE(call.Answer("1", "Choose search type"));
  const std::string shown = call.Command("2");
  EXPECT_NE(shown.find("Record:  5 of"), std::string::npos) << shown;
}

// EDIT takes a typed date by the same rule; the field's own text, kept or
// typed again, leaves the stored date as it was.
TEST(TypedDates, EditKeepsTheStoredDateUnlessAnotherIsTyped) {
  Call call;
  call.Start("BIRTHS.DBF", e2e::MakeDbf({{"BORN", 'D', 8}, {"NOTE", 'C', 4}}, {{{"19300704", "old"}}}));
  struct Step {
    std::string typed;  // empty: ENTER
    std::string stored;
  } steps[] = {
      {"", PyDate(1930, 7, 4)},
      {"07/04/30", PyDate(1930, 7, 4)},  // the text the field shows
      {"07/05/30", PyDate(2030, 7, 5)},
      {"07/05/1930", PyDate(1930, 7, 5)},  // shows as before, 07/05/30, stored as typed
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.typed);
    ASSERT_TRUE(call.Answer("EDIT 1", "New line..."));
    const size_t mark = call.s.CallerBytes().size();
    call.s.TypeCaller(step.typed + "\r");
    ASSERT_TRUE(call.s.WaitForCallerOutput("New line...", mark));
    call.Command("");
    EXPECT_EQ(e2e::ReadBack(call.s.PathOf("BIRTHS.DBF")), std::vector<std::string>{step.stored + " | 'old'"});
  }
}

// ---------------------------------------------------------------- numbers

// Numbers of 1 to 19 characters keep every digit; what the confirmation
// shows is what is stored; an empty answer stores a blank field.
TEST(TypedNumbers, EveryDigitThatFitsIsKept) {
  const std::string digits = "1234567890123456789";
  const std::string fraction = "12345678901234.5678";
  struct Small {
    std::string typed, stored;
  };
  const Small smalls[] = {{"12.7", "  12."}, {"", "     "}, {"99999", "99999"}, {"-1234", "-1234"}, {"0.7", "   0."}};
  const Small tinies[] = {{"7", "7"}, {"", " "}, {"0", "0"}};

  Call call;
  call.Start("AMOUNTS.DBF",
             e2e::MakeDbf({{"BIG", 'N', 19}, {"FRAC", 'N', 19, 4}, {"SMALL", 'N', 5}, {"TINY", 'N', 1}}, {}));
  call.s.TypeCaller("ADD\r");
  std::vector<std::string> expected;
  __int128 bigTotal = 0, fracTotal = 0;  // the oracle, in units and ten-thousandths
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE(n);
    // n characters: digits, every second one with a minus sign.
    const std::string big = n % 2 ? digits.substr(0, n) : "-" + digits.substr(0, n - 1);
    const std::string frac = fraction.substr(19 - n);  // 8, 78, ... .5678, 4.5678, ...
    const Small& small = smalls[n % 5];
    const Small& tiny = tinies[n % 3];
    const std::string bigStored = std::string(19 - big.size(), ' ') + big;
    std::string fracStored = frac.find('.') == std::string::npos ? frac + ".0000" : frac;
    while (fracStored[0] == '0' && fracStored[1] != '.') fracStored.erase(0, 1);  // 01234.5678
    fracStored = std::string(19 - fracStored.size(), ' ') + fracStored;

    call.Field("BIG", big);
    if (n == 1) {
      // Text that is no number, and a number too wide, are asked again.
      call.Refused("FRAC", "12abc", "Invalid number: enter digits, a sign and a point");
      call.Refused("FRAC", "123456789012345.6", "Number too wide for this field: at most 19 characters");
    }
    call.Field("FRAC", frac);
    call.Field("SMALL", small.typed);
    const size_t shown = call.s.CallerBytes().size();
    call.Field("TINY", tiny.typed);
    ASSERT_TRUE(call.s.WaitForCallerOutput("Action: A)bort", shown));
    for (const auto& [name, stored] : {std::pair<std::string, std::string>{"BIG        :", bigStored},
                                       {"FRAC       :", fracStored},
                                       {"SMALL      :", small.stored},
                                       {"TINY       :", tiny.stored}})
      EXPECT_NE(call.s.CallerBytes().find(name + stored + ":", shown), std::string::npos) << name << stored;
    call.s.TypeCaller("\r");

    expected.push_back("'" + bigStored + "' | '" + fracStored + "' | '" + small.stored + "' | '" + tiny.stored + "'");
    __int128 value = 0;
    for (char c : big)
      if (c != '-') value = value * 10 + (c - '0');
    bigTotal += big[0] == '-' ? -value : value;
    __int128 units = 0;
    for (char c : fracStored)
      if (c >= '0' && c <= '9') units = units * 10 + (c - '0');
    fracTotal += units;
  }
  ASSERT_TRUE(call.AtEntry("BIG"));
  call.s.TypeCaller("\r");  // an empty first answer ends ADD, a number field too
  ASSERT_TRUE(call.AtPrompt(call.s.CallerBytes().size() - 1));
  EXPECT_EQ(ReadBackStored(call.s.PathOf("AMOUNTS.DBF")), expected);
  // dbfread reads every field, the blank ones as no value.
  const std::vector<std::string> values = e2e::ReadBack(call.s.PathOf("AMOUNTS.DBF"));
  ASSERT_EQ(values.size(), 19u);
  EXPECT_TRUE(values[0].ends_with(" | None | None")) << values[0];
  EXPECT_TRUE(values[4].ends_with(" | 12.0 | 0")) << values[4];

  auto text = [](__int128 v, int places) {
    const bool negative = v < 0;
    if (negative) v = -v;
    std::string d;
    do {
      d.insert(d.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
      v /= 10;
    } while (v > 0);
    if (places > 0) {
      while (d.size() <= static_cast<size_t>(places)) d.insert(d.begin(), '0');
      d.insert(d.end() - places, '.');
      while (d.back() == '0') d.pop_back();
      if (d.back() == '.') d.pop_back();
      if (d[0] == '0' && d.size() > 1) d.erase(0, 1);
    }
    return (negative ? "-" : " ") + d;
  };
  EXPECT_NE(call.Command("SUM 1").find("Total = " + text(bigTotal, 0)), std::string::npos) << text(bigTotal, 0);
  EXPECT_NE(call.Command("SUM 2").find("Total = " + text(fracTotal, 4)), std::string::npos) << text(fracTotal, 4);
}

// Records of 19-digit values a double cannot tell apart: the total is exact.
TEST(TypedNumbers, SumOfNineteenDigitValuesIsExact) {
  std::vector<e2e::DbfRecord> records;
  for (const char* v : {"1234567890123456789", "1234567890123456789", "-9", "1"})
    records.push_back({{v, v}});
  Call call;
  call.Start("BIG.DBF", e2e::MakeDbf({{"WHOLE", 'N', 19}, {"CENTS", 'N', 19}}, records));
  EXPECT_NE(call.Command("SUM 1").find("Total =  2469135780246913570"), std::string::npos);
}

// ---------------------------------------------------------------- owners

// The owner field is 10 wide. Names shorter than it, as wide, and longer.
TEST(Owners, TheWholeNameOwnsARecord) {
  const std::string table = e2e::MakeDbf({{"LOCK_EDIT", 'C', 10}, {"NOTE", 'C', 10}},
                                         {{{"JOHN SMITH", "johns"}}, {{"JO SMITH", "jos"}}});
  struct Case {
    std::string first, last;
    bool editsJohns, editsJos, adds;
  } cases[] = {
      {"JO", "SMITH", false, true, true},         // shorter
      {"JOHN", "SMITH", true, false, true},       // exactly as wide
      {"JOHN", "SMITH2", false, false, false},    // longer: cut it would read JOHN SMITH
      {"JOHN", "SMITHERS", false, false, false},  // longer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " " + c.last);
    Call call(c.first, c.last);
    call.Start("OWNED.DBF", table);
    for (const auto& [record, edits, owner] : {std::tuple<int, bool, std::string>{1, c.editsJohns, "JOHN SMITH"},
                                               {2, c.editsJos, "JO SMITH"}}) {
      if (edits) {
        ASSERT_TRUE(call.Answer("EDIT " + std::to_string(record), "Field Locked..."));
        ASSERT_TRUE(call.s.WaitForCallerText("New line..."));
        call.Command("");
      } else {
        const std::string shown = call.Command("EDIT " + std::to_string(record));
        EXPECT_NE(shown.find("This record is locked for " + owner + " only!"), std::string::npos) << shown;
      }
    }
    if (c.adds) {
      call.s.TypeCaller("ADD\r");
      call.Field("NOTE", "mine");
      ASSERT_TRUE(call.s.WaitForCallerText("Action: A)bort"));
      call.Command("");
    } else {
      const std::string shown = call.Command("ADD");
      EXPECT_NE(shown.find("Your name does not fit the owner field (10 characters): you cannot add records"),
                std::string::npos)
          << shown;
    }
    std::vector<std::string> expected = {"'JOHN SMITH' | 'johns'", "'JO SMITH' | 'jos'"};
    if (c.adds) expected.push_back("'" + c.first + " " + c.last + "' | 'mine'");
    EXPECT_EQ(e2e::ReadBack(call.s.PathOf("OWNED.DBF")), expected);
  }
}

// ------------------------------------------------- directory and passwords

// The guarded tables' records stand past the 250th of VOQDIR.DBF.
TEST(Guards, EveryDirectoryRecordGuardsAndPasswordsHoldThreeTries) {
  Call call;
  std::vector<e2e::DirectoryEntry> entries;
  for (int i = 1; i <= 254; ++i) entries.push_back({"T" + std::to_string(i) + ".DBF", "Filler", false, {}, "", ""});
  entries.push_back({"GUARD.DBF", "Guarded", false, {}, "Open Sesame", ""});
  entries.push_back({"SENIOR.DBF", "Seniors", false, {}, "", "3"});
  entries.push_back({"OTHER.DBF", "Other", false, {}, "Other", ""});
  call.s.WriteFile("VOQDIR.DBF", e2e::DirectoryTable(entries));
  for (const char* name : {"GUARD.DBF", "SENIOR.DBF", "OTHER.DBF"})
    call.s.WriteFile(name, e2e::MakeDbf({{"NOTE", 'C', 10}}, {{{"inside"}}}));
  call.Start();

  // DIR lists GUARD 1, OTHER 2, SENIOR 3.
  ASSERT_TRUE(call.Answer("DIR", "Enter #"));
  EXPECT_TRUE(call.s.Caller().Contains("GUARD.DBF")) << call.s.Describe();
  EXPECT_TRUE(call.s.WaitForCallerText("PRIVATE RECORD"));
  ASSERT_TRUE(call.Answer("3", "Level 3 required!"));
  ASSERT_TRUE(call.AtPrompt(call.s.CallerBytes().size() - 1));
  EXPECT_FALSE(call.s.FileExists("SENIOR.BSY"));
  const std::string refused = call.Command("USE SENIOR");
  EXPECT_NE(refused.find("Level 3 required!"), std::string::npos);

  // Three wrong answers, at DIR and at USE alike; then no more questions.
  ASSERT_TRUE(call.Answer("DIR", "Enter #"));
  ASSERT_TRUE(call.Answer("1", "Password:"));
  ASSERT_TRUE(call.Answer("WRONGPW1", "Enter #"));
  ASSERT_TRUE(call.Answer("1", "Password:"));
  ASSERT_TRUE(call.Answer("WRONGPW2", "Enter #"));
  call.EndChoice();
  ASSERT_TRUE(call.Answer("USE GUARD", "Password:"));
  EXPECT_NE(call.Command("WRONGPW3").find("Access denied"), std::string::npos);
  for (const char* line : {"USE GUARD", "USE guard.dbf"}) {
    const std::string shown = call.Command(line);
    EXPECT_EQ(shown.find("Password:"), std::string::npos) << line;
    EXPECT_NE(shown.find("Too many wrong passwords: GUARD.DBF asks no more in this call"), std::string::npos)
        << shown;
  }
  ASSERT_TRUE(call.Answer("DIR", "Enter #"));
  const size_t chosen = call.s.CallerBytes().size();
  call.s.TypeCaller("1\r");
  ASSERT_TRUE(call.s.WaitForCallerOutput("Too many wrong passwords: GUARD.DBF asks no more in this call", chosen));
  const size_t refusal = call.s.CallerBytes().find("Too many wrong passwords", chosen);
  ASSERT_TRUE(call.s.WaitForCallerOutput("Enter #", refusal));
  call.EndChoice();
  EXPECT_FALSE(call.s.FileExists("GUARD.BSY"));

  // Another table still asks.
  ASSERT_TRUE(call.Answer("USE OTHER", "Password:"));
  EXPECT_NE(call.Command("other").find("Access granted"), std::string::npos);
  EXPECT_TRUE(call.s.FileExists("OTHER.BSY"));

  const std::string log = call.Log();
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(e2e::Count(log, "Wrong password for GUARD.DBF by John Smith (" + std::to_string(n) + " of 3)"), 1)
        << log;
  EXPECT_EQ(e2e::Count(log, "Wrong password"), 3) << log;
  EXPECT_EQ(e2e::Count(log, "WRONGPW"), 0) << log;
}

// ---------------------------------------------------------------- counters

std::string Counter(int32_t n) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(static_cast<uint32_t>(n) >> (8 * i));
  return bytes;
}

TEST(Counters, AnUnusableCounterStartsAgainAtOneAndIsWrittenBack) {
  struct Case {
    std::string what;
    bool exists;
    std::string counter;
  } cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"short", true, std::string("\x07\x00", 2)},
      {"minus one", true, Counter(-1)},
      {"most negative", true, Counter(INT32_MIN)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call call;
    if (c.exists) call.s.WriteFile("ITEMS.DBC", c.counter);
    call.Start("ITEMS.DBF", e2e::MakeDbf({{"NAME", 'C', 8}, {"AUTOINC", 'C', 5}}, {}));
    call.s.TypeCaller("ADD\r");
    for (const char* name : {"first", "second"}) {
      call.Field("NAME", name);
      ASSERT_TRUE(call.s.WaitForCallerText("Action: A)bort"));
      call.s.TypeCaller("\r");
    }
    ASSERT_TRUE(call.AtEntry("NAME"));
    call.Command("");
    const std::vector<std::string> expected = {"'first' | '00001'", "'second' | '00002'"};
    EXPECT_EQ(e2e::ReadBack(call.s.PathOf("ITEMS.DBF")), expected);
    EXPECT_EQ(call.s.ReadFile("ITEMS.DBC"), Counter(2));
  }
}

}  // namespace
