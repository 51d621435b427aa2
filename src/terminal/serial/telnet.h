// The telnet protocol as a door needs it on a connection that the board
// software hands over: commands and option negotiations are taken out of
// what the caller sends and answered.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Telnet {
constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;

constexpr uint8_t kBinary = 0;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;
}  // namespace Telnet

class TelnetDecoder {
 public:
  // What the door asks for when it takes over the connection: it echoes,
  // sends 8-bit text and works a character at a time without go-aheads.
  std::string OpeningRequests();

  // Takes one byte from the connection. A data byte is appended to `data`;
  // an answer the other side is owed is appended to `replies`.
  void Feed(uint8_t byte, std::string& data, std::string& replies);

  bool WeDo(uint8_t option) const { return us_[option].on; }
  bool TheyDo(uint8_t option) const { return them_[option].on; }

 private:
  enum class State { kData, kIac, kOption, kSub, kSubIac };
  struct OptionState {
    bool on = false;
    bool asked = false;  // we asked and wait for the answer
  };

  void Negotiate(uint8_t command, uint8_t option, std::string& replies);
  static void Reply(std::string& replies, uint8_t command, uint8_t option);

  State state_ = State::kData;
  uint8_t command_ = 0;
  size_t subLength_ = 0;
  std::array<OptionState, 256> us_{};
  std::array<OptionState, 256> them_{};
};
