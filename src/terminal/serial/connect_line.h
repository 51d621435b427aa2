// The caller's line on a connection that the door makes itself: board
// software that keeps the telnet side (ENiGMA 1/2's socket doors) listens
// on a loopback TCP port and passes its number; the door connects to it
// and exchanges the caller's bytes raw, with no telnet of its own. The
// connection is closed when the call ends.
#pragma once

#include "terminal/serial/enter_folding.h"
#include "terminal/serial/stream_line.h"

class ConnectLine : public StreamLine {
 public:
  // How long the board software may take to accept the connection.
  static constexpr int kConnectWaitMs = 5000;

  explicit ConnectLine(int port, long sendTimeOutTicks = kSendTimeOutTicks)
      : StreamLine(sendTimeOutTicks), port_(port) {}
  ~ConnectLine() override { Close(); }

 protected:
  int Attach(int& inFd, int& outFd) override;
  void Detach() override;
  void Decode(std::string_view received, std::string& data, std::string& replies) override;
  long WriteSome(int fd, const char* bytes, size_t n) override;

 private:
  int port_;
  int fd_ = -1;
  EnterFolding enter_;
};
