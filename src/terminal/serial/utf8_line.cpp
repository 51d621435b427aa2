/*
 * Converts between the program's code page 437 text and a caller's UTF-8 terminal on top of
 * another line driver. Sends are converted whole; incoming bytes are pulled one at a time by
 * Waiting, fed through a decoder that keeps a partial sequence between calls, and queued for Read.
 */
#include "terminal/serial/utf8_line.h"

#include <array>
#include <utility>

#include "base/cp437.h"

namespace {

// More than this many decoded characters are left in the line's own buffer,
// where its flow control sees them.
constexpr size_t kMostDecoded = 256;

// Handles one- to three-byte forms; for example 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
uint32_t CodePointOf(std::string_view utf8) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(utf8[i])); };
  if (utf8.size() == 2) return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
  if (utf8.size() == 3) return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
  return utf8.empty() ? 0 : b(0);
}

// Code page 437 characters 128..255 by their Unicode code points.
const std::array<std::pair<uint32_t, uint8_t>, 128>& HighCharacters() {
  // Built once, on first use, from the glyphs of characters 128 to 255.
  static const auto table = [] {
    std::array<std::pair<uint32_t, uint8_t>, 128> t{};
    for (int c = 128; c < 256; ++c)
      t[static_cast<size_t>(c - 128)] = {CodePointOf(Cp437Glyph(static_cast<unsigned char>(c))),
                                         static_cast<uint8_t>(c)};
    return t;
  }();
  return table;
}

// Below 128 the code point is the character itself; otherwise a linear search of the 128 entries,
// with '?' when none matches.
char Cp437For(uint32_t codePoint) {
  if (codePoint < 128) return static_cast<char>(codePoint);
  for (const auto& [point, c] : HighCharacters())
    if (point == codePoint) return static_cast<char>(c);
  return '?';
}

}  // namespace

int Utf8Line::Send(const std::string& bytes) { return line_->Send(Cp437ToUtf8(bytes)); }

void Utf8Decoder::Feed(uint8_t byte, std::string& out) {
  // Each continuation byte adds six bits; the character goes out only when the last expected one
  // arrives.
  if (pending_ > 0 && (byte & 0xc0) == 0x80) {
    codePoint_ = (codePoint_ << 6) | (byte & 0x3f);
    if (--pending_ == 0) out += Cp437For(codePoint_);
    return;
  }
  // The interrupting byte is then decoded afresh, so one byte can add two characters.
  if (pending_ > 0) out += '?';  // a sequence cut short
  pending_ = 0;
  if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else if (byte >= 0xc2 && byte <= 0xdf) {
    codePoint_ = byte & 0x1f;
    pending_ = 1;
  } else if (byte >= 0xe0 && byte <= 0xef) {
    codePoint_ = byte & 0x0f;
    pending_ = 2;
  } else if (byte >= 0xf0 && byte <= 0xf4) {
    codePoint_ = byte & 0x07;
    pending_ = 3;
  } else {
    out += '?';  // a stray continuation byte or one that never starts a character
  }
}

int Utf8Line::Waiting() {
  std::string decoded;
  // Counts decoded characters, not raw bytes: bytes of an unfinished sequence leave the inner line
  // uncounted, and since one byte may add two characters the queue can end one past the limit.
  while (typed_.size() < kMostDecoded && line_->Waiting() > 0) {
    const int c = line_->Read();
    if (c < 0) break;
    decoded.clear();
    decoder_.Feed(static_cast<uint8_t>(c), decoded);
    typed_.insert(typed_.end(), decoded.begin(), decoded.end());
  }
  return static_cast<int>(typed_.size());
}

int Utf8Line::Read() {
  // Returned as unsigned so characters above 127 stay positive and -1 alone means nothing waiting.
  if (typed_.empty() && Waiting() == 0) return -1;
  const char c = typed_.front();
  typed_.pop_front();
  return static_cast<unsigned char>(c);
}

void Utf8Line::Close() {
  line_->Close();
  typed_.clear();
  // A half-finished sequence must not carry into the next call.
  decoder_ = Utf8Decoder{};
}
