#include "terminal/serial/line_factory.h"

#include "terminal/serial/socket_line.h"
#include "terminal/serial/stdio_line.h"
#include "terminal/serial/tty_line.h"
#include "terminal/serial/caller_coding.h"
#include "base/text_utils.h"

const char* const kStdioPortName = "STDIO";
namespace {
const std::string kSocketPrefix = "SOCKET";
}

std::string SocketPortName(int descriptor) { return kSocketPrefix + std::to_string(descriptor); }

LineChoice ChooseLine(const std::string& settings) {
  const std::string port = UpperCase(settings.substr(0, settings.find(':')));
  LineChoice choice;
  if (port == kStdioPortName) {
    choice.kind = LineKind::kStandardIo;
  } else if (port.size() > kSocketPrefix.size() && port.starts_with(kSocketPrefix) &&
             port.find_first_not_of("0123456789", kSocketPrefix.size()) == std::string::npos) {
    choice.kind = LineKind::kSocket;
    choice.socket = ParseLong(port.substr(kSocketPrefix.size()));
  }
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
    case LineKind::kTerminalDevice:
      line = std::make_unique<TtyLine>();
      break;
  }
  return std::make_unique<CallerCodingLine>(std::move(line), utf8);
}
