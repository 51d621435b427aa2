// The SysOp's jump to the system's command interpreter while the caller is
// told to wait.
#pragma once

#include <string>

#include "terminal/terminal.h"

// Runs $SHELL (else /bin/sh) interactively on the local terminal. No text
// typed by anyone reaches the shell; the SysOp types into it directly.
void DosShell(Terminal& term, const std::string& serialSettings);

// "(Offline for 35.5 seconds)": the seconds in the program's number form,
// with as many decimals as they have (to the hundredth).
std::string OfflineText(double seconds);
