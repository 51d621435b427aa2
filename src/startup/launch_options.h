// The command line as a Linux program reads it: options that begin with
// "-" (for the board software and the SysOp of today), and the DOS-style
// tail (/L, /P with a directory, /NOCD) made of the other arguments.
#pragma once

#include <string>
#include <vector>

#include "startup/records.h"

struct ParsedArguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  LaunchOptions options;
  std::string tail;   // the arguments that are not options, joined by blanks
  std::string error;  // for kUsageError: what is wrong
};

// Reads the arguments (without the program's name). A relative drop-file
// path is taken from `startDirectory`, so that /P does not change it.
ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::string& startDirectory);

std::string UsageText();
std::string VersionText();
