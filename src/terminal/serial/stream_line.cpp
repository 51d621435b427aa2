#include "terminal/serial/stream_line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "base/clock.h"
#include "base/text_utils.h"

namespace {

// In XON/XOFF mode text goes out in small pieces, so that a pause asked by
// the caller takes effect within a few characters.
constexpr size_t kXonPiece = 16;
constexpr size_t kPiece = 4096;
constexpr int kWaitMs = 10;
// Answers owed to the caller (telnet replies, flow characters) wait here
// while the caller reads nothing; past this many bytes further answers are
// dropped, so a caller who floods requests cannot make the queue grow.
constexpr size_t kControlLimit = 512;
// At most this much is taken from the stream per look, so a flood of bytes
// that make no characters (telnet commands) cannot keep the program here.
constexpr size_t kFillLimit = 65536;

}  // namespace

int ParseStreamSettings(const std::string& text, LineSettings& settings) {
  settings = LineSettings{};
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return LineError::kBadSettings;
  std::string items = text.substr(colon + 1);
  const size_t comma = items.find(',');
  int32_t speed = 0;
  if (comma != std::string::npos) {
    speed = ParseLong(items.substr(0, comma));
    if (speed <= 0) items = "1" + items.substr(comma);
  }
  // The items are those of a serial port; any port name stands in for ours.
  if (int error = ParseLineSettings("COM1:" + items, settings); error != 0) return error;
  settings.portName = text.substr(0, colon);
  settings.speed = std::max<int32_t>(speed, 0);
  return LineError::kNone;
}

long StreamLine::WriteSome(int fd, const char* bytes, size_t n) { return write(fd, bytes, n); }

int StreamLine::Open(const std::string& text) {
  Close();
  LineSettings s;
  if (int error = ParseStreamSettings(text, s); error != 0) return lastError_ = error;
  // No flow control on a stream: the board software and the network pace
  // the bytes, and the caller's Ctrl-S and Ctrl-Q are keys (the light bar
  // takes Ctrl-S), not requests to pause and resume.
  s.flow = FlowMode::kNone;
  try {
    ring_ = std::make_unique<ReceiveRing>(s.bufferSize, s.flow);
  } catch (const std::bad_alloc&) {
    return lastError_ = LineError::kNoMemory;
  }
  int in = -1;
  int out = -1;
  if (int error = Attach(in, out); error != 0) {
    ring_.reset();
    return lastError_ = error;
  }
  inFd_ = in;
  outFd_ = out;
  settings_ = s;
  hungUp_ = false;
  midText_ = false;
  owed_.clear();
  sendPosition_ = 1;
  control_ = Greeting();
  FlushControl();
  lastError_ = LineError::kNone;
  return lastError_;
}

bool StreamLine::Carrier() {
  lastError_ = LineError::kNone;
  if (!IsOpen()) {
    lastError_ = LineError::kNotOpen;
    return true;
  }
  if (!hungUp_) {
    pollfd p[2] = {{inFd_, POLLIN | POLLRDHUP, 0}, {outFd_, 0, 0}};
    const nfds_t count = outFd_ == inFd_ ? 1 : 2;
    if (poll(p, count, 0) > 0) {
      // Whatever the caller sent before going is taken first; the read that
      // finds the end tells that the caller has gone.
      if (p[0].revents & (POLLHUP | POLLERR | POLLRDHUP)) Fill();
      if (count == 2 && (p[1].revents & (POLLHUP | POLLERR))) hungUp_ = true;
    }
  }
  return !hungUp_;
}

int StreamLine::Waiting() {
  lastError_ = LineError::kNone;
  if (!IsOpen()) {
    lastError_ = LineError::kNotOpen;
    return 0;
  }
  Fill();
  FlushControl();
  return ring_->Count();
}

int StreamLine::Read() {
  std::string c = ReadText(1);
  return c.empty() ? -1 : static_cast<unsigned char>(c[0]);
}

std::string StreamLine::ReadText(int n) {
  lastError_ = LineError::kNone;
  if (!IsOpen()) {
    lastError_ = LineError::kNotOpen;
    return {};
  }
  Fill();
  bool nothingWaiting = false;
  std::string text = ring_->Take(n, &nothingWaiting);
  Act(ring_->ResumeCheck());
  FlushControl();
  lastError_ = nothingWaiting ? LineError::kNothingWaiting : LineError::kNone;
  return text;
}

int StreamLine::Send(const std::string& text) {
  lastError_ = LineError::kNone;
  if (!IsOpen()) return lastError_ = LineError::kNotOpen;
  // First what an earlier send left owing, then the answers, then the text.
  for (std::string* pending : {&owed_, &control_}) {
    if (pending->empty()) continue;
    std::string bytes = std::move(*pending);
    pending->clear();
    midText_ = true;
    const size_t sent = WriteWithin(bytes);
    midText_ = false;
    if (sent < bytes.size()) {
      *pending = bytes.substr(sent) + *pending;
      return lastError_ = LineError::kSendTimeOut;
    }
  }
  const bool xon = settings_.flow == FlowMode::kXonXoff;
  // A send cut short by the time-out left its position: this one starts there.
  size_t pos = sendPosition_ - 1;
  std::string piece;
  while (pos < text.size()) {
    Fill();
    const long start = TimerTicks();
    while (xon && ring_->PeerXoff() && !hungUp_ && !GiveUp() &&
           std::labs(TimerTicks() - start) < sendTimeOutTicks_) {
      WaitForStream(false, kWaitMs);
      Fill();
    }
    const size_t count = std::min(text.size() - pos, xon ? kXonPiece : kPiece);
    piece.clear();
    for (size_t i = 0; i < count; ++i) Encode(text[pos + i], piece);
    size_t sent = 0;
    if (!(xon && ring_->PeerXoff())) {
      midText_ = true;
      sent = WriteWithin(piece);
      midText_ = false;
    }
    if (sent == piece.size()) {
      pos += count;
      FlushControl();
      continue;
    }
    // Cut off: the characters that went out whole are sent; the rest of one
    // that went out in part is owed ahead of anything else.
    size_t done = 0;
    size_t used = 0;
    std::string one;
    while (done < count) {
      one.clear();
      Encode(text[pos + done], one);
      if (used + one.size() > sent) break;
      used += one.size();
      ++done;
    }
    if (used < sent) {
      owed_ = one.substr(sent - used);
      ++done;
    }
    sendPosition_ = pos + done + 1;
    return lastError_ = LineError::kSendTimeOut;
  }
  sendPosition_ = 1;
  return LineError::kNone;
}

void StreamLine::Close() {
  lastError_ = LineError::kNone;
  if (!IsOpen()) return;
  if (!hungUp_) {
    WriteNow(owed_);
    if (owed_.empty()) WriteNow(control_);
  }
  Detach();
  inFd_ = outFd_ = -1;
  ring_.reset();
  hungUp_ = false;
  midText_ = false;
  control_.clear();
  owed_.clear();
  sendPosition_ = 1;
}

void StreamLine::Fill() {
  if (!IsOpen() || hungUp_) return;
  char buffer[256];
  std::string data;
  std::string replies;
  for (size_t taken = 0; taken < kFillLimit;) {
    // Decoding never makes more characters than it was given.
    const int32_t room = ring_->Free();
    if (room <= 0) break;
    const ssize_t n = read(inFd_, buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(room)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      // End of the stream or an error (EIO from a hung-up terminal, a reset
      // connection): the caller has gone.
      hungUp_ = true;
      break;
    }
    taken += static_cast<size_t>(n);
    data.clear();
    replies.clear();
    Decode(std::string_view(buffer, static_cast<size_t>(n)), data, replies);
    if (control_.size() + replies.size() <= kControlLimit) control_ += replies;
    for (char c : data) Act(ring_->Receive(static_cast<uint8_t>(c)));
  }
  FlushControl();
}

void StreamLine::Act(FlowRequest request) {
  // Only XON/XOFF can be asked of a stream; it has no RTS line.
  if (request == FlowRequest::kNothing || settings_.flow != FlowMode::kXonXoff) return;
  if (control_.size() < kControlLimit)
    control_ += static_cast<char>(request == FlowRequest::kPause ? ReceiveRing::kXoff : ReceiveRing::kXon);
}

void StreamLine::FlushControl() {
  if (midText_ || !owed_.empty() || control_.empty() || hungUp_) return;
  WriteNow(control_);
}

bool StreamLine::WriteNow(std::string& bytes) {
  while (!bytes.empty() && !hungUp_) {
    const long n = WriteSome(outFd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    hungUp_ = true;  // EPIPE, a reset, EIO: the caller has gone
  }
  return !hungUp_;
}

size_t StreamLine::WriteWithin(const std::string& bytes) {
  size_t done = 0;
  long start = TimerTicks();
  while (done < bytes.size() && !hungUp_) {
    const long n = WriteSome(outFd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      start = TimerTicks();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      hungUp_ = true;
      break;
    }
    if (GiveUp()) break;
    if (std::labs(TimerTicks() - start) >= sendTimeOutTicks_) {
      // The stream has taken nothing for the whole time-out: a caller who
      // never reads is let go, or every later text would wait as long.
      hungUp_ = true;
      break;
    }
    WaitForStream(true, kWaitMs);
    Fill();  // the caller may pause us, or be waiting for us to read
  }
  return done;
}

void StreamLine::WaitForStream(bool output, int ms) {
  pollfd p[2];
  nfds_t count = 0;
  const short in = ring_->Free() > 0 ? POLLIN : 0;
  if (outFd_ == inFd_) {
    p[count++] = {inFd_, static_cast<short>(in | (output ? POLLOUT : 0)), 0};
  } else {
    p[count++] = {inFd_, in, 0};
    if (output) p[count++] = {outFd_, POLLOUT, 0};
  }
  poll(p, count, ms);
}
