/*
 * Reads the directory table and runs the level and password checks that come before a table opens.
 * ReadDirectoryTable opens the directory as the current table, which replaces whatever table was
 * open, then copies each record's field values and closes it. CheckAccess tests the caller's level
 * first and asks for a password only when that passes. Wrong answers are counted per upper-cased
 * table name in p.passwordTries.
 */
#include "query/directory_access.h"

#include "query/table_access.h"
#include "tables/record_io.h"
#include "tables/table_file.h"
#include "base/file_utils.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

constexpr const char* kDirectoryName = "VOQDIR.DBF";
constexpr int kPasswordLength = 16;

}  // namespace

DirectoryState ReadDirectoryTable(Program& p, size_t limit, std::vector<DirectoryRecord>& records) {
  records.clear();
  // Checked before opening, so that a failed open can tell a missing table from one that exists
  // but will not open.
  const bool exists = FileExists(kDirectoryName);
  std::string name = kDirectoryName;
  if (OpenTableShowing(p, name, false) != 0)
    return exists ? DirectoryState::kUnreadable : DirectoryState::kMissing;
  const int32_t count = p.table.recordCount;
  for (int32_t record = 1; record <= count && records.size() < limit; ++record) {
    p.table.currentRecord = record;
    ReadRecord(p.table);
    std::vector<std::string> values;
    // Field slots start at 1, so slot 0 is not copied.
    for (int16_t f = 1; f <= p.table.fieldCount; ++f)
      values.push_back(p.table.fields[static_cast<size_t>(f)].value);
    records.push_back(DirectoryRecordFromFields(values));
  }
  CloseTable(p.table);
  return DirectoryState::kRead;
}

int AskPassword(Program& p, const std::string& tableName, const std::vector<std::string>& passwords) {
  const std::string table = UpperCase(tableName);
  // A reference into the stored counts, so the ++wrong below updates them directly.
  int& wrong = p.passwordTries.wrong[table];
  if (wrong >= kPasswordTries) {
    p.out.textColour = 4;
    PrintLine(p.term, " ");
    PrintLineValue(p.term, "Too many wrong passwords: " + table + " asks no more in this call");
    p.out.textColour = p.out.defaultColour;
    return 0;
  }
  p.out.textColour = 14;
  PrintLine(p.term, " ");
  PrintText(p.term, "Password: ");
  const std::string answer = InputLine(p.term, kPasswordLength, kModePassword);
  // A line that went while the question waited is no guess: nothing is
  // counted or logged, and the table stays closed.
  if (CallerGone(p.term)) return 0;
  PrintLine(p.term, " ");
  int granted = 0;
  if (PasswordMatches(answer, passwords)) {
    p.out.textColour = 5;
    PrintLine(p.term, "Access granted");
    PrintLine(p.term, " ");
    granted = 1;
  } else {
    p.out.textColour = 4;
    PrintLine(p.term, "Access denied");
    ++wrong;
    p.log.Write('+', "Wrong password for " + table + " by " + p.caller.firstName + p.caller.lastName +
                         " (" + std::to_string(wrong) + " of" + NumberText(kPasswordTries) + ")");
  }
  p.out.textColour = p.out.defaultColour;
  return granted;
}

int CheckAccess(Program& p, const std::string& tableName, const AccessTerms& terms, bool blankLineBeforeLevel) {
  if (p.caller.accessLevel < terms.levelNumber) {
    p.out.textColour = 4;
    if (blankLineBeforeLevel) PrintLine(p.term, " ");
    PrintLineValue(p.term, "Level " + terms.level + " required!");
    p.out.textColour = p.out.defaultColour;
    return 1;
  }
  if (!terms.passwords.empty() && AskPassword(p, tableName, terms.passwords) == 0) return 2;
  return 0;
}
