#include "terminal/serial/stdio_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two descriptors on the same terminal share its settings.
bool SameTerminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev &&
         S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode);
}

}  // namespace

bool StdioLine::TakeOver(Found& found, bool makeRaw) {
  found.flags = fcntl(found.fd, F_GETFL);
  if (found.flags < 0) return false;
  found.terminal = makeRaw && isatty(found.fd) && tcgetattr(found.fd, &found.mode) == 0;
  if (found.terminal) {
    termios raw = found.mode;
    cfmakeraw(&raw);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    raw.c_cc[VMIN] = 1;  // with O_NONBLOCK: nothing waiting reads as EAGAIN
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(found.fd, TCSANOW, &raw) != 0) found.terminal = false;
  }
  fcntl(found.fd, F_SETFL, found.flags | O_NONBLOCK);
  return true;
}

void StdioLine::GiveBack(const Found& found) {
  if (found.terminal) tcsetattr(found.fd, TCSANOW, &found.mode);
  fcntl(found.fd, F_SETFL, found.flags);
}

int StdioLine::Attach(int& inFd, int& outFd) {
  // Standard input or output closed: there is nobody to talk to.
  if (!TakeOver(in_, true)) return LineError::kNoDevice;
  const bool shared = in_.fd == out_.fd || (in_.terminal && SameTerminal(in_.fd, out_.fd));
  if (!TakeOver(out_, !shared)) {
    GiveBack(in_);
    return LineError::kNoDevice;
  }
  enter_ = EnterFolding{};
  inFd = in_.fd;
  outFd = out_.fd;
  return LineError::kNone;
}

void StdioLine::Detach() {
  // In the reverse order, so that a descriptor shared by both ends up as found.
  GiveBack(out_);
  GiveBack(in_);
}

void StdioLine::Decode(std::string_view received, std::string& data, std::string&) {
  for (char c : received) enter_.Feed(c, data);
}
