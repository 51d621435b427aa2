/*
 * Reads the port name, the four fixed items and the optional ones into LineSettings, checking each
 * in turn and returning the first error number met. Values that are readable but unusual are
 * folded to an allowed one instead of refused.
 */
#include "terminal/serial/line_settings.h"

#include <vector>

#include "base/text_utils.h"

namespace {

// The items behind the colon. Blanks and tabs in front of an item are
// skipped; an item ends at the next comma.
std::vector<std::string> SplitItems(const std::string& text) {
  std::vector<std::string> items;
  size_t pos = 0;
  for (;;) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    size_t comma = text.find(',', pos);
    if (comma == std::string::npos) {
      items.push_back(text.substr(pos));
      return items;
    }
    items.push_back(text.substr(pos, comma - pos));
    pos = comma + 1;
  }
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

int ParseLineSettings(const std::string& text, LineSettings& settings) {
  // Reset first, so a refused text leaves defaults rather than a half-read mix.
  settings = LineSettings{};
  size_t colon = text.find(':');
  if (colon == std::string::npos) return LineError::kBadSettings;
  settings.portName = text.substr(0, colon);
  if (DeviceForPort(settings.portName).empty()) return LineError::kBadSettings;

  std::vector<std::string> items = SplitItems(text.substr(colon + 1));
  if (items.size() < 4) return LineError::kBadSettings;
  for (size_t i = 0; i < 4; ++i)
    if (items[i].empty()) return LineError::kBadSettings;

  settings.speed = ParseLong(items[0]);
  // No divisor can be formed from a speed of 0 or less.
  if (settings.speed <= 0) return LineError::kBadSettings;
  const char parity = Upper(items[1][0]);
  settings.parity = (parity == 'E' || parity == 'O') ? parity : 'N';
  // Only the first character counts: '8' or '9' give 8 data bits, anything lower gives 7.
  settings.dataBits = (items[2][0] - '0') >= 8 ? 8 : 7;
  settings.stopBits = (items[3][0] - '0') == 2 ? 2 : 1;

  int32_t size = kMinBufferSize;
  // An empty item ends the optional ones, so in "1,,XON" the XON is never read. A later RB or flow
  // item overrides an earlier one.
  for (size_t i = 4; i < items.size() && !items[i].empty(); ++i) {
    const std::string& item = items[i];
    if (item.size() >= 2 && Upper(item[0]) == 'R' && Upper(item[1]) == 'B') {
      if (item.size() == 2) return LineError::kBadSettings;
      size = ParseLong(item.substr(2));
      continue;
    }
    const char flow = Upper(item[0]);
    settings.flow = (flow == 'C' || flow == 'R') ? FlowMode::kHardware
                    : flow == 'X'                ? FlowMode::kXonXoff
                                                 : FlowMode::kNone;
  }
  // "RB64" becomes 128, while "RB70000" is refused with kNoMemory.
  if (size < kMinBufferSize) size = kMinBufferSize;
  if (size > kMaxBufferSize) return LineError::kNoMemory;
  settings.bufferSize = size;
  return LineError::kNone;
}

std::string DeviceForPort(const std::string& portName) {
  if (!portName.empty() && portName[0] == '/') return portName;
  if (portName.size() == 4 && UpperCase(portName.substr(0, 3)) == "COM" && portName[3] >= '1' &&
      portName[3] <= '4')
    return "/dev/ttyS" + std::string(1, static_cast<char>(portName[3] - 1));
  return {};
}
