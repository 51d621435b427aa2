#include "terminal/serial/tty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "base/clock.h"

namespace {

// In XON/XOFF mode text goes out in small pieces and only while the
// device's own output queue is nearly empty, so that a pause asked by the
// caller takes effect within a few characters, as it did on the UART.
constexpr size_t kXonPiece = 16;
constexpr int kXonQueueLimit = 16;
constexpr int kWaitMs = 10;
// Received bytes held for a full ring; a flood beyond this is dropped.
constexpr size_t kPendingLimit = 65536;
// How long closing the line waits for the device to send what it queues
// (about 3 seconds of timer ticks).
constexpr long kCloseDrainTicks = 55;

struct SpeedCode {
  int32_t bitsPerSecond;
  speed_t code;
};

constexpr SpeedCode kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},      {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},    {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},  {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// The device speed nearest to the one asked for (14400 and the like have no
// code of their own).
speed_t NearestSpeed(int32_t bitsPerSecond) {
  const SpeedCode* best = &kSpeeds[0];
  for (const SpeedCode& s : kSpeeds)
    if (std::labs(static_cast<long>(s.bitsPerSecond) - bitsPerSecond) <
        std::labs(static_cast<long>(best->bitsPerSecond) - bitsPerSecond))
      best = &s;
  return best->code;
}

termios RawSettings(const termios& found, const LineSettings& s) {
  termios raw = found;
  cfmakeraw(&raw);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  raw.c_cflag |= CREAD | CLOCAL | (s.dataBits == 8 ? CS8 : CS7);
  if (s.parity != 'N') raw.c_cflag |= PARENB;
  if (s.parity == 'O') raw.c_cflag |= PARODD;
  if (s.stopBits == 2) raw.c_cflag |= CSTOPB;
  if (s.flow == FlowMode::kHardware) raw.c_cflag |= CRTSCTS;
  raw.c_cc[VMIN] = 1;  // with O_NONBLOCK: nothing waiting reads as EAGAIN, a hang-up as 0
  raw.c_cc[VTIME] = 0;
  cfsetispeed(&raw, NearestSpeed(s.speed));
  cfsetospeed(&raw, NearestSpeed(s.speed));
  return raw;
}

}  // namespace

int TtyLine::Open(const std::string& text) {
  Close();
  LineSettings s;
  if (int error = ParseLineSettings(text, s); error != 0) return lastError_ = error;
  const std::string device = DeviceForPort(s.portName);
  struct stat st{};
  if (stat(device.c_str(), &st) != 0) return lastError_ = LineError::kBadSettings;
  if (!S_ISCHR(st.st_mode)) return lastError_ = LineError::kNoDevice;

  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const bool missing = errno == ENOENT || errno == ENXIO || errno == ENODEV;
    return lastError_ = missing ? LineError::kBadSettings : LineError::kNoDevice;
  }
  termios found{};
  if (tcgetattr(fd, &found) != 0) {
    close(fd);
    return lastError_ = LineError::kNoDevice;
  }
  try {
    ring_ = std::make_unique<ReceiveRing>(s.bufferSize, s.flow);
  } catch (const std::bad_alloc&) {
    close(fd);
    return lastError_ = LineError::kNoMemory;
  }
  termios raw = RawSettings(found, s);
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    close(fd);
    ring_.reset();
    return lastError_ = LineError::kNoDevice;
  }
  int lines = 0;
  hasModemLines_ = ioctl(fd, TIOCMGET, &lines) == 0;
  if (hasModemLines_) {
    savedModemLines_ = lines;
    int raise = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &raise);
  }
  fd_ = fd;
  savedTermios_ = found;
  settings_ = s;
  hungUp_ = false;
  sendPosition_ = 1;
  lastError_ = LineError::kNone;
  return lastError_;
}

bool TtyLine::Carrier() {
  lastError_ = LineError::kNone;
  if (!IsOpen()) {
    lastError_ = LineError::kNotOpen;
    return true;
  }
  if (hasModemLines_) {
    int lines = 0;
    return ioctl(fd_, TIOCMGET, &lines) == 0 && (lines & TIOCM_CD) != 0;
  }
  if (!hungUp_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0) hungUp_ = true;
  }
  return !hungUp_;
}

int TtyLine::Waiting() {
  lastError_ = LineError::kNone;
  if (!IsOpen()) {
    lastError_ = LineError::kNotOpen;
    return 0;
  }
  Fill();
  return ring_->Count();
}

int TtyLine::Read() {
  std::string c = ReadText(1);
  return c.empty() ? -1 : static_cast<unsigned char>(c[0]);
}

std::string TtyLine::ReadText(int n) {
  lastError_ = LineError::kNone;
  if (!IsOpen()) {
    lastError_ = LineError::kNotOpen;
    return {};
  }
  Fill();
  bool nothingWaiting = false;
  std::string text = ring_->Take(n, &nothingWaiting);
  if (nothingWaiting) lastError_ = LineError::kNothingWaiting;
  const int error = lastError_;
  Act(ring_->ResumeCheck());
  lastError_ = error;
  return text;
}

int TtyLine::Send(const std::string& text) {
  lastError_ = LineError::kNone;
  if (!IsOpen()) return lastError_ = LineError::kNotOpen;
  const bool xon = settings_.flow == FlowMode::kXonXoff;
  // A send cut short by the time-out left its position: this one starts there.
  size_t pos = sendPosition_ - 1;
  while (pos < text.size()) {
    const long start = TimerTicks();
    for (;;) {
      Fill();
      bool held = xon && ring_->PeerXoff();
      if (!held && xon) {
        int queued = 0;
        held = ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > kXonQueueLimit;
      }
      if (!held && !hungUp_) {
        size_t piece = text.size() - pos;
        if (xon) piece = std::min(piece, kXonPiece);
        ssize_t n = write(fd_, text.data() + pos, piece);
        if (n > 0) {
          pos += static_cast<size_t>(n);
          break;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) hungUp_ = true;
      }
      // A caller who hangs up while holding the output ends the send at
      // once, and so does a call that is ending.
      if (hungUp_ || !Carrier() || GiveUp() || std::labs(TimerTicks() - start) >= sendTimeOutTicks_) {
        sendPosition_ = pos + 1;
        return lastError_ = LineError::kSendTimeOut;
      }
      WaitForDevice(!held, kWaitMs);
    }
  }
  sendPosition_ = 1;
  return LineError::kNone;
}

void TtyLine::Close() {
  lastError_ = LineError::kNone;
  if (!IsOpen()) return;
  // What the device still queues goes out while the caller is there, for a
  // few seconds at most; only what is left then is cut off. (A
  // pseudo-terminal queues nothing of its own: what was written waits on
  // the other side, and a flush here would throw it away.)
  const long start = TimerTicks();
  int queued = 0;
  while (Carrier() && !GiveUp() && ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 &&
         std::labs(TimerTicks() - start) < kCloseDrainTicks)
    poll(nullptr, 0, kWaitMs);
  if (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) tcflush(fd_, TCOFLUSH);
  tcsetattr(fd_, TCSANOW, &savedTermios_);
  if (hasModemLines_) ioctl(fd_, TIOCMSET, &savedModemLines_);
  close(fd_);
  fd_ = -1;
  ring_.reset();
  pending_.clear();
  hungUp_ = false;
  hasModemLines_ = false;
  sendPosition_ = 1;
  lastError_ = LineError::kNone;
}

void TtyLine::Fill() {
  if (!IsOpen()) return;
  if (!hungUp_) ReadDevice();
  size_t moved = 0;
  while (moved < pending_.size() && ring_->Free() > 0)
    Act(ring_->Receive(static_cast<uint8_t>(pending_[moved++])));
  pending_.erase(0, moved);
}

void TtyLine::ReadDevice() {
  const bool xon = settings_.flow == FlowMode::kXonXoff;
  uint8_t buffer[256];
  // At most one limit's worth per look, so a flood cannot keep the program here.
  for (size_t taken = 0; taken < kPendingLimit;) {
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      // End of file or an error: the other side is gone.
      hungUp_ = true;
      return;
    }
    taken += static_cast<size_t>(n);
    for (ssize_t i = 0; i < n; ++i) {
      const uint8_t c = buffer[i];
      if (xon && (c == ReceiveRing::kXon || c == ReceiveRing::kXoff))
        Act(ring_->Receive(c));  // noted at once, never stored
      else if (pending_.size() < kPendingLimit)
        pending_ += static_cast<char>(c);
      // else dropped, as a character that found the receive buffer full
      // always was: the device is kept drained so that the peer's flow
      // characters are never stuck behind a flood.
    }
  }
}

void TtyLine::Act(FlowRequest request) {
  if (request == FlowRequest::kNothing) return;
  const bool pause = request == FlowRequest::kPause;
  if (settings_.flow == FlowMode::kHardware) {
    if (!hasModemLines_) return;
    int rts = TIOCM_RTS;
    ioctl(fd_, pause ? TIOCMBIC : TIOCMBIS, &rts);
  } else if (settings_.flow == FlowMode::kXonXoff) {
    WriteFlowCharacter(static_cast<char>(pause ? ReceiveRing::kXoff : ReceiveRing::kXon));
  }
}

void TtyLine::WriteFlowCharacter(char c) {
  const long start = TimerTicks();
  while (!hungUp_) {
    ssize_t n = write(fd_, &c, 1);
    if (n == 1) return;
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    if (GiveUp() || std::labs(TimerTicks() - start) >= sendTimeOutTicks_) return;
    WaitForDevice(true, kWaitMs);
  }
}

void TtyLine::WaitForDevice(bool output, int ms) {
  short events = POLLIN;
  if (output) events |= POLLOUT;
  pollfd p{fd_, events, 0};
  poll(&p, 1, ms);
}
