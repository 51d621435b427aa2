// The receive ring buffer of the caller's line: characters wait here until
// the program takes them. Above the high mark the peer is asked to pause;
// once reads bring the count to the low mark or below, it may resume. In
// XON/XOFF mode the peer's own flow characters are noted, never stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/serial/line_settings.h"

enum class FlowRequest {
  kNothing,
  kPause,   // send XOFF, or drop RTS in hardware mode
  kResume,  // send XON, or raise RTS in hardware mode
};

class ReceiveRing {
 public:
  static constexpr int32_t kLowMark = 32;
  static constexpr int32_t kHighMarkGap = 64;  // high mark = size - 64
  static constexpr uint8_t kXon = 17;
  static constexpr uint8_t kXoff = 19;

  ReceiveRing(int32_t size, FlowMode flow);

  // Takes one character from the line, as the receive interrupt did. A
  // character that finds the buffer full is dropped.
  FlowRequest Receive(uint8_t c);

  // Up to `n` characters, oldest first. Empty when nothing waits (then
  // `nothingWaiting` is set) or when n <= 0.
  std::string Take(int32_t n, bool* nothingWaiting = nullptr);

  // After a read: asks the peer to resume once the count is low again.
  FlowRequest ResumeCheck();

  int32_t Count() const { return count_; }
  int32_t Free() const { return size_ - count_; }
  int32_t Size() const { return size_; }
  int32_t HighMark() const { return size_ - kHighMarkGap; }
  bool PeerXoff() const { return peerXoff_; }
  bool PeerPaused() const { return peerPaused_; }

 private:
  std::vector<uint8_t> buffer_;
  int32_t size_;
  FlowMode flow_;
  int32_t writeIndex_ = 0;
  int32_t readIndex_ = 0;
  int32_t count_ = 0;
  bool peerPaused_ = false;
  bool peerXoff_ = false;
};
