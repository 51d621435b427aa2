// The directory table VOQDIR.DBF as DIR and USE consult it, and the
// questions they ask before a table opens: the level and the password.
#pragma once

#include <string>
#include <vector>

#include "query/table_rights.h"
#include "startup/program.h"

enum class DirectoryState {
  kRead,         // the records are read
  kMissing,      // there is no directory table: no table has a level or password
  kUnreadable,   // it exists but could not be read (busy, not a table): nothing can be checked
};

// Opens VOQDIR.DBF without a lock (this closes the table in use), reads at
// most `limit` records, deleted ones included, and closes it again. A
// refusal shows its message.
DirectoryState ReadDirectoryTable(Program& p, size_t limit, std::vector<DirectoryRecord>& records);

// How many wrong answers to a table's password a call may give.
constexpr int kPasswordTries = 3;

// "Password: ", one answer echoed as blocks, "Access granted" or "Access
// denied". Returns 1 when the answer is one of the passwords of table
// `tableName`, else 0. A wrong answer is logged (the table and the caller,
// never what was typed) and counted; after kPasswordTries wrong answers in
// this call the table asks no more and refuses with a message. A lost line
// or an ending call at the question refuses without counting a try.
int AskPassword(Program& p, const std::string& tableName, const std::vector<std::string>& passwords);

// The level test and, when the table has a password, the question. Returns
// 0 when the caller may open the table; 1 when refused for the level
// ("Level n required!" shown, with a blank line before it when asked) and 2
// when refused for the password.
int CheckAccess(Program& p, const std::string& tableName, const AccessTerms& terms, bool blankLineBeforeLevel);
