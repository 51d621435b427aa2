// The SysOp's console: the terminal the program was started on, driven as
// the PC's 80 x 25 text screen, and its keyboard read as PC keys.
#pragma once

#include <termios.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/key_decoder.h"

class LocalConsole {
 public:
  LocalConsole() = default;
  ~LocalConsole() { Restore(); }
  LocalConsole(const LocalConsole&) = delete;
  LocalConsole& operator=(const LocalConsole&) = delete;

  // Takes over the terminal on inFd/outFd (raw keyboard) when both are
  // terminals. Without one there is no console: writes go nowhere and no
  // key arrives.
  void Open(int inFd, int outFd);
  // Puts the terminal back as it was found. Safe to call more than once.
  void Restore();
  // Hands the terminal back for a while (the SysOp's shell) and takes it again.
  void Suspend();
  void Resume();

  bool Present() const { return present_; }
  int KeyboardFd() const { return present_ ? inFd_ : -1; }

  // PC colour numbers: foreground 0..15, background 0..7.
  void SetColour(int foreground, int background);
  // The PC screen writer: 13 and 10 move the cursor, 12 clears (the scroll
  // region only, while one is set) and homes, 29 moves one column left,
  // NUL shows as a blank, other control characters and 128..255 as their
  // CP437 glyphs. Lines wrap at column 80.
  void Write(std::string_view text);
  // The console device: ANSI sequences inside the text act on the screen.
  void WriteDevice(std::string_view text);
  // Rows 1..bottom scroll; 0 lets the whole screen scroll.
  void SetScrollRegion(int bottom);
  void MoveCursor(int row, int column);
  void ShowCursor();
  void ClearWhole();

  // One key without waiting: "" when none, one character, or character 0
  // followed by the PC scan code for an extended key.
  std::string ReadKey();
  // Whether `key` (as ReadKey gives it) has been typed and not yet read.
  // The keys looked at stay waiting, in order, for ReadKey.
  bool KeyAhead(std::string_view key);

  // Asked while output waits for a terminal that takes nothing: when it
  // answers true the output is given up at once. A terminal that takes
  // nothing for the send time-out is given up on as well: its output is
  // dropped until it takes output again, so a stalled screen never holds
  // the call.
  void SetGiveUp(std::function<bool()> giveUp) { giveUp_ = std::move(giveUp); }

 private:
  void Send(std::string_view bytes);
  void ClearArea();
  // Moves the keys typed so far into ahead_ (complete keys only).
  void ReadAhead();

  bool present_ = false;
  bool raw_ = false;
  int inFd_ = -1;
  int outFd_ = -1;
  termios saved_{};
  KeyDecoder decoder_;
  int foreground_ = -1;
  int background_ = -1;
  int scrollBottom_ = 0;
  int column_ = 0;  // 0..80; -1 when unknown (after device output)
  int outFlags_ = -1;    // the output's file status flags as found
  bool stalled_ = false; // output is dropped until the terminal takes it again
  std::function<bool()> giveUp_;
  std::deque<std::string> ahead_;  // keys read for KeyAhead, not yet taken
};
