// Callers nobody knows: random bytes into every kind of prompt, table names
// that try to leave the directory or name many files, passwords of every
// length and door information files that are broken. The program never
// crashes, never hangs and never opens a table it should not.
//
// ZEVODEZ_HARDENING_FULL=1 sends 1 MB into each prompt; the ordinary run
// sends 16 KB. The figures are printed as "figure:" lines.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"
#include "table_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::Session;

bool FullRun() {
  const char* full = std::getenv("ZEVODEZ_HARDENING_FULL");
  return full && *full == '1';
}

using e2e::Count;

// Lock files anywhere under the run directory.
std::vector<std::string> LockFiles(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".BSY" || ext == ".bsy") found.push_back(entry.path().string());
  }
  return found;
}

using e2e::AtCallerPrompt;

// A caller at level 2 (security 25) on the line, no colour, with PHONE.DBF
// open from AUTOEXEC.VOQ and SECRET.DBF behind a password and level 3.
struct Board {
  Session s;
  std::string phone;

  Board(const std::string& security = "25") {
    e2e::ConfigValues config;
    config.logFile = "VOQ.LOG";
    e2e::DoorValues door;
    door.port = s.CallerPort();
    door.colour = "0";
    door.security = security;
    std::vector<e2e::DbfRecord> records;
    for (int i = 1; i <= 12; ++i) records.push_back({{"NAME" + std::to_string(i), "555-" + std::to_string(i)}});
    phone = e2e::MakeDbf({{"NAME", 'C', 20}, {"PHONE", 'C', 12}}, records);
    e2e::WriteCallFiles(s, config, door);
    s.WriteFile("VOQDIR.DBF", e2e::DirectoryTable({{"SECRET.DBF", "Secret notes", false, {}, "Open Sesame", ""},
                                                   {"SENIOR.DBF", "Senior list", false, {}, "", "3"}}));
    s.WriteFile("PHONE.DBF", phone);
    s.WriteFile("SECRET.DBF", e2e::MakeDbf({{"NOTE", 'C', 10}}, {{{"HIDDEN"}}}));
    s.WriteFile("SENIOR.DBF", e2e::MakeDbf({{"NOTE", 'C', 10}}, {{{"SENIOR"}}}));
    std::filesystem::create_directory(s.PathOf("inner"));
    s.WriteFile("inner/INNER.DBF", e2e::MakeDbf({{"NOTE", 'C', 10}}, {{{"INNER"}}}));
    s.WriteFile("AUTOEXEC.VOQ", "PHONE.DBF\r\n");
    s.Start({});
  }

  ::testing::AssertionResult ToPrompt() { return e2e::CallerToDotPrompt(s); }

  // Types a line and returns what the program sent back up to the next dot prompt.
  std::string Command(const std::string& line) {
    const size_t mark = s.CallerBytes().size();
    s.TypeCaller(line + "\r");
    EXPECT_TRUE(s.WaitUntil(
        [&] { return AtCallerPrompt(s) && s.CallerBytes().find('\n', mark) != std::string::npos; },
        "the prompt after \"" + line.substr(0, 40) + "\""));
    return s.CallerBytes().substr(mark);
  }

  // Hangs up; the call must end in order.
  void HangUpAndCheck() {
    s.HangUpCaller();
    ASSERT_TRUE(s.WaitForExit(3s));
    EXPECT_TRUE(s.Exit().exited) << "ended by signal " << s.Exit().signal;
    EXPECT_EQ(s.Exit().code, 0);
    EXPECT_EQ(Count(s.ReadFile("VOQ.LOG"), "End, v2.15"), 1);
    EXPECT_EQ(LockFiles(s.Dir()), std::vector<std::string>{});
    EXPECT_TRUE(s.TerminalRestored());
  }
};

TEST(HostileCaller, RandomBytesIntoEveryPromptNeitherCrashNorHang) {
  struct Case {
    const char* where;
    std::string before;  // typed at the dot prompt to reach the prompt
    std::string shown;
  } cases[] = {
      {"dot prompt", "", ""},
      {"FIND text", "FIND\r", "FIND:"},
      {"FIND field", "FIND NAME\r", "FIELD"},
      {"BROWSE field", "BROWSE\r\r", "FIELD for first column"},
      {"ADD entry", "ADD\r", "(Type C)"},
      {"EDIT entry", "EDIT 2\r", "(Type C)"},
      {"USE password", "USE SECRET\r", "Password:"},
      {"DIR number", "DIR\r", "Enter #"},
  };
  const size_t bytes = FullRun() ? (1u << 20) : (16u << 10);
  std::mt19937 rng(1212);
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Board b;
    ASSERT_TRUE(b.ToPrompt());
    if (!c.before.empty()) {
      const size_t mark = b.s.CallerBytes().size();
      b.s.TypeCaller(c.before);
      ASSERT_TRUE(b.s.WaitForCallerOutput(c.shown, mark));
    }
    // Random bytes weighted toward what a line noise or a hostile
    // terminal sends: NUL, ESC, 0xFF, DEL, control keys and long lines.
    static const char kSpecial[] = {'\0', '\x1b', '\xff', '\x7f', '\x08', '\x03', '\x13', '\x11', '\x04',
                                    '\x06', '\x0e', '\x02', '\x19', '\r',   '\n',   '~',    '^',    '['};
    std::string chunk;
    for (size_t done = 0; done < bytes; done += chunk.size()) {
      chunk.clear();
      while (chunk.size() < 4096) {
        const unsigned pick = rng() % 16;
        if (pick < 6) chunk += kSpecial[rng() % sizeof kSpecial];
        else if (pick < 7) chunk += std::string(200 + rng() % 300, static_cast<char>('A' + rng() % 26));
        else chunk += static_cast<char>(rng());
      }
      ASSERT_TRUE(b.s.Running()) << "ended after " << done << " bytes";
      try {
        b.s.TypeCaller(chunk);
      } catch (const std::exception& e) {
        FAIL() << e.what() << " after " << done << " bytes\n" << b.s.Describe();
      }
      b.s.Pump();
    }
    sent += bytes;
    // Once the noise stops, the caller is still served: an ESC and an Enter
    // end any question, and the program answers within its time.
    b.s.TypeCaller("\x11\x1b\r\r\r");
    ASSERT_TRUE(b.s.WaitForQuiet(300ms, 10s));
    // (A QUIT typed by chance ends the call; nothing else may.)
    ASSERT_TRUE(b.s.Running() || (b.s.Exit().exited && b.s.Exit().code == 0))
        << "ended by signal " << b.s.Exit().signal << " or with status " << b.s.Exit().code;
    if (b.s.Running()) b.HangUpAndCheck();
    const std::vector<std::string> rows = e2e::ReadBack(b.s.PathOf("PHONE.DBF"));
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows[0].rfind("ERROR", 0), 0u) << rows[0];
  }
  std::printf("figure: hostile callers: %zu prompts, %zu random bytes in all, no crash, no hang\n",
              std::size(cases), sent);
}

TEST(HostileCaller, TypedTableNamesNeverLeaveTheDirectoryOrNameManyFiles) {
  Board b;
  ASSERT_TRUE(b.ToPrompt());
  const std::string dir = b.s.Dir().string();
  const std::string leaf = b.s.Dir().filename().string();
  const std::string names[] = {
      "inner/INNER.DBF", "INNER/INNER", "../" + leaf + "/PHONE.DBF", dir + "/PHONE.DBF", "..", "../..",
      "*.DBF", "PH?NE.DBF", "*", "?????.DBF", "PHONE .DBF", " PHONE", "PHONE.DBF ", std::string(200, 'A'),
      std::string(200, '/'), "..\\PHONE.DBF", "C:PHONE.DBF", "REVIVA.DBF", "VOQDIR.DBF", "SENIOR",
  };
  int typed = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string answer = b.Command("USE " + name);
    EXPECT_EQ(answer.find("Access granted"), std::string::npos);
    EXPECT_EQ(answer.find("Error"), std::string::npos);
    for (const std::string& lock : LockFiles(b.s.Dir())) EXPECT_EQ(lock, b.s.PathOf("PHONE.BSY").string());
    ++typed;
    // Whatever was refused, the last good table is reopened for the next name.
    b.Command("USE PHONE");
  }
  EXPECT_EQ(e2e::ReadBack(b.s.PathOf("inner/INNER.DBF")).size(), 1u);
  b.HangUpAndCheck();
  std::printf("figure: hostile table names: %d typed, none opened a table outside the directory or above the level\n",
              typed);
}

TEST(HostileCaller, NewTableNamesNeverLeaveTheDirectoryOrHoldPatterns) {
  Board b("50");  // CREATE takes the highest level
  ASSERT_TRUE(b.ToPrompt());
  int asked = 0;
  for (const std::string& name : {std::string("../OUT"), std::string("inner/NEW"), std::string("*"),
                                  std::string("A?B"), std::string(200, 'N'), std::string("reviva")}) {
    SCOPED_TRACE("CREATE " + name);
    const size_t mark = b.s.CallerBytes().size();
    b.s.TypeCaller("CREATE\r");
    ASSERT_TRUE(b.s.WaitForCallerOutput("New database name:", mark));
    // A refused name ends CREATE; one that passes goes on to the fields,
    // which an empty field name ends.
    const size_t typed = b.s.CallerBytes().size();
    b.s.TypeCaller(name + "\r");
    ASSERT_TRUE(b.s.WaitUntil(
        [&] {
          return b.s.CallerBytes().find("Fieldname:", typed) != std::string::npos ||
                 (AtCallerPrompt(b.s) && b.s.CallerBytes().find('\n', typed) != std::string::npos);
        },
        "the answer to the name"));
    const bool asksFields = b.s.CallerBytes().find("Fieldname:", typed) != std::string::npos;
    EXPECT_FALSE(asksFields && name == "reviva");  // the configuration is not a caller's to replace
    if (asksFields) b.Command("");
    ++asked;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(b.s.Dir())) {
    const std::string file = entry.path().filename().string();
    EXPECT_EQ(file.find_first_of("*?"), std::string::npos) << entry.path();
  }
  EXPECT_FALSE(std::filesystem::exists(b.s.Dir().parent_path() / "OUT.DBF"));
  EXPECT_FALSE(std::filesystem::exists(b.s.PathOf("inner/NEW.DBF")));
  b.HangUpAndCheck();
  std::printf("figure: hostile new table names: %d, none made outside the directory or with a pattern\n", asked);
}

// A call has three tries per table, so the wrong answers are spread over
// calls of three tries each; the fourth question of a call is never asked.
TEST(HostileCaller, OnlyTheRightPasswordOfAnyLengthOpensTheTable) {
  std::vector<std::string> tries;
  for (size_t length = 0; length <= 40; ++length) tries.push_back(std::string(length, 'X'));
  for (size_t length = 1; length < 11; ++length) tries.push_back(std::string("OPEN SESAME").substr(0, length));
  tries.push_back("OPEN SESAME ");
  tries.push_back("OPEN SESAMEX");
  tries.push_back(std::string(300, 'O'));
  tries.push_back("OPEN\tSESAME");
  int denied = 0;
  for (size_t first = 0; first < tries.size(); first += 3) {
    Board b;
    ASSERT_TRUE(b.ToPrompt());
    for (size_t i = first; i < std::min(first + 3, tries.size()); ++i) {
      const std::string& password = tries[i];
      SCOPED_TRACE(std::to_string(password.size()) + " characters: " + password.substr(0, 20));
      const size_t mark = b.s.CallerBytes().size();
      b.s.TypeCaller("USE SECRET\r");
      ASSERT_TRUE(b.s.WaitForCallerOutput("Password:", mark));
      const std::string answer = b.Command(password);
      EXPECT_NE(answer.find("Access denied"), std::string::npos) << answer;
      EXPECT_FALSE(b.s.FileExists("SECRET.BSY"));
      ++denied;
    }
    if (first == 0) {
      // The right password no longer helps in this call.
      const std::string answer = b.Command("USE SECRET");
      EXPECT_EQ(answer.find("Password:"), std::string::npos) << answer;
      EXPECT_NE(answer.find("Too many wrong passwords: SECRET.DBF asks no more in this call"), std::string::npos);
      EXPECT_FALSE(b.s.FileExists("SECRET.BSY"));
    }
    b.HangUpAndCheck();
  }
  Board b;
  ASSERT_TRUE(b.ToPrompt());
  for (const char* answer : {"wrong", "open sesame"}) {
    const size_t mark = b.s.CallerBytes().size();
    b.s.TypeCaller("USE SECRET\r");
    ASSERT_TRUE(b.s.WaitForCallerOutput("Password:", mark));
    b.Command(answer);
  }
  EXPECT_NE(Session::StripEscapes(b.s.CallerBytes()).find("Access granted"), std::string::npos);
  EXPECT_TRUE(b.s.FileExists("SECRET.BSY"));
  b.HangUpAndCheck();
  std::printf("figure: passwords: %d wrong ones of length 0 to 300 denied, the right one granted\n", denied);
}

TEST(HostileCaller, BrokenDoorInformationFilesEndTheRunInOrder) {
  const std::string nineDigits = "999999999999999999999999999999";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"missing lines", "BBS\r\nSYSOP\r\n"},
      {"no line ends", std::string(5000, 'A')},
      {"only line ends", std::string(20, '\n')},
      {"NUL bytes", std::string(300, '\0')},
      {"huge numbers", "B\r\nS\r\nX\r\n@PORT@\r\n" + nineDigits + " BAUD,N,8,1\r\n0\r\nJ\r\nS\r\nX\r\n" + nineDigits +
                           "\r\n" + nineDigits + "\r\n" + nineDigits + "\r\n"},
      {"negative numbers", "B\r\nS\r\nX\r\n@PORT@\r\n-2400 BAUD,N,8,1\r\n0\r\nJ\r\nS\r\nX\r\n-1\r\n-50\r\n-99999\r\n"},
      {"long names", "B\r\nS\r\nX\r\n@PORT@\r\n2400 BAUD,N,8,1\r\n0\r\n" + std::string(3000, 'J') + "\r\n" +
                         std::string(3000, 'S') + "\r\nX\r\n1\r\n50\r\n30\r\n"},
      {"escape sequences in the name", "B\r\nS\r\nX\r\n@PORT@\r\n2400 BAUD,N,8,1\r\n0\r\n\x1b[2J\x1b]0;x\x07\r\n"
                                       "\x1b[31m\r\nX\r\n1\r\n50\r\n30\r\n"},
      {"Ctrl-Z early", "B\r\nS\r\n\x1a\r\n@PORT@\r\n2400 BAUD,N,8,1\r\n0\r\nJ\r\nS\r\nX\r\n1\r\n50\r\n30\r\n"},
  };
  int ended = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    e2e::ConfigValues config;
    config.logFile = "VOQ.LOG";
    config.doorInfo = "DORINFO1.DEF";
    std::string text = c.text;
    if (size_t at = text.find("@PORT@"); at != std::string::npos) text.replace(at, 6, s.CallerPort());
    s.WriteFile("REVIVA.DBF", e2e::ConfigTable(config));
    s.WriteFile("DORINFO1.DEF", text);
    s.Start({});
    // Either the call runs (the caller gets the splash screen) or the run
    // ends on its own, in order; in both cases it ends when told to.
    s.WaitUntil([&] { return !s.Running() || s.Caller().Contains("Press ENTER..."); },
                "the call running or ended", 10s);
    if (s.Running()) s.HangUpCaller();
    ASSERT_TRUE(s.WaitForExit(12s));
    EXPECT_TRUE(s.Exit().exited) << "ended by signal " << s.Exit().signal;
    // A call that ran, a broken file (Error #), a caller turned away, a
    // line that did not open.
    EXPECT_TRUE(s.Exit().code == 0 || s.Exit().code == 1 || s.Exit().code == 5 || s.Exit().code == 6)
        << s.Exit().code;
    EXPECT_EQ(LockFiles(s.Dir()), std::vector<std::string>{});
    EXPECT_TRUE(s.TerminalRestored());
    ++ended;
  }
  std::printf("figure: broken door information files: %d, every run ended in order\n", ended);
}

}  // namespace
