/*
 * Decides which tables are the program's own and turns directory records into the level and
 * passwords needed to open a table.
 */
#include "query/table_rights.h"

#include "base/text_utils.h"

namespace {

constexpr size_t kDirectoryFields = 14;

}  // namespace

bool IsProgramTable(const std::string& name) {
  const std::string upper = UpperCase(name);
  return upper.starts_with("VOQ") || upper == "REVIVA.DBF" || upper == "REVIVA";
}

DirectoryRecord DirectoryRecordFromFields(const std::vector<std::string>& values) {
  DirectoryRecord r;
  r.values = values;
  // Never shrinks the fields; padding to 14 keeps positions 12 and 13 present.
  r.values.resize(std::max(values.size(), kDirectoryFields));
  r.fileName = UpperCase(TrimBlanksNuls(r.values[0]));
  r.subject = TrimBlanksNuls(r.values[1]);
  r.password = TrimBlanksNuls(r.values[12]);
  r.level = Trim(TrimBlanksNuls(r.values[13]));
  return r;
}

AccessTerms TermsFor(const std::vector<DirectoryRecord>& directory, const std::string& tableName) {
  AccessTerms terms;
  const std::string wanted = UpperCase(tableName);
  for (const DirectoryRecord& r : directory) {
    // A record with an empty name matches no table.
    if (r.fileName.empty() || r.fileName != wanted) continue;
    const int32_t level = RoundToInt32(NumericValue(r.level));
    // The highest numeric level wins: levels 2, empty and 3 give 3.
    if (level > terms.levelNumber) {
      terms.levelNumber = level;
      terms.level = r.level;
    }
    if (!r.password.empty()) terms.passwords.push_back(r.password);
  }
  return terms;
}

bool PasswordMatches(const std::string& answer, const std::vector<std::string>& passwords) {
  for (const std::string& p : passwords)
    if (answer == UpperCase(p)) return true;
  return false;
}
