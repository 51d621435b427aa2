#include "terminal/serial/telnet.h"

namespace {

// A subnegotiation that never ends is not held against the caller's typing
// for ever: after this many bytes the input counts as data again.
constexpr size_t kLongestSubnegotiation = 1024;

bool WeOffer(uint8_t option) {
  return option == Telnet::kEcho || option == Telnet::kSuppressGoAhead ||
         option == Telnet::kBinary;
}

bool WeAccept(uint8_t option) {
  return option == Telnet::kSuppressGoAhead || option == Telnet::kBinary;
}

}  // namespace

void TelnetDecoder::Reply(std::string& replies, uint8_t command, uint8_t option) {
  replies += static_cast<char>(Telnet::kIac);
  replies += static_cast<char>(command);
  replies += static_cast<char>(option);
}

std::string TelnetDecoder::OpeningRequests() {
  std::string out;
  for (uint8_t option : {Telnet::kEcho, Telnet::kSuppressGoAhead, Telnet::kBinary}) {
    if (us_[option].on || us_[option].asked) continue;
    us_[option].asked = true;
    Reply(out, Telnet::kWill, option);
  }
  if (!them_[Telnet::kSuppressGoAhead].on && !them_[Telnet::kSuppressGoAhead].asked) {
    them_[Telnet::kSuppressGoAhead].asked = true;
    Reply(out, Telnet::kDo, Telnet::kSuppressGoAhead);
  }
  return out;
}

// Each side of each option is on or off; an answer is sent only when the
// state changes or a request is refused, and never to the answer of our
// own request, so two sides can never loop.
void TelnetDecoder::Negotiate(uint8_t command, uint8_t option, std::string& replies) {
  switch (command) {
    case Telnet::kDo: {
      OptionState& s = us_[option];
      const bool asked = s.asked;
      s.asked = false;
      if (!WeOffer(option)) {
        Reply(replies, Telnet::kWont, option);
      } else if (!s.on) {
        s.on = true;
        if (!asked) Reply(replies, Telnet::kWill, option);
      }
      break;
    }
    case Telnet::kDont: {
      OptionState& s = us_[option];
      const bool asked = s.asked;
      s.asked = false;
      if (s.on || asked) {
        const bool wasOn = s.on;
        s.on = false;
        if (wasOn) Reply(replies, Telnet::kWont, option);
      }
      break;
    }
    case Telnet::kWill: {
      OptionState& s = them_[option];
      const bool asked = s.asked;
      s.asked = false;
      if (!WeAccept(option)) {
        Reply(replies, Telnet::kDont, option);
      } else if (!s.on) {
        s.on = true;
        if (!asked) Reply(replies, Telnet::kDo, option);
      }
      break;
    }
    case Telnet::kWont: {
      OptionState& s = them_[option];
      const bool wasOn = s.on;
      s.on = false;
      s.asked = false;
      if (wasOn) Reply(replies, Telnet::kDont, option);
      break;
    }
    default:
      break;
  }
}

void TelnetDecoder::Feed(uint8_t byte, std::string& data, std::string& replies) {
  switch (state_) {
    case State::kData:
      if (byte == Telnet::kIac)
        state_ = State::kIac;
      else
        data += static_cast<char>(byte);
      return;
    case State::kIac:
      if (byte == Telnet::kIac) {
        data += static_cast<char>(byte);
        state_ = State::kData;
      } else if (byte == Telnet::kSb) {
        subLength_ = 0;
        state_ = State::kSub;
      } else if (byte >= Telnet::kWill) {
        command_ = byte;
        state_ = State::kOption;
      } else {
        state_ = State::kData;  // NOP, go-ahead, break, are-you-there...: nothing for the door
      }
      return;
    case State::kOption:
      Negotiate(command_, byte, replies);
      state_ = State::kData;
      return;
    case State::kSub:
      if (byte == Telnet::kIac)
        state_ = State::kSubIac;
      else if (++subLength_ > kLongestSubnegotiation)
        state_ = State::kData;
      return;
    case State::kSubIac:
      state_ = byte == Telnet::kSe ? State::kData : State::kSub;
      return;
  }
}
