// The SysOp's console: the terminal the program was started on, driven as
// the PC's 80 x 25 text screen, and its keyboard read as PC keys.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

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

 private:
  void Send(std::string_view bytes);
  void ClearArea();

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
};
