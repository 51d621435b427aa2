// Keys from a caller whose terminal is not on a serial line: Enter arrives
// as CR, CR LF or CR NUL and comes out as the one CR of the serial line;
// the Backspace key of today's terminals (DEL, 127) comes out as the
// backspace (8) that the line editor knows.
#pragma once

#include <string>

class EnterFolding {
 public:
  // Appends what the byte stands for (nothing for the tail of an Enter).
  void Feed(char byte, std::string& out);

 private:
  bool afterCr_ = false;
};
