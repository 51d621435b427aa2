// libFuzzer target: random key streams into the line editor in every mode.
// The first byte picks the mode, the second the longest line (its top
// bit: a chat is on); the rest
// arrive from the caller's line, and the call ends (carrier gone) when
// they run out. Every line must end within its length, and the same bytes
// typed on the local keyboard must decode into keys without a stall.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/key_decoder.h"
#include "terminal/line_editor.h"

namespace {

// The caller's line as a fixed stream of bytes, gone when it runs dry.
class ByteStreamLine : public LineDriver {
 public:
  ByteStreamLine(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Open(const std::string&) override { return 0; }
  bool Carrier() override { return pos_ < size_; }
  int Waiting() override { return static_cast<int>(size_ - pos_); }
  int Read() override { return pos_ < size_ ? data_[pos_++] : -1; }
  int Send(const std::string& bytes) override {
    sent_ += bytes.size();
    return 0;
  }
  void Close() override {}
  int PollFd() const override { return -1; }
  size_t Remaining() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  size_t sent_ = 0;
};

constexpr int kModes[] = {kModePlain, kModePage, kModePassword, kModeUpper,
                          kModeChat,  kModeField, kModeKey};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int mode = kModes[data[0] % (sizeof kModes / sizeof kModes[0])];
  const int maxLength = 1 + (data[1] & 0x7f) % 89;  // every caller asks for one character or more
  const bool inChat = data[1] & 0x80;
  data += 2;
  size -= 2;

  KeyDecoder decoder;
  decoder.Feed(std::string(reinterpret_cast<const char*>(data), size));
  for (size_t guard = 0; !decoder.Empty(); ++guard) {
    if (guard > size) abort();  // every call takes at least one byte
    decoder.Next(true);
  }

  OutputState out;
  CallerInfo caller;
  caller.firstName = "Fuzz ";
  caller.lastName = "Caller";
  EditorState editor;
  editor.fieldTemplate = "TEMPLATE VALUE";
  editor.inChat = inChat;
  ProgramTexts texts;
  texts.dateStamp = "12/12/26";
  Clock clock;
  caller.endMinute = static_cast<int32_t>(clock.SecondsSinceMidnight() / 60) + 1000;
  LocalConsole console;
  ByteStreamLine line(data, size);
  Terminal term{out, caller, editor, texts, clock, console, &line, nullptr, false};

  while (line.Remaining() > 0) {
    const size_t before = line.Remaining();
    const std::string got = InputLine(term, maxLength, mode);
    const size_t longest = mode == kModePage ? 10 : static_cast<size_t>(maxLength);
    if (got != "EXIT" && got.size() > longest && !(mode == kModeKey && got.size() == 1)) abort();
    if (mode == kModeField && !got.empty() && got.size() != static_cast<size_t>(maxLength)) abort();
    if (line.Remaining() == before) break;  // returned without taking a key: the call is over
  }
  return 0;
}
