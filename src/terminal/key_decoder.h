// Turns the bytes a Linux terminal sends for its keys into PC keys: a
// character, or character 0 followed by the PC scan code for the extended
// keys (F1 0;59 ... F10 0;68, arrows 0;72/75/77/80). The terminal speaks
// UTF-8: a letter such as "é" becomes its CP437 character, one the PC
// character set lacks is dropped.
#pragma once

#include <string>

class KeyDecoder {
 public:
  // Where the bytes come from: the SysOp's keyboard (a Linux terminal that
  // speaks UTF-8, Backspace as 127) or the caller's line, whose bytes are
  // the program's code page 437 characters already and pass as they are,
  // only the key sequences of the caller's terminal being decoded.
  enum class Source { kKeyboard, kCallerLine };
  explicit KeyDecoder(Source source = Source::kKeyboard) : source_(source) {}

  // Adds bytes read from the keyboard.
  void Feed(const std::string& bytes) { pending_ += bytes; }

  // The next whole key, or empty when none is complete yet. `escapeTimedOut`
  // says that no further byte came after a lone ESC, which is then the key 27.
  // A sequence the program does not know is dropped whole; one broken by a
  // control character is dropped and the character read afresh.
  std::string Next(bool escapeTimedOut);

  // True while the bytes held could still grow into an escape sequence or
  // a UTF-8 character.
  bool Incomplete() const;

  bool Empty() const { return pending_.empty(); }

 private:
  Source source_;
  std::string pending_;
};
