// A caller whose terminal speaks UTF-8 rather than the PC's code page 437:
// wraps the line of any kind. Every character above 127 sent (the box,
// block and line characters, accented letters) goes out as its UTF-8
// form; what the caller types in UTF-8 comes in as the code page 437
// character ("?" for one the code page does not have).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "terminal/serial/line_driver.h"

// UTF-8 typed by a caller, one byte at a time, to code page 437.
class Utf8Decoder {
 public:
  // Appends the character that the byte completes, if any.
  void Feed(uint8_t byte, std::string& out);

 private:
  uint32_t codePoint_ = 0;
  int pending_ = 0;  // continuation bytes still expected
};

class Utf8Line : public LineDriver {
 public:
  explicit Utf8Line(std::unique_ptr<LineDriver> line) : line_(std::move(line)) {}

  int Open(const std::string& settings) override { return line_->Open(settings); }
  bool Carrier() override { return line_->Carrier(); }
  int Waiting() override;
  int Read() override;
  int Send(const std::string& bytes) override;
  void Close() override;
  int PollFd() const override { return line_->PollFd(); }

 private:
  std::unique_ptr<LineDriver> line_;
  Utf8Decoder decoder_;
  std::deque<char> typed_;  // decoded, not yet read
};
