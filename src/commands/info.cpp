#include "commands/info.h"

#include <cmath>
#include <cstdio>

#include "commands/handlers.h"
#include "startup/banners.h"
#include "terminal/output.h"
#include "base/text_utils.h"

// Only hours above 12 lose 12: 13 gives " 1:05p", 12 stays "12:00p", and midnight shows as "
// 0:15a", never 12.
std::string TwelveHourTime(int hour, int minute) {
  const char suffix = hour >= 12 ? 'p' : 'a';
  if (hour > 12) hour -= 12;
  char buf[16];
  // % 100 keeps each number within two digits so the text fits the buffer.
  std::snprintf(buf, sizeof buf, "%2d:%02d%c", hour % 100, minute % 100, suffix);
  return buf;
}

namespace {

void Entry(Program& p, const char* label, int16_t labelColour, const std::string& value,
           int16_t valueColour) {
  p.out.textColour = labelColour;
  PrintText(p.term, label);
  p.out.textColour = valueColour;
  PrintLineValue(p.term, ScreenSafe(value));  // door-file and table texts
}

}  // namespace

void ShowInfo(Program& p) {
  ShowTitleLine(p);
  // A call that runs past midnight counts on past 24 hours; the clock face does not.
  const long seconds = static_cast<long>(std::floor(p.clock.SecondsSinceMidnight())) % 86400;
  const int hour = static_cast<int>(seconds / 3600);
  const int minute = static_cast<int>(seconds / 60 % 60);

  p.out.textColour = 14;
  PrintLineValue(p.term, p.texts.dateStamp + " " + TwelveHourTime(hour, minute));
  PrintLine(p.term, " ");
  Entry(p, "System................. ", 2, p.config.systemName, 2);
  Entry(p, "System Operator........ ", 2, p.config.sysopName, 2);
  // First and last names are joined with no separator between them.
  Entry(p, "User................... ", 2, p.caller.firstName + p.caller.lastName, 7);
  Entry(p, "User level............ ", 2, NumberText(p.caller.accessLevel), 7);
  Entry(p, "Balance online time... ", 2,
        p.caller.localMode ? std::string(" n/a") : NumberText(MinutesLeft(p.term)) + " minutes", 7);
  if (p.table.InUse()) Entry(p, "Current database......  ", 3, p.table.fileName, 3);
  // Only a level 4 caller in a remote call sees the SCREEN line.
  if (p.caller.accessLevel == 4 && !p.caller.localMode)
    Entry(p, "SCREEN is currently...  ", 1, p.out.localDisplay ? "ON" : "OFF", 1);
  PrintLine(p.term, " ");
  p.out.textColour = p.out.defaultColour;
}

void CmdInfo(Program& p) { ShowInfo(p); }
