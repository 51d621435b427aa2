// The caller's line on a terminal device: a serial port (COM1..COM4 are
// /dev/ttyS0..3) or any device named by a path, a pseudo-terminal in tests.
// The kernel's tty buffer stands in for the receive interrupt: whatever the
// device holds is moved into the ring buffer (and an overflow behind it)
// whenever the program looks at the line, so nothing a person types is
// lost while the program is busy.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "terminal/serial/line_driver.h"
#include "terminal/serial/line_settings.h"
#include "terminal/serial/receive_ring.h"

class TtyLine : public LineDriver {
 public:
  // About 5 seconds of timer ticks for each character sent.
  static constexpr long kSendTimeOutTicks = 90;

  explicit TtyLine(long sendTimeOutTicks = kSendTimeOutTicks) : sendTimeOutTicks_(sendTimeOutTicks) {}
  ~TtyLine() override { Close(); }
  TtyLine(const TtyLine&) = delete;
  TtyLine& operator=(const TtyLine&) = delete;

  int Open(const std::string& settings) override;
  bool Carrier() override;
  int Waiting() override;
  int Read() override;
  int Send(const std::string& bytes) override;
  void Close() override;
  int PollFd() const override { return fd_; }
  bool Ended() override { return IsOpen() && hungUp_; }

  // Up to n characters, oldest first (the driver's read of several).
  std::string ReadText(int n);
  // The error number of the last operation, 0 when it went well.
  int LastError() const { return lastError_; }
  const LineSettings& Settings() const { return settings_; }
  // The 1-based position in a text where the next send starts.
  size_t SendPosition() const { return sendPosition_; }

 private:
  bool IsOpen() const { return fd_ >= 0; }
  // Moves what the device holds into the ring, as far as it has room; the
  // rest waits in `pending_`. The peer's XON and XOFF take effect as they
  // arrive, even behind a full ring, as they did in the receive interrupt.
  void Fill();
  // Reads what the device holds into `pending_` (up to a limit; a flood
  // beyond it is dropped) and acts on the peer's flow characters.
  void ReadDevice();
  void Act(FlowRequest request);
  // Writes one flow character, waiting at most the send time-out.
  void WriteFlowCharacter(char c);
  // Waits until the device takes output or the peer sends, at most `ms`.
  void WaitForDevice(bool output, int ms);

  long sendTimeOutTicks_;
  int fd_ = -1;
  int lastError_ = 0;
  LineSettings settings_;
  std::unique_ptr<ReceiveRing> ring_;
  termios savedTermios_{};
  int savedModemLines_ = 0;
  bool hasModemLines_ = false;  // a real serial device; a pseudo-terminal has none
  bool hungUp_ = false;         // the other side of a pseudo-terminal let go
  size_t sendPosition_ = 1;
  std::string pending_;  // received in order, waiting for room in the ring
};
