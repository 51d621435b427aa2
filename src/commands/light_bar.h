// The light-bar menu for callers with ANSI colour: a row of the menu's
// items in inverse video with one highlighted, moved by keys, and a row
// below that explains the highlighted item.
#pragma once

#include <string>

#include "startup/program.h"

// Returns the chosen item's letter. Remembers the item for the next menu.
std::string LightBarMenu(Program& p);
