// AUTOEXEC.VOQ: its first line names the table to open when the call starts.
#include <algorithm>
#include <fstream>

#include "query/table_access.h"
#include "startup/startup.h"
#include "base/file_utils.h"
#include "base/text_utils.h"

namespace {
constexpr size_t kScriptLineLimit = 4096;
}

void RunStartupScript(Program& p) {
  const std::string script = "AUTOEXEC.VOQ";
  if (!FileExists(script)) return;
  std::string line;
  {
    std::ifstream in(ResolveName(script), std::ios::binary);
    if (!in) throw RunTimeError{ErrorNumber::kPermissionDenied};
    // Only the first line names the table, and no table name is long: at
    // most kScriptLineLimit bytes are read, whatever the file holds.
    line.resize(kScriptLineLimit);
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<size_t>(in.gcount()));
  }
  line.resize(std::min(line.find('\n'), line.size()));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // No directory or password applies to this table; a refusal shows its
  // message and the call goes on with no table in use.
  std::string name = Trim(UpperCase(line));
  OpenTableShowing(p, name, true);
  p.menu.menuItem = 5;
}
