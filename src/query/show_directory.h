// DIR: the table files of the current directory with their record counts,
// dates and subjects, the choice of one by number, its directory entry and
// the table opened under its level and password.
#pragma once

#include <string>
#include <vector>

#include "query/table_rights.h"
#include "startup/program.h"

// The table files matching `pattern` (a "*"/"?" pattern, any letter case)
// in the current directory, in capitals, sorted by character codes, at most
// 250. The program's own tables only when `withProgramTables`.
std::vector<std::string> ListTableFiles(const std::string& pattern, bool withProgramTables);

// The listing and the choice.
void ShowDirectory(Program& p, const std::string& pattern);

// The entry page of one directory record.
void ShowDirectoryEntry(Program& p, const DirectoryRecord& record);
