// SCREEN: the SysOp's command form of the snoop key.
#include "commands/handlers.h"
#include "commands/info.h"
#include "terminal/status_lines.h"

void CmdScreen(Program& p) {
  if (p.caller.accessLevel <= 3) return;
  ToggleLocalDisplay(p.term, p.config.serialSettings);
  ShowInfo(p);
}
