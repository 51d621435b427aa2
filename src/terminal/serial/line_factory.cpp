/*
 * Maps the port name before the colon to one of four line kinds and builds the matching driver,
 * which is always wrapped in the caller-coding layer. SocketPortName and ConnectPortName build the
 * names that ChooseLine reads back, so the number passes through the settings text.
 */
#include "terminal/serial/line_factory.h"

#include "terminal/serial/connect_line.h"
#include "terminal/serial/socket_line.h"
#include "terminal/serial/stdio_line.h"
#include "terminal/serial/tty_line.h"
#include "terminal/serial/caller_coding.h"
#include "base/text_utils.h"

const char* const kStdioPortName = "STDIO";
namespace {

const std::string kSocketPrefix = "SOCKET";
const std::string kConnectPrefix = "LOOPBACK";

// The number behind the prefix of a port name; -1 when the name is not the
// prefix followed by digits alone.
long NumberBehind(const std::string& port, const std::string& prefix) {
  // Refused: the bare prefix, any non-digit after it, or more than nine digits, which keeps the
  // value within an int. For example "SOCKET7" gives 7, while "SOCKET" and "SOCKET7A" give -1.
  if (port.size() <= prefix.size() || !port.starts_with(prefix) || port.size() > prefix.size() + 9 ||
      port.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
    return -1;
  return ParseLong(port.substr(prefix.size()));
}

}  // namespace

std::string SocketPortName(int descriptor) { return kSocketPrefix + std::to_string(descriptor); }
std::string ConnectPortName(int tcpPort) { return kConnectPrefix + std::to_string(tcpPort); }

LineChoice ChooseLine(const std::string& settings) {
  // With no colon, find gives npos and the whole text is the port. Upper-casing lets "stdio" or
  // "socket5" match too.
  const std::string port = UpperCase(settings.substr(0, settings.find(':')));
  LineChoice choice;
  if (port == kStdioPortName) {
    choice.kind = LineKind::kStandardIo;
  } else if (const long socket = NumberBehind(port, kSocketPrefix); socket >= 0) {
    choice.kind = LineKind::kSocket;
    choice.socket = static_cast<int>(socket);
  } else if (const long tcpPort = NumberBehind(port, kConnectPrefix); tcpPort >= 0) {
    choice.kind = LineKind::kConnectBack;
    choice.port = static_cast<int>(tcpPort);
  }
  // A name that matches none of the prefixes keeps the default kind, a terminal device.
  return choice;
}

std::unique_ptr<LineDriver> MakeLineDriver(const std::string& settings, bool utf8) {
  const LineChoice choice = ChooseLine(settings);
  std::unique_ptr<LineDriver> line;
  switch (choice.kind) {
    case LineKind::kStandardIo:
      line = std::make_unique<StdioLine>();
      break;
    case LineKind::kSocket:
      line = std::make_unique<SocketLine>(choice.socket);
      break;
    case LineKind::kConnectBack:
      line = std::make_unique<ConnectLine>(choice.port);
      break;
    case LineKind::kTerminalDevice:
      line = std::make_unique<TtyLine>();
      break;
  }
  return std::make_unique<CallerCodingLine>(std::move(line), utf8);
}
