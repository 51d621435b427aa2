/*
 * Holds the 23 command words in the order that gives each its number, and matches a typed line
 * against them by prefix, so table order decides which word wins.
 */
#include "commands/command_table.h"

#include <cstring>

#include "commands/handlers.h"
#include "base/text_utils.h"

const std::array<CommandEntry, kCommandCount> kCommandTable = {{
    {"HELP", false, CmdHelp},
    {"CLS", true, CmdCls},
    {"DIR", true, CmdDir},
    {"USE", true, CmdUse},
    {"PREV", true, CmdPrev},
    {"FIND", true, CmdFind},
    {"BROWSE", true, CmdBrowse},
    {"NEXT", true, CmdNext},
    {"GOTO", true, CmdGoto},
    {"DELETE", true, CmdDelete},
    {"EDIT", true, CmdEdit},
    {"ADD", true, CmdAdd},
    {"CREATE", true, CmdCreate},
    {"LIST S", true, CmdListStructure},
    {"PACK", true, CmdPack},
    {"SORT", true, CmdSort},
    {"COUNT", true, CmdCount},
    {"SUM", true, CmdSum},
    {"QUIT", true, CmdQuit},
    {"INFO", false, CmdInfo},
    {"/", false, CmdSlash},
    {"SCREEN", false, CmdScreen},
    {"MENU", false, CmdMenu},
}};

MatchResult MatchCommand(const std::string& line) {
  MatchResult r;
  r.number = kNoMatch;
  if (line.empty()) return r;
  for (int i = 0; i < kCommandCount; ++i) {
    const CommandEntry& entry = kCommandTable[static_cast<size_t>(i)];
    size_t len = std::strlen(entry.word);
    // The whole word must start the line, so "LIST" fails against "LIST S". An earlier word that
    // is a prefix of a later one would always win.
    if (line.compare(0, len, entry.word) == 0 && line.size() >= len) {
      r.number = static_cast<int16_t>(i + 1);
      // The rest is trimmed; for words without a parameter it is dropped, so "HELPME" is plain
      // HELP with an empty parameter.
      if (entry.takesParameter && line.size() > len) r.parameter = Trim(line.substr(len));
      return r;
    }
  }
  return r;
}
