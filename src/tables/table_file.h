// Opening and closing the one table in use.
#pragma once

#include "tables/current_table.h"

// Releases the table's lock, closes its file and clears its name. Does
// nothing when no table is open.
void CloseTable(CurrentTable& table);
