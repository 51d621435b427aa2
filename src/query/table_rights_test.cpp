/*
 * Checks program-table names in any case, directory fields taken by position and trimmed, access
 * terms gathered across records, and password comparison in capitals.
 */
#include "query/table_rights.h"

#include <gtest/gtest.h>

namespace {

DirectoryRecord Entry(const std::string& file, const std::string& password, const std::string& level) {
  std::vector<std::string> values(14);
  // Trailing blanks on each field test the trimming.
  values[0] = file + "   ";
  values[1] = "Subject of " + file + "   ";
  values[12] = password + "    ";
  values[13] = level;
  return DirectoryRecordFromFields(values);
}

}  // namespace

TEST(TableRights, ProgramTablesInAnyCase) {
  for (const char* name : {"VOQDIR.DBF", "voqdir.dbf", "VOQLOG.DBF", "REVIVA.DBF", "Reviva.dbf"})
    EXPECT_TRUE(IsProgramTable(name)) << name;
  // A "VOQ" inside a name, or a longer REVIVA name, is not a program table.
  for (const char* name : {"PHONE.DBF", "MYVOQ.DBF", "REVIVAL.DBF", ""})
    EXPECT_FALSE(IsProgramTable(name)) << name;
}

TEST(TableRights, DirectoryRecordByPosition) {
  // The level " 3" loses its leading blank too.
  DirectoryRecord r = Entry("phone.dbf", "Secret", " 3");
  EXPECT_EQ(r.fileName, "PHONE.DBF");
  EXPECT_EQ(r.subject, "Subject of phone.dbf");
  EXPECT_EQ(r.password, "Secret");
  EXPECT_EQ(r.level, "3");
  // A directory table with fewer fields: no password, level 0.
  DirectoryRecord short_ = DirectoryRecordFromFields({"A.DBF", "Subject"});
  EXPECT_EQ(short_.password, "");
  EXPECT_EQ(short_.level, "");
  EXPECT_EQ(short_.values.size(), 14u);
}

TEST(TableRights, TermsGatherEveryRecordOfTheTableInAnyCase) {
  // Two PHONE records differ only in case; another table's record and a nameless one must not
  // count.
  std::vector<DirectoryRecord> directory = {
      Entry("PHONE.DBF", "", "2"), Entry("OTHER.DBF", "X", "4"), Entry("phone.dbf", "alpha", ""),
      Entry("PHONE.DBF", "BETA", "3"), Entry("", "", "4"),
  };
  AccessTerms terms = TermsFor(directory, "PHONE.DBF");
  EXPECT_EQ(terms.levelNumber, 3);
  EXPECT_EQ(terms.level, "3");
  // Passwords keep record order, and the record without one adds none.
  EXPECT_EQ(terms.passwords, (std::vector<std::string>{"alpha", "BETA"}));

  // An unlisted table asks for level 0 and no password.
  AccessTerms none = TermsFor(directory, "NOTLISTED.DBF");
  EXPECT_EQ(none.levelNumber, 0);
  EXPECT_TRUE(none.passwords.empty());
}

TEST(TableRights, PasswordsCompareInCapitals) {
  const std::vector<std::string> passwords = {"alpha", "Beta"};
  EXPECT_TRUE(PasswordMatches("ALPHA", passwords));
  EXPECT_TRUE(PasswordMatches("BETA", passwords));
  EXPECT_FALSE(PasswordMatches("GAMMA", passwords));
  EXPECT_FALSE(PasswordMatches("", passwords));
  // A trailing blank in the answer fails the match.
  EXPECT_FALSE(PasswordMatches("ALPHA ", passwords));
}
