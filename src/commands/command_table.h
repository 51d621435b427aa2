// The 23 command words in their fixed order; the number drives the dispatch.
#pragma once

#include <array>
#include <string>

#include "startup/program.h"

struct CommandEntry {
  const char* word;
  bool takesParameter;
  void (*handler)(Program&);
};

constexpr int kCommandCount = 23;
extern const std::array<CommandEntry, kCommandCount> kCommandTable;

// Command numbers (1-based, as in the table).
enum CommandNumber : int16_t {
  kHelp = 1, kCls, kDir, kUse, kPrev, kFind, kBrowse, kNext, kGoto, kDelete, kEdit, kAdd,
  kCreate, kListStructure, kPack, kSort, kCount, kSum, kQuit, kInfo, kSlash, kScreen, kMenu,
  kNoMatch = 24,
};

struct MatchResult {
  int16_t number = 0;       // 1..23, or 24 when no word matched or the line is empty
  std::string parameter;    // text after the word, trimmed, for numbers 2..19
};

// Matches a command line against the words in table order; the first
// word that the line begins with wins.
MatchResult MatchCommand(const std::string& line);
