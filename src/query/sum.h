// SUM: the total of one field over every record of the open table.
#pragma once

#include "startup/program.h"

// Shows "Total = " and the total of field `field`.
void SumField(Program& p, int field);
