// The caller's line on a byte stream that the board software hands over
// (standard input and output, or a connected socket) rather than on a
// serial port: the same six operations, the same receive ring, the same
// send time-out and resume position. A stream has no flow control: the
// flow option of the settings text is read but not used, so Ctrl-S and
// Ctrl-Q reach the program as keys. What the
// kernel holds for the line stands in for the receive interrupt, as on a
// terminal device. Each kind of stream says how it is taken over and given
// back, and how bytes are coded on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "terminal/serial/line_driver.h"
#include "terminal/serial/line_settings.h"
#include "terminal/serial/receive_ring.h"

// Reads the settings text of a line that is not a serial port: the port
// name is taken as it stands, and the speed may be 0 (a connection has no
// speed of its own); the other items are read as for a serial port.
int ParseStreamSettings(const std::string& text, LineSettings& settings);

class StreamLine : public LineDriver {
 public:
  // About 5 seconds of timer ticks for each character sent.
  static constexpr long kSendTimeOutTicks = 90;

  explicit StreamLine(long sendTimeOutTicks) : sendTimeOutTicks_(sendTimeOutTicks) {}
  StreamLine(const StreamLine&) = delete;
  StreamLine& operator=(const StreamLine&) = delete;

  int Open(const std::string& settings) override;
  bool Carrier() override;
  int Waiting() override;
  int Read() override;
  int Send(const std::string& bytes) override;
  void Close() override;
  int PollFd() const override { return inFd_; }
  bool Ended() override { return IsOpen() && hungUp_; }

  // Up to n characters, oldest first.
  std::string ReadText(int n);
  int LastError() const { return lastError_; }
  size_t SendPosition() const { return sendPosition_; }
  const LineSettings& Settings() const { return settings_; }

 protected:
  // Takes the stream over; sets the descriptors to read from and write to.
  // Returns 0 or the driver's error number (nothing stays changed then).
  virtual int Attach(int& inFd, int& outFd) = 0;
  // Gives the stream back as it was found. Called once per Attach.
  virtual void Detach() = 0;
  // What the bytes received stand for: data for the ring, and answers the
  // other side is owed (sent ahead of any later text).
  virtual void Decode(std::string_view received, std::string& data, std::string& replies) = 0;
  // The bytes that carry one character of text.
  virtual void Encode(char c, std::string& out) const { out += c; }
  // Bytes sent once, right after the stream is taken over.
  virtual std::string Greeting() { return {}; }
  // One non-blocking write; as write(2).
  virtual long WriteSome(int fd, const char* bytes, size_t n);

  bool IsOpen() const { return inFd_ >= 0; }

 private:
  void Fill();
  void Act(FlowRequest request);
  // Writes control bytes (answers, flow characters) when no text is half sent.
  void FlushControl();
  // Writes as much of `bytes` as the stream takes now; false once it is gone.
  bool WriteNow(std::string& bytes);
  // Writes all of `bytes` unless the stream takes nothing for the time-out;
  // returns how many went out.
  size_t WriteWithin(const std::string& bytes);
  void WaitForStream(bool output, int ms);

  long sendTimeOutTicks_;
  int inFd_ = -1;
  int outFd_ = -1;
  int lastError_ = 0;
  LineSettings settings_;
  std::unique_ptr<ReceiveRing> ring_;
  bool hungUp_ = false;
  bool midText_ = false;  // a piece of text is on its way out
  std::string control_;   // control bytes waiting to be sent
  std::string owed_;      // the rest of a character cut off by a time-out
  size_t sendPosition_ = 1;
};
