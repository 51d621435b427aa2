// libFuzzer target: any bytes as a door information file. The reader must
// take what it can or refuse; names keep within their lines and numbers
// stay in range whatever the file holds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "startup/door_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  DoorInfo info;
  if (ParseDoorInfo(text, info)) {
    if (info.minutesLeft < 0) abort();
    if (info.firstName.size() > size || info.lastName.size() > size) abort();
    if (info.portName.find_first_of("\r\n") != std::string::npos) abort();
  }
  return 0;
}
