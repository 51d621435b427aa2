// The entry of a call: everything from the command tail to the command loop.
#pragma once

#include <string>

#include "startup/program.h"

// Runs the start-up sequence and the command loop; never returns normally
// (the run ends by throwing ProgramEnd or RunTimeError).
[[noreturn]] void StartUp(Program& p, const std::string& commandTail);

// Start-up script: opens the table named on AUTOEXEC.VOQ's first line.
void RunStartupScript(Program& p);

// The opening screen of a call.
void ShowSplash(Program& p);
