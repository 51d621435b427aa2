// The run state of one call: the program-wide records, the open table, the
// log and the two ends of the line. Made once by main and passed to every
// operation that needs it.
#pragma once

#include <memory>
#include <string>

#include "startup/log.h"
#include "startup/records.h"
#include "tables/current_table.h"
#include "base/clock.h"
#include "terminal/local_console.h"
#include "terminal/serial/line_driver.h"
#include "terminal/terminal.h"

// State of one pass of the command loop.
struct CommandPass {
  std::string commandLine;
  std::string commandParameter;
  int16_t commandNumber = 0;
  int32_t minutesLeft = 0;  // taken once per pass, after the line is read
};

struct Program {
  Clock clock;
  ProgramTexts texts;
  LaunchOptions launch;
  CallerInfo caller;
  SystemConfig config;
  OutputState out;
  EditorState editor;
  SearchState search;
  PasswordTries passwordTries;
  MenuState menu;
  CurrentTable table;
  CommandPass pass;
  Log log;
  LocalConsole console;
  std::unique_ptr<LineDriver> line;
  // Why the run failed, for standard error once the terminal is back.
  std::string failureText;
  Terminal term{out, caller, editor, texts, clock, console};

  // Makes the line the caller's (or none) for the output layer and editor.
  void SetLine(std::unique_ptr<LineDriver> driver) {
    line = std::move(driver);
    term.line = line.get();
    term.callerKeys.Reset();
    if (line) line->SetGiveUp([this] { return CallEnding(); });
  }
  // Whether waits for output should give up: see TerminalHooks::CallEnding.
  bool CallEnding() { return term.hooks != nullptr && term.hooks->CallEnding(); }
};

// Thrown to end the run after an orderly or a fatal end; main catches it,
// puts the terminal back and exits with the status (exit_status.h).
struct ProgramEnd {
  int status = 0;
};
