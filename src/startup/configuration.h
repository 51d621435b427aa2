// The system's settings and the caller's data.
#pragma once

#include "startup/program.h"

// Fills SystemConfig and CallerInfo, opens the log and the caller's line.
// Returns 1 when the line failed to open (portFailed), else 0. Fatal faults
// end the run inside.
int ReadConfiguration(Program& p);
