/*
 * Stores received bytes in a fixed ring whose read and write indices wrap by modulo. count_ tells
 * full from empty when the two indices meet.
 */
#include "terminal/serial/receive_ring.h"

#include <algorithm>

ReceiveRing::ReceiveRing(int32_t size, FlowMode flow)
    : buffer_(static_cast<size_t>(std::max(size, kMinBufferSize))),
      size_(std::max(size, kMinBufferSize)),
      flow_(flow) {}

FlowRequest ReceiveRing::Receive(uint8_t c) {
  if (flow_ == FlowMode::kXonXoff && (c == kXoff || c == kXon)) {
    peerXoff_ = c == kXoff;
    return FlowRequest::kNothing;
  }
  if (count_ == size_) return FlowRequest::kNothing;
  buffer_[static_cast<size_t>(writeIndex_)] = c;
  writeIndex_ = (writeIndex_ + 1) % size_;
  ++count_;
  // With size 1024 the high mark is 960, so the 961st stored character and each one after it asks
  // for a pause.
  if (flow_ != FlowMode::kNone && count_ > HighMark()) {
    peerPaused_ = true;
    return FlowRequest::kPause;
  }
  return FlowRequest::kNothing;
}

std::string ReceiveRing::Take(int32_t n, bool* nothingWaiting) {
  if (nothingWaiting) *nothingWaiting = count_ == 0;
  if (count_ == 0 || n <= 0) return {};
  const int32_t take = std::min(n, count_);
  std::string out;
  out.reserve(static_cast<size_t>(take));
  // Copies in at most two runs: with size 128, readIndex_ 120 and 20 taken, 8 come from the end
  // and 12 from the start.
  const int32_t first = std::min(take, size_ - readIndex_);
  out.append(reinterpret_cast<const char*>(buffer_.data()) + readIndex_, static_cast<size_t>(first));
  out.append(reinterpret_cast<const char*>(buffer_.data()), static_cast<size_t>(take - first));
  readIndex_ = (readIndex_ + take) % size_;
  count_ -= take;
  return out;
}

FlowRequest ReceiveRing::ResumeCheck() {
  if (flow_ == FlowMode::kNone || !peerPaused_ || count_ > kLowMark) return FlowRequest::kNothing;
  peerPaused_ = false;
  return FlowRequest::kResume;
}
