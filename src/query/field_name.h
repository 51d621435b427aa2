// How a field's name is shown: its 11 stored bytes, the NUL fill as blanks
// and any other control character made harmless (ScreenSafe).
#pragma once

#include <string>

#include "tables/current_table.h"

std::string ShownName(const FieldInfo& field);
