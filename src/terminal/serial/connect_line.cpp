/*
 * Connects the door to a TCP port on the loopback address, trying IPv4 first and then IPv6. The
 * one socket is handed to StreamLine as both input and output. Bytes from the caller pass only
 * through EnterFolding, and sends never block or raise SIGPIPE.
 */
#include "terminal/serial/connect_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A connected, non-blocking socket to the loopback address of this family
// on the port; -1 when nothing there accepts.
int ConnectTo(int family, int port) {
  sockaddr_storage address{};
  socklen_t length = 0;
  if (family == AF_INET) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof *v4;
  } else {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    v6->sin6_addr = in6addr_loopback;
    length = sizeof *v6;
  }
  // The socket is non-blocking from the start, so connect reports EINPROGRESS and the wait below
  // is bounded by kConnectWaitMs.
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int result = connect(fd, reinterpret_cast<sockaddr*>(&address), length);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
      ready = poll(&p, 1, ConnectLine::kConnectWaitMs);
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t size = sizeof error;
    // A socket that polls ready is connected only when SO_ERROR is 0, because a failed connect
    // also reports writable.
    if (ready == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
      result = 0;
  }
  if (result != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int ConnectLine::Attach(int& inFd, int& outFd) {
  // Ports outside 1..65535 are refused before any socket is made.
  if (port_ < 1 || port_ > 65535) return LineError::kBadSettings;
  fd_ = ConnectTo(AF_INET, port_);
  if (fd_ < 0) fd_ = ConnectTo(AF_INET6, port_);
  if (fd_ < 0) return LineError::kNoDevice;
  // Each echoed key goes out at once.
  int on = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A fresh folding state keeps nothing held over from an earlier connection.
  enter_ = EnterFolding{};
  inFd = outFd = fd_;
  return LineError::kNone;
}

void ConnectLine::Detach() {
  close(fd_);
  fd_ = -1;
}

// Replies stay empty, because with no telnet there is nothing to answer.
void ConnectLine::Decode(std::string_view received, std::string& data, std::string&) {
  for (char c : received) enter_.Feed(c, data);
}

long ConnectLine::WriteSome(int fd, const char* bytes, size_t n) {
  // MSG_NOSIGNAL turns a closed peer into an EPIPE error, and MSG_DONTWAIT keeps the send from
  // blocking.
  return send(fd, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
}
