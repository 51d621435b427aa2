// Helpers of the line drivers' tests: what reaches the caller's end of a
// line, and what the line has for the program.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "terminal/serial/line_driver.h"

namespace linetest {

// What arrives at fd within `ms`, stopping early once `want` bytes came.
inline std::string Receive(int fd, size_t want, int ms = 2000) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// Everything the line has for the program within a moment, up to `want`.
inline std::string Typed(LineDriver& line, size_t want) {
  std::string got;
  for (int i = 0; i < 200 && got.size() < want; ++i) {
    if (line.Waiting() > 0) {
      got += static_cast<char>(line.Read());
      continue;
    }
    usleep(5000);
  }
  return got;
}

}  // namespace linetest
