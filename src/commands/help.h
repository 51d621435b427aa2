// HELP: the commands, what they do and the level each needs.
#pragma once

#include "startup/program.h"

void ShowHelp(Program& p);
