// The terms on which a caller is let in: the access level that the
// security number earns, and the speed the line is opened at.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// 0 (turned away) to 4. Each threshold the number reaches, tested in order
// 1 to 4, gives its level; with rising thresholds the highest wins.
int16_t AccessLevelFor(int32_t securityNumber, const std::array<int32_t, 4>& thresholds);

// The speed part of the line's settings text from the caller's speed line
// (line 5 of the door information file). Not locked: the line itself,
// refused when its speed is above the limit. Locked: the limit and the
// line from "BAUD" on, refused when there is no "BAUD". Nothing when the
// caller is turned away.
std::optional<std::string> CallerSpeedPart(const std::string& speedLine, int32_t speedLimit,
                                           bool speedLocked);

// "COM1:2400 BAUD,N,8,1,RB1024,XON" from the port name and the speed part.
std::string LineSettingsText(const std::string& portName, const std::string& speedPart);
