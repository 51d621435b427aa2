// The SysOp's chat: both sides type into one shared line until "EXIT".
#pragma once

#include <functional>
#include <string>

#include "terminal/terminal.h"

// What the chat needs of the call beyond the two ends of the line.
struct ChatSetting {
  std::string sysopName;
  std::string serialSettings;                       // for the status lines
  std::function<void(const std::string&)> logLine;  // a ":" line in the log; may be empty
};

// Runs a chat to its end. Returns false (doing nothing) when a chat is
// already running.
bool SysOpChat(Terminal& term, const ChatSetting& setting);
