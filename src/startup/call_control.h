// Every way a call ends.
#pragma once

#include "startup/program.h"

// Resets the local colours, writes the End line, closes the table (and its
// lock), releases the line and returns to the start directory.
void Shutdown(Program& p);

// The whole screen scrolls again, it is cleared, Shutdown runs, the run ends.
[[noreturn]] void EndCall(Program& p);

// Ends the run now (after Shutdown or a fatal message) with this exit status.
[[noreturn]] void EndProgram(int status = 0);

// A start that cannot go on: the reason in the log (a "!" line) and, once
// the terminal is back, on standard error; Shutdown; the run ends with
// `status` (exit_status.h).
[[noreturn]] void FailStart(Program& p, int status, const std::string& reason);

// The SysOp's hang-up key: Shutdown, a note on the console, end.
[[noreturn]] void HangUp(Program& p);

// The run-time error path: "Error #" and the number, files closed, end.
// Writes no End line; removes the lock file this call made.
void ReportRunTimeError(Program& p, int number);
