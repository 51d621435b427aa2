// The dBASE III data file as stored: named offsets and little-endian
// helpers. Nothing here touches a file; readers and writers use these to
// turn bytes into numbers and back, never a packed struct.
//
// Layout: a 32-byte header at offset 0, one 32-byte field descriptor per
// field from offset 32, the terminator 0x0D, then the records from
// `headerLength` on, each `recordLength` bytes: a deletion flag (blank or
// "*") followed by every field's bytes in field order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbf {

// Header (32 bytes).
constexpr size_t kHeaderSize = 32;
constexpr size_t kVersion = 0;        // 1 byte: 0x03 or 0x83
constexpr size_t kUpdateYear = 1;     // 1 byte: years since 1900 (older files: year modulo 100)
constexpr size_t kUpdateMonth = 2;    // 1 byte
constexpr size_t kUpdateDay = 3;      // 1 byte
constexpr size_t kRecordCount = 4;    // 4 bytes
constexpr size_t kHeaderLength = 8;   // 2 bytes: offset of record 1
constexpr size_t kRecordLength = 10;  // 2 bytes: 1 + the sum of the field widths

constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;

// Field descriptor (32 bytes each, from offset 32).
constexpr size_t kDescriptorSize = 32;
constexpr size_t kFieldName = 0;      // 11 bytes, NUL padded
constexpr size_t kFieldNameSize = 11;
constexpr size_t kFieldType = 11;     // 1 byte: C, D, N, L or another letter
constexpr size_t kFieldAddress = 12;  // 4 bytes, not interpreted
constexpr size_t kFieldLength = 16;   // 1 byte, 0..255
constexpr size_t kFieldDecimals = 17; // 1 byte
constexpr size_t kFieldReserved = 18; // 14 bytes

constexpr uint8_t kTerminator = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;  // written by other tools after the last record; never by us

// What this program can hold: the field table has entries 0..128 and the
// header length is a 16-bit signed number.
constexpr int kMaxFields = 128;
constexpr int kMaxHeaderLength = 32767;

inline uint16_t DecodeFixed16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t DecodeFixed32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void EncodeFixed16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void EncodeFixed32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace dbf
