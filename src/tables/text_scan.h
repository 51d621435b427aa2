// The fast text search over a table's raw bytes: large blocks read at
// absolute offsets, letters a to z matched as capitals, memory flat
// whatever the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The offset of the first occurrence of `text` (in capitals) that starts at
// or after `start` and ends at or before `end`, or -1. Bytes are compared
// with letters a to z turned to capitals; nothing else is folded.
int64_t FindTextInFile(int fd, int64_t start, int64_t end, const std::string& text);

// The same search in memory: the first match at or after `from`, or npos.
size_t FindTextInBlock(const char* data, size_t size, size_t from, const std::string& text);

// One text prepared once for many searches (a field search's CONTAINS).
class CapitalsFinder {
 public:
  explicit CapitalsFinder(const std::string& text);
  size_t Find(const char* data, size_t size, size_t from) const;
  size_t size() const { return want_.size(); }

  // Whether a short text (a field) holds it: Find without its set-up.
  bool In(const char* data, size_t size) const {
    const size_t n = want_.size();
    if (n == 0 || size < n) return false;
    const unsigned char* want = want_.data();
    const unsigned char* mask = mask_.data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i + n <= size; ++i) {
      if ((bytes[i] | mask[0]) != want[0]) continue;
      size_t k = 1;
      while (k < n && (bytes[i + k] | mask[k]) == want[k]) ++k;
      if (k == n) return true;
    }
    return false;
  }

 private:
  std::vector<unsigned char> want_, mask_;  // a byte matches when (byte | mask) == want
};
