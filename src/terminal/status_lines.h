// The SysOp's two status lines on rows 23 and 24, below the scrolling area.
#pragma once

#include <string>

#include "terminal/terminal.h"

// Line 1: the caller, the line settings and the access level, 80 characters.
std::string StatusLineOne(const CallerInfo& caller, const std::string& serialSettings);
// Line 2: the key legend, 80 characters (CP437).
std::string StatusLineTwo();

// Draws both lines when the local display is on and makes rows 1..22 scroll.
void DrawStatusLines(Terminal& term, const std::string& serialSettings);

// F2 and SCREEN: the local mirror off (screen cleared) or on (lines redrawn).
void ToggleLocalDisplay(Terminal& term, const std::string& serialSettings);
