// Commands whose handlers are not written yet: they do nothing.
#include "commands/handlers.h"

void CmdDir(Program&) {}
void CmdUse(Program&) {}
void CmdPrev(Program&) {}
void CmdFind(Program&) {}
void CmdBrowse(Program&) {}
void CmdNext(Program&) {}
void CmdGoto(Program&) {}
void CmdDelete(Program&) {}
void CmdEdit(Program&) {}
void CmdAdd(Program&) {}
void CmdListStructure(Program&) {}
void CmdCount(Program&) {}
void CmdSum(Program&) {}
