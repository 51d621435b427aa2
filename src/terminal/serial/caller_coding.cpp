#include "terminal/serial/caller_coding.h"

#include <poll.h>

#include <utility>

#include "base/cp437.h"

namespace {

// More than this many decoded characters are left in the line's own buffer,
// where its flow control sees them.
constexpr size_t kMostDecoded = 256;

// Bytes of the UTF-8 character that starts with `lead`; 0 when it is no lead byte.
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

}  // namespace

bool TypedTextDecoder::Continues(uint8_t byte) const {
  if ((byte & 0xc0) != 0x80) return false;
  if (held_.size() != 1) return true;
  // The second byte of the shortest forms only (no overlong forms, no
  // surrogates, nothing above U+10FFFF).
  switch (static_cast<uint8_t>(held_[0])) {
    case 0xe0: return byte >= 0xa0;
    case 0xed: return byte <= 0x9f;
    case 0xf0: return byte >= 0x90;
    case 0xf4: return byte <= 0x8f;
    default: return true;
  }
}

void TypedTextDecoder::Feed(uint8_t byte, std::string& out) {
  if (!held_.empty()) {
    if (Continues(byte)) {
      held_ += static_cast<char>(byte);
      if (held_.size() < length_) return;
      const unsigned char c = Cp437FromUtf8(held_);
      out += c != 0 ? static_cast<char>(c) : '?';
      held_.clear();
      return;
    }
    Flush(out);  // no UTF-8 after all: the bytes were code page 437
  }
  length_ = Utf8Length(byte);
  if (length_ > 0)
    held_ += static_cast<char>(byte);
  else
    out += static_cast<char>(byte);
}

void TypedTextDecoder::Flush(std::string& out) {
  out += held_;
  held_.clear();
}

int CallerCodingLine::Send(const std::string& bytes) {
  return line_->Send(utf8Output_ ? Cp437ToUtf8(bytes) : bytes);
}

void CallerCodingLine::Take() {
  std::string decoded;
  while (typed_.size() < kMostDecoded && line_->Waiting() > 0) {
    const int c = line_->Read();
    if (c < 0) break;
    decoded.clear();
    decoder_.Feed(static_cast<uint8_t>(c), decoded);
    typed_.insert(typed_.end(), decoded.begin(), decoded.end());
  }
}

int CallerCodingLine::Waiting() {
  Take();
  if (typed_.empty() && decoder_.Holding()) {
    // The first byte of a UTF-8 character: the rest follows at once from a
    // UTF-8 terminal. When nothing follows, it was a code page 437 character.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kCharacterWaitMs);
    while (typed_.empty() && decoder_.Holding() && line_->Carrier()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || line_->PollFd() < 0) break;
      pollfd p{line_->PollFd(), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left));
      Take();
    }
    if (typed_.empty() && decoder_.Holding()) {
      std::string held;
      decoder_.Flush(held);
      typed_.insert(typed_.end(), held.begin(), held.end());
    }
  }
  return static_cast<int>(typed_.size());
}

int CallerCodingLine::Read() {
  if (typed_.empty() && Waiting() == 0) return -1;
  const char c = typed_.front();
  typed_.pop_front();
  return static_cast<unsigned char>(c);
}

void CallerCodingLine::Close() {
  line_->Close();
  typed_.clear();
  decoder_ = TypedTextDecoder{};
}
