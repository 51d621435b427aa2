// Helpers for the tests of CREATE, PACK and SORT: the open table, its
// files, and what other programs read in them.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tables/conversions.h"
#include "tables/dbf_test_util.h"
#include "tables/table_file.h"

namespace testutil {

// What a command prints on its standard output; empty when it fails.
inline std::string RunCapture(const std::string& command) {
  std::string out;
  FILE* f = popen(command.c_str(), "r");
  if (!f) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  if (pclose(f) != 0) return {};
  return out;
}

inline bool HaveProgram(const std::string& name) {
  return system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What python3-dbfread reads in `file`: a line with the field names, then
// the records, one line each, deleted ones last and marked "*": the fields
// joined by "|", C without trailing blanks, N as %g, D as mm/dd/yy, L as T,
// F or ?. Empty when it cannot read the file.
inline std::string DbfreadRecords(const std::string& file) {
  const char* script = R"PY(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='latin-1', load=True, ignore_missing_memofile=True)
def show(v):
    if v is None: return ''
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, (int, float)): return '%g' % v
    if hasattr(v, 'strftime'): return v.strftime('%m/%d/%y')
    return str(v).rstrip()
print('|'.join(t.field_names))
for flag, recs in ((' ', t.records), ('*', t.deleted)):
    for r in recs:
        print(flag + '|'.join(show(v) for v in r.values()))
)PY";
  WriteFile("read_with_dbfread.py", script);
  std::string out = RunCapture("/usr/bin/python3 read_with_dbfread.py '" + file + "' 2>/dev/null");
  unlink("read_with_dbfread.py");
  return out;
}

inline std::string Opened(CurrentTable& table, std::string name) {
  OpenResult r = OpenTable(table, name, false);
  return r.message;
}

// The header date bytes of today.
inline std::string TodayHeaderBytes() { return ConvertDate("", DateMode::kTodayToHeader); }

}  // namespace testutil
