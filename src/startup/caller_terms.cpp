/*
 * Works out a caller's access level from the security number, and the speed part and settings text
 * of the line.
 */
#include "startup/caller_terms.h"

#include "base/text_utils.h"

int16_t AccessLevelFor(int32_t securityNumber, const std::array<int32_t, 4>& thresholds) {
  if (securityNumber < thresholds[0]) return 0;
  int16_t level = 0;
  // There is no early exit: with thresholds {10, 50, 20, 15}, a number of 30 reaches threshold 4
  // last and gets level 4.
  for (int16_t i = 0; i < 4; ++i)
    if (securityNumber >= thresholds[static_cast<size_t>(i)]) level = static_cast<int16_t>(i + 1);
  return level;
}

std::optional<std::string> CallerSpeedPart(const std::string& speedLine, int32_t speedLimit,
                                           bool speedLocked) {
  if (!speedLocked) {
    std::string part = TrimRight(speedLine);
    if (NumericValue(part) > speedLimit) return std::nullopt;
    return part;
  }
  size_t baud = speedLine.find("BAUD");
  if (baud == std::string::npos) return std::nullopt;
  // When locked, the limit replaces the caller's speed, so "19200 BAUD,N,8,1" with a limit of 9600
  // gives "9600 BAUD,N,8,1".
  return std::to_string(speedLimit) + " " + speedLine.substr(baud);
}

std::string LineSettingsText(const std::string& portName, const std::string& speedPart) {
  return portName + ":" + speedPart + ",RB1024,XON";
}
