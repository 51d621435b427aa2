// The settings text of the caller's line, for example
// "COM1:2400 BAUD,N,8,1,RB1024,XON": the port name, a colon, then speed,
// parity, data bits, stop bits and optional items for the receive-buffer
// size ("RB" and a number) and the flow option.
#pragma once

#include <cstdint>
#include <string>

enum class FlowMode { kNone, kHardware, kXonXoff };

// Error numbers of the line drivers.
namespace LineError {
constexpr int kNone = 0;
constexpr int kBadSettings = 5;     // unreadable settings or no such port
constexpr int kNoMemory = 7;        // the receive buffer cannot be had
constexpr int kSendTimeOut = 24;    // a character was not sent within the time-out
constexpr int kNotOpen = 52;        // the line is not open
constexpr int kNoDevice = 54;       // nothing that behaves as a serial line answers
constexpr int kNothingWaiting = 62; // a read found nothing received
}  // namespace LineError

struct LineSettings {
  std::string portName;   // the text before the colon: "COM1", "/dev/pts/3"
  int32_t speed = 0;      // bits per second
  char parity = 'N';      // 'N', 'E' or 'O'
  int dataBits = 8;       // 7 or 8
  int stopBits = 1;       // 1 or 2
  int32_t bufferSize = 128;
  FlowMode flow = FlowMode::kNone;
};

constexpr int32_t kMinBufferSize = 128;
constexpr int32_t kMaxBufferSize = 65535;  // the count is 16 bits wide

// Reads a settings text. Returns 0, or the error number that makes the
// open fail (kBadSettings, kNoMemory).
int ParseLineSettings(const std::string& text, LineSettings& settings);

// The device that a port name stands for: COM1..COM4 are /dev/ttyS0..3, a
// name that begins with "/" is that device. Empty for any other name.
std::string DeviceForPort(const std::string& portName);
