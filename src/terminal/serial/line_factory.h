// The one place that chooses the kind of line for a call, from the port
// name of the settings text: "STDIO" is the program's standard input and
// output, "SOCKET" and a number a connected socket left open by the board
// software, "LOOPBACK" and a number the loopback TCP port that the door
// connects to, anything else a terminal device (COM1..COM4 or a path).
#pragma once

#include <memory>
#include <string>

#include "terminal/serial/line_driver.h"

enum class LineKind { kTerminalDevice, kStandardIo, kSocket, kConnectBack };

struct LineChoice {
  LineKind kind = LineKind::kTerminalDevice;
  int socket = -1;  // the descriptor of a socket line
  int port = 0;     // the TCP port of a connect-back line
};

// Port names of the lines that are not terminal devices.
extern const char* const kStdioPortName;
std::string SocketPortName(int descriptor);
std::string ConnectPortName(int tcpPort);

LineChoice ChooseLine(const std::string& settings);

// A closed driver for the line that the settings text names; Open it with
// the same text. With utf8 the caller's terminal gets UTF-8 rather than
// code page 437; what the caller types is read either way (caller_coding.h).
std::unique_ptr<LineDriver> MakeLineDriver(const std::string& settings, bool utf8 = false);
