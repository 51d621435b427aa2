#include "startup/caller_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include "terminal/serial/line_factory.h"

namespace {

// Standard input is a terminal, and not the device opened (or tried) as
// the caller's line.
bool StandardInputIsAnotherTerminal(int lineFd) {
  struct stat in {};
  if (!isatty(0) || fstat(0, &in) != 0) return false;
  struct stat line {};
  return lineFd < 0 || fstat(lineFd, &line) != 0 || line.st_rdev != in.st_rdev;
}

}  // namespace

std::string LaunchLinePort(const LaunchOptions& launch) {
  if (launch.standardIo) return kStdioPortName;
  if (launch.connectPort != 0) return ConnectPortName(launch.connectPort);
  return {};
}

void ApplyLaunchOptions(const LaunchOptions& launch, SystemConfig& config) {
  if (!launch.dropFile.empty()) config.doorInfoPath = launch.dropFile;
  if (launch.utf8) config.utf8Caller = *launch.utf8;
}

int OpenCallerLine(Program& p) {
  const std::string& settings = p.config.serialSettings;
  // Standard output is the caller's now, not the SysOp's screen.
  if (ChooseLine(settings).kind == LineKind::kStandardIo) p.console.Restore();
  std::unique_ptr<LineDriver> line = MakeLineDriver(settings, p.config.utf8Caller);
  const bool opened = line->Open(settings) == 0;
  // A board that runs doors on a pseudo-terminal writes COM1 into the drop
  // file all the same: its caller is on standard input, not on the port.
  if (ChooseLine(settings).kind == LineKind::kTerminalDevice &&
      StandardInputIsAnotherTerminal(opened ? line->PollFd() : -1))
    p.log.Write('+', "Standard input is a terminal but not the caller's line " +
                         settings.substr(0, settings.find(':')) +
                         ": a board that runs doors on a pseudo-terminal probably wants --stdio");
  if (!opened) return 1;
  p.SetLine(std::move(line));
  return 0;
}
