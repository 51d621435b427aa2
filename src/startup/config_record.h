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

// The positions up to the speed limit (13) are what the access levels and
// the caller's limits are made from.
constexpr size_t kConfigFieldsNeeded = 13;

// Why record 1 cannot be the configuration, or empty when it can: fewer
// fields than the levels and limits need, or a level threshold that holds
// no number (read as 0 it would let every caller reach that level).
std::string ConfigFault(const std::vector<std::string>& values);
