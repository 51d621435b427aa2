// The program's exit status. Board software mostly only logs it, so a call
// that ran ends with 0 however it ended; a start that could not go on ends
// with a status of its own, which zevodez(1) lists.
#pragma once

enum ExitStatus : int {
  kExitCallEnded = 0,        // the call ran: QUIT, hang-up, time over, F10, a signal
  kExitRunTimeError = 1,     // the run-time error path ("Error #" and its number)
  kExitUsage = 2,            // a mistake on the command line
  kExitConfiguration = 3,    // REVIVA.DBF missing, unreadable or incomplete
  kExitDropFile = 4,         // the door information file is missing
  kExitCallerRefused = 5,    // security number or speed outside what REVIVA.DBF admits
  kExitLineFailed = 6,       // the caller's line does not open
  kExitNoCaller = 7,         // the line opened but shows no caller
};
