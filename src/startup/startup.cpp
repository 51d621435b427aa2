#include "startup/startup.h"

#include <unistd.h>

#include <cstdio>

#include "commands/command_loop.h"
#include "startup/banners.h"
#include "startup/call_control.h"
#include "startup/command_tail.h"
#include "startup/configuration.h"
#include "startup/signals.h"
#include "base/file_utils.h"
#include "terminal/output.h"
#include "terminal/status_lines.h"
#include "base/text_utils.h"

namespace {

void MakeStamps(Program& p) {
  const std::tm& t = p.clock.StartTime();
  p.texts.versionText = "v2.15";
  p.texts.logStamp = MakeLogStamp(t.tm_mday, t.tm_mon + 1, t.tm_hour, t.tm_min, t.tm_sec);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", (t.tm_mon + 1) % 100, t.tm_mday % 100,
                (t.tm_year + 1900) % 100);
  p.texts.dateStamp = buf;
}

void ApplyCommandTail(Program& p, const std::string& tail) {
  CommandTailResult r = ParseCommandTail(tail);
  if (r.localMode) p.caller.localMode = true;
  if (r.directorySwitch) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) p.texts.savedDirectory = cwd;
    if (!r.directory.empty() && chdir(ResolveName(r.directory).c_str()) != 0) ThrowPathError();
    p.texts.commandTail = r.commandTail;
  }
  p.texts.noCarrierCheck = r.noCarrierCheck;
  p.term.noCarrierCheck = r.noCarrierCheck;
}

void ClampMinutes(Program& p) {
  int16_t& minutes = p.caller.minutesAllowed;
  if (minutes > p.config.maxMinutes) minutes = p.config.maxMinutes;
  if (minutes < p.config.minMinutes) minutes = p.config.minMinutes;
}

// Nobody on the line: a warning on the console, 10 seconds, L for local mode.
void UserNotDetected(Program& p) {
  p.out.localDisplay = true;
  if (p.line) {
    p.line->Close();
    p.SetLine(nullptr);
  }
  p.caller.localMode = true;
  ClearScreen(p.term);
  ShowBanner(p);
  const std::string rule(80, ':');
  const char* lines[] = {
      "",
      rule.c_str(),
      "",
      "                                    WARNING!!",
      "",
      "            USER NOT DETECTED, VOQ will be terminated in 10 seconds!",
      "",
      "           For LOCAL mode, enter ZEVODEZ /L on the command line or...",
      "",
      "                                    (Press L)",
      "",
      rule.c_str(),
  };
  for (const char* line : lines) {
    p.console.Write(line);
    p.console.Write("\r\n");
  }
  const double deadline = p.clock.SecondsSinceMidnight() + 10;
  for (;;) {
    if (TerminationRequested()) break;
    std::string key = p.console.ReadKey();
    if (key == "L" || key == "l") return;
    if (key == "\x1b") break;
    if (p.clock.SecondsSinceMidnight() > deadline) break;
    WaitForInput(p.term, 250);
  }
  Shutdown(p);
  EndProgram();
}

}  // namespace

void StartUp(Program& p, const std::string& commandTail) {
  MakeStamps(p);
  p.out.localDisplay = true;
  ApplyCommandTail(p, commandTail);

  p.config.screenLines = 25;
  bool portFailed = ReadConfiguration(p) != 0;
  p.config.portFailed = portFailed;
  ClampMinutes(p);
  p.log.Write('+', "Begin, " + p.texts.versionText + " (user='" +
                       TrimRight(p.caller.firstName + p.caller.lastName) + "')");
  p.caller.endMinute =
      RoundToInt32(p.caller.minutesAllowed + p.clock.SecondsSinceMidnight() / 60.0);
  p.out.textColour = p.out.defaultColour = 7;
  p.out.inverseColour = 0;

  if ((!p.caller.localMode && !CarrierPresent(p.term)) || portFailed) UserNotDetected(p);

  if (p.out.localDisplay) {
    p.console.ClearWhole();
    DrawStatusLines(p.term, p.config.serialSettings);
  }
  p.menu.menuHelpLine = 1;
  RunStartupScript(p);
  ShowSplash(p);
  p.menu.menuMode = true;
  RunCommandLoop(p);
}
