// The caller's keys: the characters of the caller's line, with the key
// sequences of today's terminals (arrows ESC [ A..D and ESC O A..D, Home,
// End, Delete, F-keys) decoded into the PC keys the SysOp's keyboard gives
// (character 0 and the scan code). A lone ESC is the Esc key once nothing
// has followed it for a short wait; a sequence the program does not know
// is dropped whole, so none of its bytes is ever typed into a line.
#pragma once

#include <string>

#include "terminal/key_decoder.h"
#include "terminal/serial/line_driver.h"

class CallerKeys {
 public:
  // How long the rest of a key sequence may take to arrive behind its ESC.
  static constexpr int kSequenceWaitMs = 100;

  // The next whole key from the line, or empty when none has come. Waits
  // (at most kSequenceWaitMs) only while a sequence has begun.
  std::string Next(LineDriver& line);

  // Forgets a sequence begun on a line that is no longer the caller's.
  void Reset() { decoder_ = KeyDecoder(KeyDecoder::Source::kCallerLine); }

 private:
  // A key from the bytes held; empty when they make none yet.
  std::string Decoded();

  KeyDecoder decoder_{KeyDecoder::Source::kCallerLine};
};
