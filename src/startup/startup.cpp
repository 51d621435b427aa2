#include "startup/startup.h"

#include <unistd.h>

#include <cstdio>

#include "commands/command_loop.h"
#include "startup/banners.h"
#include "startup/call_control.h"
#include "startup/command_tail.h"
#include "startup/configuration.h"
#include "startup/exit_status.h"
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

void OpenConsole(Program& p) {
  // A caller on standard input and output leaves no console for the SysOp.
  if (!p.launch.standardIo && !p.console.Present()) p.console.Open(0, 1);
}

void ClampMinutes(Program& p) {
  int16_t& minutes = p.caller.minutesAllowed;
  if (minutes > p.config.maxMinutes) minutes = p.config.maxMinutes;
  if (minutes < p.config.minMinutes) minutes = p.config.minMinutes;
}

// A call for a caller who is not there ends: standard input never takes
// the caller's place, whoever may be typing on it.
void CheckCallerPresent(Program& p, bool portFailed) {
  if (p.caller.localMode) return;
  const std::string& settings = p.config.serialSettings;
  const std::string port = settings.substr(0, settings.find(':'));
  // COM0 is a local logon's port: there is no line, and /L is local mode.
  if (portFailed && UpperCase(port) == "COM0")
    FailStart(p, kExitLineFailed, "The drop file names COM0, a local logon: no caller's line (/L is local mode)");
  if (portFailed) FailStart(p, kExitLineFailed, "The caller's line " + port + " does not open");
  if (!CarrierPresent(p.term)) FailStart(p, kExitNoCaller, "No caller on the line " + port);
}

}  // namespace

void StartUp(Program& p, const std::string& commandTail) {
  MakeStamps(p);
  p.out.localDisplay = true;
  // Standard input and output are the SysOp's console in local mode, asked
  // for by /L or left by a configuration that names no caller, or where
  // the SysOp says so (--console). Otherwise, as under a board that runs
  // doors on a pseudo-terminal, whoever types there may be the caller.
  if (p.launch.sysopConsole || ParseCommandTail(commandTail).localMode) OpenConsole(p);
  ApplyCommandTail(p, commandTail);

  p.config.screenLines = 25;
  bool portFailed = ReadConfiguration(p) != 0;
  if (p.caller.localMode) OpenConsole(p);
  p.config.portFailed = portFailed;
  ClampMinutes(p);
  p.log.Write('+', "Begin, " + p.texts.versionText + " (user='" +
                       TrimRight(p.caller.firstName + p.caller.lastName) + "')");
  p.caller.endMinute =
      RoundToInt32(p.caller.minutesAllowed + p.clock.SecondsSinceMidnight() / 60.0);
  p.out.textColour = p.out.defaultColour = 7;
  p.out.inverseColour = 0;

  CheckCallerPresent(p, portFailed);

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
