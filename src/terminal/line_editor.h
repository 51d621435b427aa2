// InputLine: the only way the program reads what a person types, from the
// local keyboard and the caller's line into one buffer, echoed to both.
#pragma once

#include <string>

#include "terminal/terminal.h"

enum InputMode : int {
  kModePlain = 0,     // "Press ENTER..." pauses
  kModePage = 2,      // "More Y/n ": at most 10 characters, erases itself and the prompt
  kModePassword = 3,  // echoed as character 178, capitals
  kModeUpper = 4,     // command prompt and short answers, capitals
  kModeChat = 5,      // word wrap into the next line
  kModeField = 6,     // record fields: template and stamp keys, padded to the length
  kModeKey = 8,       // one key, no echo
};

// Returns the line (see the modes), "EXIT" when the SysOp ends a chat, or
// an empty text at once when a remote caller's carrier or time is gone.
std::string InputLine(Terminal& term, int maxLength, int mode);

// The erase sequence: back one column, a blank, back again.
extern const char* const kEraseSequence;
