// The one place that chooses the kind of line for a call.
#pragma once

#include <memory>
#include <string>

#include "terminal/serial/line_driver.h"

// A closed driver for the line that the settings text names; Open it with
// the same text.
std::unique_ptr<LineDriver> MakeLineDriver(const std::string& settings);
