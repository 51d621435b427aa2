// libFuzzer target: any bytes as the settings text of the caller's line.
// A text is either refused with an error number or gives settings that a
// driver can use as they are.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/serial/line_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LineSettings settings;
  const int status = ParseLineSettings(text, settings);
  if (status == LineError::kNone) {
    if (settings.speed <= 0) abort();
    if (settings.bufferSize < kMinBufferSize || settings.bufferSize > kMaxBufferSize) abort();
    if (settings.parity != 'N' && settings.parity != 'E' && settings.parity != 'O') abort();
    if (settings.dataBits != 7 && settings.dataBits != 8) abort();
    if (settings.stopBits != 1 && settings.stopBits != 2) abort();
    if (DeviceForPort(settings.portName).empty()) abort();
  } else if (status != LineError::kBadSettings && status != LineError::kNoMemory) {
    abort();
  }
  return 0;
}
