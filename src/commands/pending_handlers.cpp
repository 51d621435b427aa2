// Commands whose handlers are not written yet: they do nothing.
#include "commands/handlers.h"

void CmdDir(Program&) {}
void CmdUse(Program&) {}
void CmdBrowse(Program&) {}
void CmdEdit(Program&) {}
void CmdAdd(Program&) {}
void CmdListStructure(Program&) {}
void CmdSum(Program&) {}
