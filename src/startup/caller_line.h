// The caller's line for this call: the kind its settings text names, with
// the character set the SysOp chose.
#pragma once

#include "startup/program.h"

// The port name of the line the command line chooses (standard input and
// output, a connect-back port); empty when the drop file chooses.
std::string LaunchLinePort(const LaunchOptions& launch);

// The command line's choices over those of REVIVA.DBF.
void ApplyLaunchOptions(const LaunchOptions& launch, SystemConfig& config);

// Opens the line of serialSettings and makes it the caller's. Returns 1
// when it does not open (portFailed), else 0. A caller on standard input
// and output takes the terminal there from the local console.
int OpenCallerLine(Program& p);
