// The handlers of the 23 command words. Each runs to its end and returns
// to the command loop (QUIT ends the run).
#pragma once

#include "startup/program.h"

void CmdHelp(Program& p);
void CmdCls(Program& p);
void CmdDir(Program& p);
void CmdUse(Program& p);
void CmdPrev(Program& p);
void CmdFind(Program& p);
void CmdBrowse(Program& p);
void CmdNext(Program& p);
void CmdGoto(Program& p);
void CmdDelete(Program& p);
void CmdEdit(Program& p);
void CmdAdd(Program& p);
void CmdCreate(Program& p);
void CmdListStructure(Program& p);
void CmdPack(Program& p);
void CmdSort(Program& p);
void CmdCount(Program& p);
void CmdSum(Program& p);
void CmdQuit(Program& p);
void CmdInfo(Program& p);
void CmdSlash(Program& p);
void CmdScreen(Program& p);
void CmdMenu(Program& p);

// The light-bar or "CHOICE:" menu: returns a command line.
std::string MenuPrompt(Program& p);
