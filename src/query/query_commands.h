// The command words whose work is on the table in use: each runs to its
// end and returns to the command loop.
#pragma once

#include "startup/program.h"

void CmdDir(Program& p);
void CmdUse(Program& p);
void CmdFind(Program& p);
void CmdBrowse(Program& p);
void CmdEdit(Program& p);
void CmdAdd(Program& p);
void CmdListStructure(Program& p);
void CmdCount(Program& p);
void CmdSum(Program& p);
