#include "startup/caller_line.h"

#include "terminal/serial/line_factory.h"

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
  if (line->Open(settings) != 0) return 1;
  p.SetLine(std::move(line));
  return 0;
}
