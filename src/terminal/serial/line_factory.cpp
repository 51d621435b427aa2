#include "terminal/serial/line_factory.h"

#include "terminal/serial/tty_line.h"

std::unique_ptr<LineDriver> MakeLineDriver(const std::string& /*settings*/) {
  // Serial ports and any device named by its path are terminal devices.
  return std::make_unique<TtyLine>();
}
