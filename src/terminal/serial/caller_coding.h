// The character set on the caller's line, wrapped around a line of any
// kind. The program's text is code page 437; it goes out as it is, or as
// UTF-8 to a caller whose terminal speaks UTF-8 (every character above 127,
// the box, block and line characters and the accented letters).
//
// What the caller types comes in as code page 437 whichever way the line
// sends: board software that converts the door's output does not always
// convert the caller's input, so a UTF-8 terminal's "ë" may reach a CP437
// door as its two UTF-8 bytes, and a CP437 terminal's "é" a UTF-8 door as
// one byte that is no UTF-8. A whole UTF-8 character becomes its code page
// 437 character ("?" for one the code page does not have); any other byte
// is a code page 437 character already and is taken as it is.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "terminal/serial/line_driver.h"

// Bytes typed by a caller, one at a time, to code page 437.
class TypedTextDecoder {
 public:
  // Appends the characters that the byte completes, if any. A byte that may
  // begin a UTF-8 character is held until the next one tells.
  void Feed(uint8_t byte, std::string& out);
  // Gives the bytes held as code page 437 characters: nothing came to
  // complete them.
  void Flush(std::string& out);
  bool Holding() const { return !held_.empty(); }

 private:
  // True when the byte can follow the bytes held in a UTF-8 character.
  bool Continues(uint8_t byte) const;

  std::string held_;  // the start of a UTF-8 character
  size_t length_ = 0; // the bytes of that character
};

class CallerCodingLine : public LineDriver {
 public:
  // How long the rest of a UTF-8 character may take behind its first byte.
  static constexpr int kCharacterWaitMs = 50;

  CallerCodingLine(std::unique_ptr<LineDriver> line, bool utf8Output)
      : line_(std::move(line)), utf8Output_(utf8Output) {}

  int Open(const std::string& settings) override { return line_->Open(settings); }
  bool Carrier() override { return line_->Carrier(); }
  int Waiting() override;
  int Read() override;
  int Send(const std::string& bytes) override;
  void Close() override;
  int PollFd() const override { return line_->PollFd(); }
  bool Ended() override { return line_->Ended(); }
  void SetGiveUp(std::function<bool()> giveUp) override { line_->SetGiveUp(std::move(giveUp)); }

 private:
  void Take();

  std::unique_ptr<LineDriver> line_;
  bool utf8Output_;
  TypedTextDecoder decoder_;
  std::deque<char> typed_;  // decoded, not yet read
};
