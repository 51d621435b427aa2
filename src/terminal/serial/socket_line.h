// The caller's line on a connected socket that the board software leaves
// open for the door (its number is in DOOR32.SYS). The door speaks telnet
// on it: commands and negotiations are taken out of the input and
// answered, byte 255 of the text is doubled. The socket's flags are given
// back and the door's descriptor closed when the call ends; the board
// software's own descriptor, if it kept one, stays connected.
#pragma once

#include "terminal/serial/enter_folding.h"
#include "terminal/serial/stream_line.h"
#include "terminal/serial/telnet.h"

class SocketLine : public StreamLine {
 public:
  explicit SocketLine(int socketFd, long sendTimeOutTicks = kSendTimeOutTicks)
      : StreamLine(sendTimeOutTicks), fd_(socketFd) {}
  ~SocketLine() override { Close(); }

 protected:
  int Attach(int& inFd, int& outFd) override;
  void Detach() override;
  void Decode(std::string_view received, std::string& data, std::string& replies) override;
  void Encode(char c, std::string& out) const override;
  std::string Greeting() override;
  long WriteSome(int fd, const char* bytes, size_t n) override;

 private:
  int fd_;
  int flags_ = 0;
  int noDelay_ = -1;  // TCP_NODELAY as found; -1 when not a TCP socket
  TelnetDecoder telnet_;
  EnterFolding enter_;
  std::string data_;
};
