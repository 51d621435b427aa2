// The switches of the command line: /L for local mode, /P with a directory
// to work in (and /NOCD inside it to take the carrier as always present).
#pragma once

#include <string>

struct CommandTailResult {
  bool localMode = false;
  bool directorySwitch = false;
  std::string directory;   // where /P changes to
  std::string commandTail; // the tail when it has the /P form
  bool noCarrierCheck = false;
};

// Reads the tail (the arguments joined by blanks). Switches are recognised
// in any letter case; the /P directory keeps its case, a DOS drive prefix
// is dropped, "\" reads as "/", and the directory ends at the first blank.
CommandTailResult ParseCommandTail(const std::string& tail);
