// The door information file that the board software writes for the door
// (the DORINFO1.DEF layout): lines of text ended by CR LF (plain LF and CR
// are read too). Only lines 4, 5, 7, 8, 10, 11 and 12 are used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DoorInfo {
  std::string portName;        // line 4: "COM1", or a device path
  std::string speedLine;       // line 5, completed: "2400 BAUD,N,8,1"
  std::string firstName;       // line 7
  std::string lastName;        // line 8
  bool colourOn = false;       // line 10: its number is not 0
  int32_t securityNumber = 0;  // line 11
  int16_t minutesLeft = 0;     // line 12; a value below 0 reads as 1
};

// The first `wanted` lines of a door file's text (fewer when it has fewer);
// lines end with CR LF, LF or CR, and a Ctrl-Z ends the text.
std::vector<std::string> FirstLines(std::string_view text, size_t wanted);

// The text of a door file (found whatever the letter case of its name).
// A file that cannot be read is a run-time error.
std::string ReadWholeFile(const std::string& path);

// Line 5 as the speed limit, the speed lock and the line's settings read
// it. Today's boards write the speed alone ("57600", "57600 BAUD"): it
// becomes "57600 BAUD,N,8,1". Parity, data and stop bits left out at the
// end are N, 8 and 1. A line without a number stays as it is.
std::string CompleteSpeedLine(const std::string& line);

// Reads the first 12 lines of the file's text. False when it has fewer.
bool ParseDoorInfo(std::string_view text, DoorInfo& info);

// Reads the file (found whatever the letter case of its name). A file of
// fewer than 12 lines is read past its end: RunTimeError 62.
DoorInfo ReadDoorInfoFile(const std::string& path);
