#include "terminal/caller_keys.h"

#include <poll.h>

#include <chrono>

std::string CallerKeys::Decoded() {
  while (!decoder_.Empty()) {
    std::string key = decoder_.Next(false);
    if (!key.empty()) return key;
    if (decoder_.Incomplete()) break;
  }
  return {};
}

std::string CallerKeys::Next(LineDriver& line) {
  // One character at a time: what is not needed yet stays on the line,
  // where its flow control sees it.
  for (;;) {
    if (std::string key = Decoded(); !key.empty()) return key;
    if (line.Waiting() <= 0) break;
    const int c = line.Read();
    if (c < 0) break;
    decoder_.Feed(std::string(1, static_cast<char>(c)));
  }
  if (!decoder_.Incomplete()) return {};

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kSequenceWaitMs);
  for (;;) {
    while (line.Waiting() > 0) {
      const int c = line.Read();
      if (c < 0) break;
      decoder_.Feed(std::string(1, static_cast<char>(c)));
      if (std::string key = Decoded(); !key.empty()) return key;
      if (!decoder_.Incomplete()) return {};
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !line.Carrier()) break;
    pollfd p{line.PollFd(), POLLIN, 0};
    if (p.fd < 0) break;
    poll(&p, 1, static_cast<int>(left));
  }
  // Nothing more came: a lone ESC is the Esc key; so is a sequence cut off,
  // whose bytes are never typed.
  return decoder_.Next(true);
}
