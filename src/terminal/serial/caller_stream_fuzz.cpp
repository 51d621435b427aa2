// libFuzzer target: any bytes from a caller on a socket or a UTF-8
// terminal. The telnet decoder takes its commands out and answers each
// negotiation at most once; the UTF-8 decoder gives at most one character
// for each byte. Neither grows without bound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/serial/telnet.h"
#include "terminal/serial/utf8_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TelnetDecoder telnet;
  std::string opening = telnet.OpeningRequests();
  std::string typed, replies;
  for (size_t i = 0; i < size; ++i) telnet.Feed(data[i], typed, replies);
  if (typed.size() > size) abort();
  if (replies.size() > 3 * size) abort();

  Utf8Decoder utf8;
  std::string decoded;
  for (size_t i = 0; i < size; ++i) utf8.Feed(data[i], decoded);
  if (decoded.size() > size) abort();
  return 0;
}
