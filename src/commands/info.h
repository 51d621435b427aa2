// INFO: date and time, the system, the caller, the caller's level and time,
// the table in use and, for the SysOp's level, the state of the local mirror.
#pragma once

#include <string>

#include "startup/program.h"

void ShowInfo(Program& p);

// The time of day on a 12-hour clock: " 9:07p", "12:00p", " 0:15a".
std::string TwelveHourTime(int hour, int minute);
