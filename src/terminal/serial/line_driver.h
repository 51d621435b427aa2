// The caller's line. One interface with the six operations of a line
// driver; each kind of line (a serial device, standard input and output, a
// socket) is one implementation in this folder. The rest of the program
// holds only this interface.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

class LineDriver {
 public:
  virtual ~LineDriver() = default;

  // Opens the line from a settings text such as "COM1:2400,N,8,1,RB1024,XON".
  // Returns the driver's error number, 0 on success.
  virtual int Open(const std::string& settings) = 0;
  // True while the caller is connected.
  virtual bool Carrier() = 0;
  // Characters waiting to be read.
  virtual int Waiting() = 0;
  // One character from the line (0..255); -1 when none is waiting.
  virtual int Read() = 0;
  // Sends the bytes; returns 0 or the driver's error number.
  virtual int Send(const std::string& bytes) = 0;
  // Releases the line and restores it as it was found.
  virtual void Close() = 0;
  // A descriptor that becomes readable when the caller sends; -1 when none.
  virtual int PollFd() const = 0;
  // True once the other end has closed the line for good (the end of a
  // stream, a hung-up terminal): no carrier override brings it back.
  virtual bool Ended() { return false; }

  // Asked on every pass of a wait inside Send and Close (output held by
  // the caller, a line that takes nothing): when it answers true the wait
  // is given up at once, the send with the time-out's error number.
  virtual void SetGiveUp(std::function<bool()> giveUp) { giveUp_ = std::move(giveUp); }

 protected:
  bool GiveUp() const { return giveUp_ && giveUp_(); }

 private:
  std::function<bool()> giveUp_;
};
