#include "query/use_table.h"

#include "query/query_commands.h"
#include "query/directory_access.h"
#include "query/table_access.h"
#include "tables/table_file.h"
#include "terminal/output.h"

void UseTable(Program& p) {
  if (p.pass.commandParameter.empty()) {
    CloseTable(p.table);
    return;
  }
  std::string name = p.pass.commandParameter;
  if (!name.ends_with(".DBF") && name.find('.') == std::string::npos) name += ".DBF";
  // The program's own tables hold the passwords and the configuration.
  if (!p.caller.localMode && IsProgramTable(name)) {
    PrintLine(p.term, "File is unavailable");
    return;
  }

  std::vector<DirectoryRecord> directory;
  // Without a directory table nothing is on offer; one that cannot be read
  // cannot vouch for any table. Either way its message has been shown.
  if (ReadDirectoryTable(p, SIZE_MAX, directory) != DirectoryState::kRead) return;
  if (CheckAccess(p, name, TermsFor(directory, name), true) != 0) return;
  if (OpenTableShowing(p, name, true) != 0) CloseTable(p.table);
}

void CmdUse(Program& p) {
  p.search.findText.clear();
  UseTable(p);
}
