// The caller's line on the program's standard input and output, as board
// software that runs doors on a pseudo-terminal (or a pipe) hands it over.
// A terminal there is put in raw mode for the call (no echo, no line
// editing, no CR or LF translation) and given back as it was found.
#pragma once

#include <termios.h>

#include "terminal/serial/enter_folding.h"
#include "terminal/serial/stream_line.h"

class StdioLine : public StreamLine {
 public:
  explicit StdioLine(int inFd = 0, int outFd = 1, long sendTimeOutTicks = kSendTimeOutTicks)
      : StreamLine(sendTimeOutTicks), in_{inFd}, out_{outFd} {}
  ~StdioLine() override { Close(); }

 protected:
  int Attach(int& inFd, int& outFd) override;
  void Detach() override;
  void Decode(std::string_view received, std::string& data, std::string& replies) override;

 private:
  // One descriptor as it was found.
  struct Found {
    int fd;
    int flags = 0;
    bool terminal = false;
    termios mode{};
  };
  // Makes the descriptor non-blocking and, when it is a terminal, raw.
  static bool TakeOver(Found& found, bool makeRaw);
  static void GiveBack(const Found& found);

  Found in_;
  Found out_;
  EnterFolding enter_;
};
