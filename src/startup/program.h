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
  Terminal term{out, caller, editor, texts, clock, console};

  // Makes the line the caller's (or none) for the output layer and editor.
  void SetLine(std::unique_ptr<LineDriver> driver) {
    line = std::move(driver);
    term.line = line.get();
    term.callerKeys.Reset();
  }
};

// Thrown to end the run after an orderly or a fatal end; main catches it,
// puts the terminal back and exits with status 0.
struct ProgramEnd {};
