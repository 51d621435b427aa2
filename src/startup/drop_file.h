// The drop files that board software writes for a door, each read into the
// same DoorInfo: DORINFO1.DEF (and DORINFOn.DEF), DOOR32.SYS and DOOR.SYS.
// The file's name says its layout. The line that a drop file names becomes
// the port name of the line's settings text: a serial port or a device, or
// for DOOR32.SYS a socket the door inherits or standard input and output.
#pragma once

#include <string>
#include <string_view>

#include "startup/door_info.h"

enum class DropFileKind { kDorInfo, kDoor32, kDoorSys };

// DOOR32.SYS and DOOR.SYS by name (any letter case, in any directory);
// every other name is read as DORINFO1.DEF.
DropFileKind DropFileKindFor(const std::string& path);

// DOOR32.SYS: line 1 comm type (0 local, 1 serial, 2 telnet), 2 the handle
// (-1 with telnet: standard input and output), 3 speed, 6 real name,
// 7 alias, 8 security level, 9 minutes left, 10 emulation (0 ASCII, 1 ANSI
// and up). False when it has fewer than 10 lines.
bool ParseDoor32(std::string_view text, DoorInfo& info);

// DOOR.SYS, the 52-line layout (the first 20 lines are read, so the old
// 31-line file serves too): line 1 port ("COM1:", "COM0:" local), 2 speed,
// 3 data bits, 10 full name, 15 security level, 19 minutes left,
// 20 graphics ("GR" colour). False when it has fewer than 20 lines.
bool ParseDoorSys(std::string_view text, DoorInfo& info);

// Reads the drop file of the kind its name gives. A `linePort` that is not
// empty names the caller's line whatever the file names (standard input
// and output, a connect-back port): the file's port is not used at all. A
// file too short for its layout is read past its end: RunTimeError 62.
DoorInfo ReadDropFile(const std::string& path, const std::string& linePort);
