// Which tables a caller may open, and on what terms: the program's own
// tables stay with the SysOp, and the directory table VOQDIR.DBF gives each
// table on offer its access level and password.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's own tables: every name that begins with "VOQ" (VOQDIR.DBF
// holds every password) and the configuration table REVIVA.DBF. Any letter
// case.
bool IsProgramTable(const std::string& name);

// One record of the directory table, fields taken by position.
struct DirectoryRecord {
  std::vector<std::string> values;  // fields 1..14 (missing ones empty)
  std::string fileName;             // field 1 without trailing blanks, in capitals
  std::string subject;              // field 2 without trailing blanks
  std::string password;             // field 13 without trailing blanks; empty: none
  std::string level;                // field 14 without surrounding blanks; empty: 0
};

DirectoryRecord DirectoryRecordFromFields(const std::vector<std::string>& values);

// What opening one table asks of the caller: the highest level of all its
// directory records, and every password they hold (the caller has one try,
// and any of them opens the table).
struct AccessTerms {
  int32_t levelNumber = 0;
  std::string level;  // the level as the directory writes it
  std::vector<std::string> passwords;
};

// The terms for a table name, from every record naming it (any letter case).
AccessTerms TermsFor(const std::vector<DirectoryRecord>& directory, const std::string& tableName);

// True when the typed answer is one of the passwords (in capitals).
bool PasswordMatches(const std::string& answer, const std::vector<std::string>& passwords);
