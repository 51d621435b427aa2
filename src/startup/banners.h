// The title block and the inverse title line.
#pragma once

#include "startup/program.h"

void ShowBanner(Program& p);
void ShowTitleLine(Program& p);
