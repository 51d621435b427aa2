#include "terminal/key_decoder.h"

#include <cstdlib>

#include "base/cp437.h"

namespace {

std::string Extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Scan code of a final letter after ESC [ or ESC O; 0 if not a known key.
int LetterKey(char c) {
  switch (c) {
    case 'A': return 72;  // up
    case 'B': return 80;  // down
    case 'C': return 77;  // right
    case 'D': return 75;  // left
    case 'H': return 71;  // home
    case 'F': return 79;  // end
    case 'P': return 59;  // F1
    case 'Q': return 60;  // F2
    case 'R': return 61;  // F3
    case 'S': return 62;  // F4
    default: return 0;
  }
}

// Scan code of ESC [ n ~; 0 if not a known key.
int TildeKey(int n) {
  switch (n) {
    case 1: case 7: return 71;  // home
    case 2: return 82;          // insert
    case 3: return 83;          // delete
    case 4: case 8: return 79;  // end
    case 5: return 73;          // page up
    case 6: return 81;          // page down
    case 11: return 59;
    case 12: return 60;
    case 13: return 61;
    case 14: return 62;
    case 15: return 63;
    case 17: return 64;
    case 18: return 65;
    case 19: return 66;
    case 20: return 67;
    case 21: return 68;
    case 23: return 133;  // F11
    case 24: return 134;  // F12
    default: return 0;
  }
}

// Bytes of the UTF-8 character that starts with `lead`; 0 when it is no lead byte.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Parameter bytes a key sequence may carry before its final byte; a longer
// run is no key.
constexpr size_t kMostParameters = 16;

}  // namespace

bool KeyDecoder::Incomplete() const {
  if (pending_.empty()) return false;
  if (pending_[0] == 27) return true;
  if (source_ == Source::kCallerLine) return false;
  size_t length = Utf8Length(static_cast<unsigned char>(pending_[0]));
  if (length == 0 || pending_.size() >= length) return false;
  for (size_t i = 1; i < pending_.size(); ++i) {
    if (!Continuation(pending_[i])) return false;
  }
  return true;
}

std::string KeyDecoder::Next(bool escapeTimedOut) {
  if (pending_.empty()) return {};
  unsigned char first = static_cast<unsigned char>(pending_[0]);
  if (source_ == Source::kCallerLine && first != 27) {
    pending_.erase(0, 1);
    return std::string(1, static_cast<char>(first));
  }
  if (size_t length = Utf8Length(first); length > 0) {
    size_t whole = 1;
    while (whole < length && whole < pending_.size() && Continuation(pending_[whole])) ++whole;
    if (whole < length && whole == pending_.size() && !escapeTimedOut) return {};  // more to come
    std::string character = pending_.substr(0, whole);
    pending_.erase(0, whole);
    unsigned char pc = whole == length ? Cp437FromUtf8(character) : 0;
    if (pc != 0) return std::string(1, static_cast<char>(pc));
    return Next(escapeTimedOut);  // nothing the PC can show: dropped
  }
  if (first != 27) {
    pending_.erase(0, 1);
    if (first == 127) return std::string(1, '\b');  // the Linux Backspace key
    return std::string(1, static_cast<char>(first));
  }
  if (pending_.size() == 1) {
    if (!escapeTimedOut) return {};
    pending_.clear();
    return std::string(1, 27);
  }
  char second = pending_[1];
  if (second != '[' && second != 'O') {
    // ESC followed by an ordinary key: the ESC stands alone.
    pending_.erase(0, 1);
    return std::string(1, 27);
  }
  // Find the final byte of the sequence (0x40..0x7E after parameters).
  size_t i = 2;
  if (second == '[' && i < pending_.size() && pending_[i] == '[') {
    // Linux console F1..F5: ESC [ [ A..E
    if (i + 1 >= pending_.size()) {
      if (!escapeTimedOut) return {};
      pending_.clear();
      return std::string(1, 27);
    }
    char c = pending_[i + 1];
    pending_.erase(0, i + 2);
    if (c >= 'A' && c <= 'E') return Extended(59 + (c - 'A'));
    return {};
  }
  while (i < pending_.size()) {
    unsigned char c = static_cast<unsigned char>(pending_[i]);
    if (c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20 || c > 0x7E || i - 2 >= kMostParameters) {
      // No key sequence after all: what came so far is dropped, and the byte
      // that broke it (an Enter, another ESC) is read afresh.
      pending_.erase(0, i);
      return Next(escapeTimedOut);
    }
    ++i;
  }
  if (i >= pending_.size()) {
    if (!escapeTimedOut) return {};
    // A broken sequence: drop it rather than type its bytes.
    pending_.clear();
    return std::string(1, 27);
  }
  std::string params = pending_.substr(2, i - 2);
  char final = pending_[i];
  pending_.erase(0, i + 1);
  int scan = 0;
  if (final == '~') {
    scan = TildeKey(std::atoi(params.c_str()));
  } else {
    scan = LetterKey(final);
  }
  if (scan == 0) return Next(escapeTimedOut);  // unknown key: ignored
  return Extended(scan);
}
