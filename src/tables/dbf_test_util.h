// Helpers for tests: small dBASE III files built byte by byte in a
// temporary directory that is the current directory while a test runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tables/dbf_format.h"

namespace testutil {

struct FieldSpec {
  std::string name;
  char type;
  int length;
  int decimals = 0;
};

// The bytes of a table: standard header (33 + 32 x fields), the records as
// given (each must already be recordLength bytes, flag included).
inline std::string MakeDbf(const std::vector<FieldSpec>& fields, const std::vector<std::string>& records,
                           uint8_t version = dbf::kVersionPlain) {
  const size_t headerLength = 33 + 32 * fields.size();
  size_t recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  std::string out(headerLength, '\0');
  auto* h = reinterpret_cast<uint8_t*>(out.data());
  h[0] = version;
  h[1] = 124;
  h[2] = 1;
  h[3] = 2;
  dbf::EncodeFixed32(h + 4, static_cast<uint32_t>(records.size()));
  dbf::EncodeFixed16(h + 8, static_cast<uint16_t>(headerLength));
  dbf::EncodeFixed16(h + 10, static_cast<uint16_t>(recordLength));
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* d = h + 32 + 32 * i;
    for (size_t c = 0; c < fields[i].name.size() && c < 11; ++c) d[c] = fields[i].name[c];
    d[11] = static_cast<uint8_t>(fields[i].type);
    d[16] = static_cast<uint8_t>(fields[i].length);
    d[17] = static_cast<uint8_t>(fields[i].decimals);
  }
  out[headerLength - 1] = 0x0D;
  for (const auto& r : records) out += r;
  return out;
}

inline void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A fresh temporary directory, current for the life of the object.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zevodez-test-XXXXXX";
    path_ = mkdtemp(pattern);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

}  // namespace testutil
