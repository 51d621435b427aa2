// The files of a call on the caller's line, written into the session's
// directory: REVIVA.DBF naming the door information file (DORINFO1.DEF
// unless the test names it otherwise), and DORINFO1.DEF itself.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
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

// The caller's dot prompt, the cursor after it.
inline bool AtCallerPrompt(const Session& s) {
  return s.Caller().Row(s.Caller().CursorRow()) == "." && s.Caller().CursorColumn() == 2;
}

// The caller passes the splash screen and takes C from the menu (`menu`
// is what shows it: "CHOICE:" without colour, "Cmd" on the light bar),
// each answer ended by `enter`.
inline ::testing::AssertionResult CallerPastMenu(Session& s, std::string_view menu = "CHOICE:",
                                                 const std::string& enter = "\r") {
  if (auto r = s.WaitForCallerText("Press ENTER..."); !r) return r;
  s.TypeCaller(enter);
  if (auto r = s.WaitForCallerText(menu); !r) return r;
  s.TypeCaller("C" + enter);
  return ::testing::AssertionSuccess();
}

// The same, up to the dot prompt.
inline ::testing::AssertionResult CallerToDotPrompt(Session& s, std::string_view menu = "CHOICE:",
                                                    const std::string& enter = "\r") {
  if (auto r = CallerPastMenu(s, menu, enter); !r) return r;
  return s.WaitUntil([&] { return AtCallerPrompt(s); }, "the caller's dot prompt");
}

inline void WriteCallFiles(Session& s, ConfigValues config, const DoorValues& door) {
  if (config.doorInfo.empty()) config.doorInfo = "DORINFO1.DEF";
  s.WriteFile("REVIVA.DBF", ConfigTable(config));
  s.WriteFile("DORINFO1.DEF", DoorInfoFile(door));
}

}  // namespace e2e
