// The handlers of the 23 command words (those that work on the table in
// use are declared in query/query_commands.h). Each runs to its end and returns
// to the command loop (QUIT ends the run).
#pragma once

#include "query/query_commands.h"
#include "startup/program.h"

void CmdHelp(Program& p);
void CmdCls(Program& p);
void CmdPrev(Program& p);
void CmdNext(Program& p);
void CmdGoto(Program& p);
void CmdDelete(Program& p);
void CmdCreate(Program& p);
void CmdPack(Program& p);
void CmdSort(Program& p);
void CmdQuit(Program& p);
void CmdInfo(Program& p);
void CmdSlash(Program& p);
void CmdScreen(Program& p);
void CmdMenu(Program& p);

// The light-bar or "CHOICE:" menu: returns a command line.
std::string MenuPrompt(Program& p);
