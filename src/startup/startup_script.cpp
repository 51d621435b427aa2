// AUTOEXEC.VOQ: its first line names the table to open when the call starts.
#include <fstream>

#include "query/table_access.h"
#include "startup/startup.h"
#include "base/file_utils.h"
#include "base/text_utils.h"

void RunStartupScript(Program& p) {
  const std::string script = "AUTOEXEC.VOQ";
  if (!FileExists(script)) return;
  std::string line;
  {
    std::ifstream in(ResolveName(script), std::ios::binary);
    if (!in) throw RunTimeError{ErrorNumber::kPermissionDenied};
    std::getline(in, line);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // No directory or password applies to this table; a refusal shows its
  // message and the call goes on with no table in use.
  std::string name = Trim(UpperCase(line));
  OpenTableShowing(p, name, true);
  p.menu.menuItem = 5;
}
