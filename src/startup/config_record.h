// Record 1 of the configuration table REVIVA.DBF, read by field position:
// the names and types of the fields do not matter, only their texts.
#pragma once

#include <string>
#include <vector>

#include "startup/records.h"

struct ConfigRecord {
  SystemConfig config;
  bool localDisplay = false;  // position 14: the local screen shows the call
};

// The settings from the field texts in table order (position 1 first).
// Missing positions read as empty texts.
ConfigRecord ConfigFromFields(const std::vector<std::string>& values);
