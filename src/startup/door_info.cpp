/*
 * Reads the door information file: its text, capped near 64 KiB, is cut at any Ctrl-Z and split
 * into its first twelve lines. From these come the port, a completed speed line, the names, the
 * colour flag, the security number and the minutes.
 */
#include "startup/door_info.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/file_utils.h"
#include "base/text_utils.h"

namespace {

constexpr size_t kLinesRead = 12;
constexpr char kEndOfFile = 26;  // Ctrl-Z ends a DOS text file

}  // namespace

std::string CompleteSpeedLine(const std::string& line) {
  const std::string text = Trim(line);
  // With no digit at all, the line comes back untouched, not even trimmed.
  if (text.find_first_of("0123456789") == std::string::npos) return line;
  if (text.find(',') == std::string::npos)
    return std::to_string(RoundToInt32(NumericValue(text))) + " BAUD,N,8,1";
  // Items left out at the end take the same defaults.
  const char* const defaults[] = {",N", ",8", ",1"};
  std::string completed = TrimRight(line);
  const size_t commas = static_cast<size_t>(std::count(completed.begin(), completed.end(), ','));
  // The comma count picks up where the line stops: "2400 BAUD,E" has one comma, so ",8,1" is
  // added.
  for (size_t i = commas; i < 3; ++i) completed += defaults[i];
  return completed;
}

std::vector<std::string> FirstLines(std::string_view text, size_t wanted) {
  std::vector<std::string> lines;
  size_t pos = 0;
  if (size_t eof = text.find(kEndOfFile); eof != std::string_view::npos) text = text.substr(0, eof);
  while (pos < text.size() && lines.size() < wanted) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    // CR LF is one ending and a lone CR or LF another, so LF CR leaves an empty line between them.
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::string ReadWholeFile(const std::string& path) {
  int fd = open(ResolveName(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowOsError();
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is kept across close so that the thrown error tells of the read.
      int err = errno;
      close(fd);
      errno = err;
      ThrowOsError();
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The check follows the append, so the text may pass 65536 by up to one buffer.
    if (text.size() > 65536) break;  // the lines a door reads never need more
  }
  close(fd);
  return text;
}

bool ParseDoorInfo(std::string_view text, DoorInfo& info) {
  std::vector<std::string> lines = FirstLines(text, kLinesRead);
  if (lines.size() < kLinesRead) return false;
  info.portName = lines[3];
  info.speedLine = CompleteSpeedLine(lines[4]);
  info.firstName = lines[6];
  info.lastName = lines[7];
  info.colourOn = NumericValue(lines[9]) != 0;
  info.securityNumber = RoundToInt32(NumericValue(lines[10]));
  info.minutesLeft = RoundToInt16(NumericValue(lines[11]));
  if (info.minutesLeft < 0) info.minutesLeft = 1;
  return true;
}

DoorInfo ReadDoorInfoFile(const std::string& path) {
  DoorInfo info;
  if (!ParseDoorInfo(ReadWholeFile(path), info)) throw RunTimeError{ErrorNumber::kPastEnd};
  return info;
}
