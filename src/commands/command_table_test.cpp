/*
 * Pins down the prefix matching and the table's order, since the number a word gets drives the
 * dispatch and the level and table checks in the command loop.
 */
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "LIST STRUCTURE" keeps "TRUCTURE" because the table word is "LIST S" and the parameter starts
// after that S; "QUITTING" keeps "TING" for the same reason.
TEST(MatchCommand, FirstWordThatTheLineBeginsWithWins) {
  struct Case {
    std::string line;
    int16_t number;
    std::string parameter;
  };
  const Case cases[] = {
      {"HELP", kHelp, ""},
      {"HELPME", kHelp, ""},          // HELP takes no parameter
      {"NEXTPLEASE", kNext, "PLEASE"},
      {"QUITTING", kQuit, "TING"},
      {"GOTO5", kGoto, "5"},          // no blank needed
      {"GOTO   12  ", kGoto, "12"},
      {"LIST STRUCTURE", kListStructure, "TRUCTURE"},
      {"LIST STRU", kListStructure, "TRU"},
      {"LIST", kNoMatch, ""},
      {"LISTS", kNoMatch, ""},
      {"FIND SMITH JONES", kFind, "SMITH JONES"},
      {"USE PHONE.DBF", kUse, "PHONE.DBF"},
      {"/", kSlash, ""},
      {"/X", kSlash, ""},
      {"SCREEN", kScreen, ""},
      {"MENU", kMenu, ""},
      {"INFO", kInfo, ""},
      {"?", kNoMatch, ""},            // the loop turns a lone ? into HELP first
      {"?X", kNoMatch, ""},
      {"find", kNoMatch, ""},         // case counts; the prompt upper-cases
      {" FIND", kNoMatch, ""},
      {"", kNoMatch, ""},
      {"12", kNoMatch, ""},
  };
  // Number and parameter are both checked, and a mismatch reports the line.
  for (const Case& c : cases) {
    MatchResult r = MatchCommand(c.line);
    EXPECT_EQ(r.number, c.number) << "line: \"" << c.line << "\"";
    EXPECT_EQ(r.parameter, c.parameter) << "line: \"" << c.line << "\"";
  }
}

TEST(CommandTable, HoldsTheWordsInTheirFixedOrder) {
  const char* words[] = {"HELP", "CLS",   "DIR",  "USE",    "PREV", "FIND",  "BROWSE", "NEXT",
                         "GOTO", "DELETE", "EDIT", "ADD",   "CREATE", "LIST S", "PACK", "SORT",
                         "COUNT", "SUM",  "QUIT", "INFO",   "/",    "SCREEN", "MENU"};
  // i + 1 is the command number, and the flag must be true exactly for CLS (2) through QUIT (19).
  for (int i = 0; i < kCommandCount; ++i) {
    EXPECT_STREQ(kCommandTable[static_cast<size_t>(i)].word, words[i]);
    // Numbers 2..19 keep the text after the word.
    EXPECT_EQ(kCommandTable[static_cast<size_t>(i)].takesParameter, i + 1 >= 2 && i + 1 <= 19)
        << words[i];
  }
}

}  // namespace
