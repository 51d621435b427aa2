// The heart of a call: one command line per pass, until the call ends.
#pragma once

#include "startup/program.h"

// Never returns: the run ends through QUIT, EndCall or the SysOp's keys.
[[noreturn]] void RunCommandLoop(Program& p);

// One pass of the loop (exposed for the menus, which run the same steps).
void RunCommandPass(Program& p);
