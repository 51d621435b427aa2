// USE: opens a table by name, subject to its level and password in the
// directory table; USE alone closes the table in use.
#pragma once

#include "startup/program.h"

// With `commandParameter` as the table's name.
void UseTable(Program& p);
