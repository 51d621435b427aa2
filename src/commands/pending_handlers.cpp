// Commands whose handlers are not written yet: they do nothing.
#include "commands/handlers.h"

void CmdDir(Program&) {}
void CmdUse(Program&) {}
