// Helpers for sessions that work on a table: the table written into the run
// directory and opened by AUTOEXEC.VOQ, the dot prompt reached, commands run
// line by line, and the table read back by Debian's python3-dbfread.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "tables/dbf_test_util.h"

namespace e2e {

// True when the cursor stands right behind a "." prompt alone on its row.
inline bool AtPrompt(const Session& s) {
  const Screen& c = s.Console();
  return c.CursorColumn() == 2 && c.Row(c.CursorRow()) == ".";
}

inline ::testing::AssertionResult WaitForPrompt(Session& s) {
  return s.WaitUntil([&] { return AtPrompt(s); }, "the \".\" prompt");
}

// From the splash screen of a local session just started: past it, and
// from the menu to the dot prompt.
inline void ReachDotPrompt(Session& s) {
  ASSERT_TRUE(s.WaitForText("Press ENTER..."));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("CHOICE:"));
  s.Type("C");
  s.Press(Key::kEnter);
  ASSERT_TRUE(WaitForPrompt(s));
}

// Writes the table and an AUTOEXEC.VOQ that opens it, starts local mode,
// passes the splash screen, leaves the menu for the dot prompt, clears the
// screen and raises the SysOp's level by `levelUps` presses of F9 (local
// mode starts at level 1).
inline void StartWithTable(Session& s, const std::string& name, const std::string& bytes, int levelUps = 0) {
  s.WriteFile(name, bytes);
  s.WriteFile("AUTOEXEC.VOQ", name + "\r\n");
  s.Start({"/L"});
  ASSERT_NO_FATAL_FAILURE(ReachDotPrompt(s));
  for (int i = 0; i < levelUps; ++i) s.Press(Key::kF9);
  s.Type("CLS");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return AtPrompt(s) && s.Console().CursorRow() == 1; },
                          "the prompt on a cleared screen"));
  if (levelUps > 0) {
    const std::string level = "LEVEL:  " + std::to_string(1 + levelUps % 4);
    ASSERT_TRUE(s.WaitForText(level));
  }
}

// Types a line at the prompt and presses Enter.
inline void Enter(Session& s, const std::string& line) {
  s.Type(line);
  s.Press(Key::kEnter);
}

// Types a command line and waits for the next prompt; returns the rows
// written in between (the echoed line excluded).
inline std::vector<std::string> RunCommand(Session& s, const std::string& line) {
  const size_t mark = s.ConsoleBytes().size();
  Enter(s, line);
  EXPECT_TRUE(s.WaitUntil(
      [&] {
        std::string since = Session::StripEscapes(std::string_view(s.ConsoleBytes()).substr(mark));
        return AtPrompt(s) && since.find('\n') != std::string::npos && since.ends_with(".");
      },
      "the prompt after \"" + line + "\""));
  const Screen& c = s.Console();
  int echo = c.CursorRow() - 1;
  while (echo >= 1 && c.Row(echo) != "." + line) --echo;
  std::vector<std::string> shown;
  for (int r = echo + 1; r < c.CursorRow(); ++r) shown.push_back(c.Row(r));
  return shown;
}

// The live records of a table as python3-dbfread reads them: one text per
// record, the values' Python repr joined by " | " (dates as
// datetime.date(...), numbers as int or float, logicals as True/False/None).
// A table dbfread cannot read gives one text starting with "ERROR".
inline std::vector<std::string> ReadBack(const std::filesystem::path& table) {
  const std::string script =
      "import sys\n"
      "from dbfread import DBF\n"
      "try:\n"
      "    for r in DBF(sys.argv[1], char_decode_errors='replace'):\n"
      "        print(' | '.join(repr(v) for v in r.values()))\n"
      "except Exception as e:\n"
      "    print('ERROR', type(e).__name__, e)\n";
  const std::filesystem::path scriptPath = table.parent_path() / "readback.py";
  {
    std::FILE* f = std::fopen(scriptPath.c_str(), "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  const std::string command = "/usr/bin/python3 " + scriptPath.string() + " " + table.string() + " 2>&1";
  std::vector<std::string> lines;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      line += buffer;
      if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        lines.push_back(line);
        line.clear();
      }
    }
    pclose(pipe);
  }
  return lines;
}

}  // namespace e2e
