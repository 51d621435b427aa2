/*
 * Checks ListTableFiles in a fresh temporary directory: names come back in capitals and sorted,
 * program tables appear only when asked for, and only regular files count.
 */
#include "query/show_directory.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

TEST(ListTableFiles, SortedCapitalsWithoutTheProgramsOwnForCallers) {
  char dir[] = "/tmp/listtablesXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  // Mixed-case tables, two program tables, and two names that "*.DBF" must not match.
  for (const char* name : {"b.dbf", "A.DBF", "C.Dbf", "VOQDIR.DBF", "reviva.dbf", "notes.txt", "D.DBF.BAK"})
    std::ofstream(name) << "x";
  // A directory named like a table must not be listed.
  mkdir("SUB.DBF", 0755);

  EXPECT_EQ(ListTableFiles("*.DBF", false), (std::vector<std::string>{"A.DBF", "B.DBF", "C.DBF"}));
  EXPECT_EQ(ListTableFiles("*.DBF", true),
            (std::vector<std::string>{"A.DBF", "B.DBF", "C.DBF", "REVIVA.DBF", "VOQDIR.DBF"}));
  // "?" matches exactly one character.
  EXPECT_EQ(ListTableFiles("?.DBF", false), (std::vector<std::string>{"A.DBF", "B.DBF", "C.DBF"}));
  EXPECT_TRUE(ListTableFiles("*.XYZ", true).empty());

  ASSERT_EQ(chdir(old), 0);
  std::filesystem::remove_all(dir);
}
