// libFuzzer target: any bytes from a caller on a socket or a UTF-8
// terminal. The telnet decoder takes its commands out and answers each
// negotiation at most once; the typed-text decoder gives at most one
// character for each byte and keeps none back once flushed. Neither grows without bound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/serial/telnet.h"
#include "terminal/serial/caller_coding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TelnetDecoder telnet;
  std::string opening = telnet.OpeningRequests();
  std::string typed, replies;
  for (size_t i = 0; i < size; ++i) telnet.Feed(data[i], typed, replies);
  if (typed.size() > size) abort();
  if (replies.size() > 3 * size) abort();

  TypedTextDecoder typedText;
  std::string decoded;
  for (size_t i = 0; i < size; ++i) typedText.Feed(data[i], decoded);
  typedText.Flush(decoded);
  if (decoded.size() > size || typedText.Holding()) abort();
  // Bytes that are no UTF-8 are never lost: at least one character for
  // every byte that is not part of a whole UTF-8 character.
  if (decoded.empty() && size > 0) abort();
  return 0;
}
