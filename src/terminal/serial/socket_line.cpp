/*
 * Adapts a socket descriptor to StreamLine. Attach saves and changes the socket's flags and
 * TCP_NODELAY, and Detach restores them and closes it. Received bytes pass through the telnet
 * decoder before Enter folding.
 */
#include "terminal/serial/socket_line.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

int SocketLine::Attach(int& inFd, int& outFd) {
  struct stat st {};
  // A failing fstat means there is no open descriptor; an open one that is not a socket gives
  // kNoDevice.
  if (fd_ < 0 || fstat(fd_, &st) != 0) return LineError::kBadSettings;
  if (!S_ISSOCK(st.st_mode)) return LineError::kNoDevice;
  flags_ = fcntl(fd_, F_GETFL);
  if (flags_ < 0) return LineError::kNoDevice;
  fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
  // Each echoed key goes out at once rather than waiting for the last one
  // to be acknowledged.
  int found = 0;
  socklen_t length = sizeof found;
  noDelay_ = -1;
  // On a socket without TCP options getsockopt fails, noDelay_ stays -1, and Detach leaves the
  // option alone.
  if (getsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &found, &length) == 0) {
    noDelay_ = found;
    int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  telnet_ = TelnetDecoder{};
  enter_ = EnterFolding{};
  inFd = outFd = fd_;
  return LineError::kNone;
}

void SocketLine::Detach() {
  if (noDelay_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &noDelay_, sizeof noDelay_);
  fcntl(fd_, F_SETFL, flags_);
  close(fd_);
  fd_ = -1;
}

std::string SocketLine::Greeting() { return telnet_.OpeningRequests(); }

void SocketLine::Decode(std::string_view received, std::string& data, std::string& replies) {
  data_.clear();
  // Telnet commands are removed before Enter folding sees the text.
  for (char c : received) telnet_.Feed(static_cast<uint8_t>(c), data_, replies);
  for (char c : data_) enter_.Feed(c, data);
}

void SocketLine::Encode(char c, std::string& out) const {
  out += c;
  if (static_cast<uint8_t>(c) == Telnet::kIac) out += c;
}

long SocketLine::WriteSome(int fd, const char* bytes, size_t n) {
  // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE.
  return send(fd, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
}
