// libFuzzer target: any bytes as a drop file of every kind the program
// reads (DORINFO1.DEF, DOOR32.SYS, DOOR.SYS). Each reader takes what it
// can or refuses; names keep within their lines and numbers stay in range
// whatever the file holds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "startup/door_info.h"
#include "startup/drop_file.h"

namespace {

void Check(bool accepted, const DoorInfo& info, size_t size) {
  if (!accepted) return;
  if (info.minutesLeft < 0) abort();
  if (info.firstName.size() > size || info.lastName.size() > size) abort();
  if (info.portName.find_first_of("\r\n") != std::string::npos) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  DoorInfo dorInfo, door32, doorSys;
  Check(ParseDoorInfo(text, dorInfo), dorInfo, size);
  Check(ParseDoor32(text, door32), door32, size);
  Check(ParseDoorSys(text, doorSys), doorSys, size);
  return 0;
}
