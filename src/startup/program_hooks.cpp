#include "startup/program_hooks.h"

#include "commands/menu_items.h"
#include "startup/call_control.h"
#include "startup/signals.h"
#include "terminal/chat.h"
#include "terminal/shell.h"
#include "terminal/status_lines.h"

void ProgramHooks::SysOpKey(int scanCode) {
  switch (scanCode) {
    case 59: {  // F1: chat
      ChatSetting setting{p_.config.sysopName, p_.config.serialSettings,
                          [this](const std::string& text) { p_.log.Write(':', text); }};
      if (SysOpChat(p_.term, setting)) p_.menu.menuItem = kItemInfo;
      break;
    }
    case 60:  // F2: snoop
      ToggleLocalDisplay(p_.term, p_.config.serialSettings);
      break;
    case 64:  // F6: the SysOp's shell, only where the SysOp asked for it
      if (!p_.launch.sysopShell) break;
      DosShell(p_.term, p_.config.serialSettings);
      p_.menu.menuItem = kItemInfo;
      break;
    case 67:  // F9: the caller's level up by one, 4 wraps to 1
      p_.caller.accessLevel = static_cast<int16_t>(p_.caller.accessLevel >= 4 ? 1 : p_.caller.accessLevel + 1);
      DrawStatusLines(p_.term, p_.config.serialSettings);
      break;
    case 68:  // F10: hang up, at once even when the caller holds the output
      hangingUp_ = true;
      HangUp(p_);
    default:
      break;
  }
}

bool ProgramHooks::EndSignalled() { return TerminationRequested(); }

bool ProgramHooks::CallEnding() {
  if (hangingUp_ || TerminationRequested()) return true;
  if (p_.console.KeyAhead(std::string("\0\x44", 2))) return true;  // F10
  return !p_.term.Local() && MinutesLeft(p_.term) < 0;
}
