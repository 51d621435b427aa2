#include "startup/drop_file.h"

#include <vector>

#include "base/file_utils.h"
#include "terminal/serial/line_factory.h"
#include "base/text_utils.h"

namespace {

constexpr size_t kDoor32Lines = 10;
constexpr size_t kDoorSysLines = 20;

// The port name of a local logon: no line opens, so the caller counts as
// absent, as with COM0 in DORINFO1.DEF.
const char* const kLocalPort = "COM0";

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return UpperCase(slash == std::string::npos ? path : path.substr(slash + 1));
}

// "John Smith" as first and last name; one word is a first name alone.
void SplitName(const std::string& fullName, DoorInfo& info) {
  const std::string name = Trim(fullName);
  const size_t blank = name.find(' ');
  info.firstName = blank == std::string::npos ? name : name.substr(0, blank);
  info.lastName = blank == std::string::npos ? "" : Trim(name.substr(blank + 1));
}

// The speed line of DORINFO1.DEF's layout, which the speed limit and lock read.
std::string SpeedLine(const std::string& speed, const std::string& framing) {
  return std::to_string(RoundToInt32(NumericValue(speed))) + " BAUD," + framing;
}

int16_t MinutesLeft(const std::string& line) {
  const int16_t minutes = RoundToInt16(NumericValue(line));
  return minutes < 0 ? int16_t{1} : minutes;
}

}  // namespace

DropFileKind DropFileKindFor(const std::string& path) {
  const std::string name = BaseName(path);
  if (name == "DOOR32.SYS") return DropFileKind::kDoor32;
  if (name == "DOOR.SYS") return DropFileKind::kDoorSys;
  return DropFileKind::kDorInfo;
}

bool ParseDoor32(std::string_view text, DoorInfo& info) {
  const std::vector<std::string> lines = FirstLines(text, kDoor32Lines);
  if (lines.size() < kDoor32Lines) return false;
  const int32_t commType = RoundToInt32(NumericValue(lines[0]));
  const int32_t handle = RoundToInt32(NumericValue(lines[1]));
  if (commType == 2)
    info.portName = handle < 0 ? kStdioPortName : SocketPortName(handle);
  else if (commType == 1 && handle >= 0)
    info.portName = "/dev/fd/" + std::to_string(handle);  // a serial device left open
  else
    info.portName = kLocalPort;
  info.speedLine = SpeedLine(lines[2], "N,8,1");
  SplitName(Trim(lines[5]).empty() ? lines[6] : lines[5], info);
  info.securityNumber = RoundToInt32(NumericValue(lines[7]));
  info.minutesLeft = MinutesLeft(lines[8]);
  info.colourOn = NumericValue(lines[9]) != 0;
  return true;
}

bool ParseDoorSys(std::string_view text, DoorInfo& info) {
  const std::vector<std::string> lines = FirstLines(text, kDoorSysLines);
  if (lines.size() < kDoorSysLines) return false;
  std::string port = Trim(lines[0]);
  if (!port.empty() && port.back() == ':') port.pop_back();
  info.portName = port.empty() ? kLocalPort : port;
  const bool sevenBits = Trim(lines[2]) == "7";
  info.speedLine = SpeedLine(lines[1], sevenBits ? "E,7,1" : "N,8,1");
  SplitName(lines[9], info);
  // Line 14 holds the caller's password; it is never read.
  info.securityNumber = RoundToInt32(NumericValue(lines[14]));
  info.minutesLeft = MinutesLeft(lines[18]);
  info.colourOn = UpperCase(Trim(lines[19])) == "GR";
  return true;
}

DoorInfo ReadDropFile(const std::string& path, const std::string& linePort) {
  DoorInfo info;
  bool read = false;
  switch (DropFileKindFor(path)) {
    case DropFileKind::kDoor32:
      read = ParseDoor32(ReadWholeFile(path), info);
      break;
    case DropFileKind::kDoorSys:
      read = ParseDoorSys(ReadWholeFile(path), info);
      break;
    case DropFileKind::kDorInfo:
      read = ParseDoorInfo(ReadWholeFile(path), info);
      break;
  }
  if (!read) throw RunTimeError{ErrorNumber::kPastEnd};
  // The board writes what the caller typed: no control byte of it reaches
  // the log, a screen or a settings text.
  for (std::string* text : {&info.firstName, &info.lastName, &info.portName, &info.speedLine})
    *text = CleanText(*text);
  if (!linePort.empty()) info.portName = linePort;
  return info;
}
