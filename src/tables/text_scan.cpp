#include "tables/text_scan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tables/table_io.h"

namespace {

constexpr int64_t kBlockSize = 1 << 20;
constexpr int64_t kFirstBlockSize = 1 << 12;

}  // namespace

// Per byte of the text: what a file byte must equal after OR-ing the mask
// (0x20 folds exactly the two cases of a letter, nothing else).
CapitalsFinder::CapitalsFinder(const std::string& text) {
  for (unsigned char c : text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    mask_.push_back(letter ? 0x20 : 0);
    want_.push_back(letter ? (c | 0x20) : c);
  }
}

size_t FindTextInBlock(const char* data, size_t size, size_t from, const std::string& text) {
  return CapitalsFinder(text).Find(data, size, from);
}

size_t CapitalsFinder::Find(const char* data, size_t size, size_t from) const {
  const size_t n = want_.size();
  if (n == 0 || size < n || from > size - n) return std::string::npos;
  const unsigned char* want = want_.data();
  const unsigned char* mask = mask_.data();
  auto matchesAt = [&](const unsigned char* p) {
    for (size_t k = 0; k < n; ++k)
      if ((p[k] | mask[k]) != want[k]) return false;
    return true;
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  const size_t lastStart = size - n;  // the last place a match can begin
  size_t i = from;
#if defined(__SSE2__)
  // Candidates where both the first and the last byte fit, 16 at a time.
  const __m128i firstWant = _mm_set1_epi8(static_cast<char>(want[0]));
  const __m128i firstMask = _mm_set1_epi8(static_cast<char>(mask[0]));
  const __m128i lastWant = _mm_set1_epi8(static_cast<char>(want[n - 1]));
  const __m128i lastMask = _mm_set1_epi8(static_cast<char>(mask[n - 1]));
  while (i + 16 <= lastStart + 1) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + n - 1));
    const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), firstWant),
                                      _mm_cmpeq_epi8(_mm_or_si128(b, lastMask), lastWant));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    while (bits != 0) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (matchesAt(bytes + at)) return at;
      bits &= bits - 1;
    }
    i += 16;
  }
#endif
  for (; i <= lastStart; ++i)
    if (matchesAt(bytes + i)) return i;
  return std::string::npos;
}

int64_t FindTextInFile(int fd, int64_t start, int64_t end, const std::string& text) {
  const int64_t n = static_cast<int64_t>(text.size());
  if (n == 0 || start < 0 || end - start < n) return -1;
  // Each block is read with the n - 1 bytes after it, so a match running
  // across the block's end is found in the block where it starts. Blocks
  // grow from a few kilobytes: an onward search whose match lies close by
  // (NEXT, BROWSE) reads little, a long one reads large blocks.
  const CapitalsFinder finder(text);
  std::vector<char> buffer;
  int64_t block = kFirstBlockSize;
  for (int64_t blockStart = start; blockStart <= end - n;
       blockStart += block, block = std::min<int64_t>(block * 2, kBlockSize)) {
    const int64_t want = std::min<int64_t>(block + n - 1, end - blockStart);
    if (buffer.size() < static_cast<size_t>(want)) buffer.resize(static_cast<size_t>(want));
    const size_t got = ReadAt(fd, buffer.data(), static_cast<size_t>(want), blockStart);
    const size_t at = finder.Find(buffer.data(), got, 0);
    if (at != std::string::npos) return blockStart + static_cast<int64_t>(at);
    if (got < static_cast<size_t>(want)) break;  // the file ends early
  }
  return -1;
}
