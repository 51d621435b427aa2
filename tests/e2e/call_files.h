// The files of a call on the caller's line, written into the session's
// directory: REVIVA.DBF naming the door information file (DORINFO1.DEF
// unless the test names it otherwise), and DORINFO1.DEF itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dbf_builder.h"
#include "harness.h"

namespace e2e {

// The bundled demo directory.
inline const std::filesystem::path kDemo = std::filesystem::path(ZEVODEZ_SOURCE_DIR) / "demo";

// A drop file's lines, each ended by CR LF as boards write them.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline void WriteCallFiles(Session& s, ConfigValues config, const DoorValues& door) {
  if (config.doorInfo.empty()) config.doorInfo = "DORINFO1.DEF";
  s.WriteFile("REVIVA.DBF", ConfigTable(config));
  s.WriteFile("DORINFO1.DEF", DoorInfoFile(door));
}

}  // namespace e2e
