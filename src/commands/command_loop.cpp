/*
 * Runs one command line per pass: it reads the line from the menu or a "." prompt, ends the call
 * if the caller is gone, and warns a remote caller with under two minutes left. The line is
 * matched to a command number, a leading number that is a valid record number turns it into GOTO,
 * and anything unmatched becomes NEXT. Record commands are refused while no table is in use, and
 * MayRun applies level and read-only checks before the table's handler runs. A
 * TableChangedElsewhere thrown by a handler closes the changed table, and the colour is reset
 * after each pass.
 */
#include "commands/command_loop.h"

#include "commands/command_table.h"
#include "commands/handlers.h"
#include "query/table_access.h"
#include "startup/call_control.h"
#include "tables/table_io.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

// Record commands that need a table in use: FIND..ADD and LIST S..SUM.
bool NeedsTable(int16_t number) {
  // FIND..ADD covers FIND, BROWSE, NEXT, GOTO, DELETE, EDIT and ADD; LIST S..SUM covers LIST S,
  // PACK, SORT, COUNT and SUM. PREV (5) lies outside both ranges, and the ranges depend on the
  // enum keeping table order.
  return (number >= kFind && number <= kAdd) || (number >= kListStructure && number <= kSum);
}

// The loop's own conditions before a handler runs; false: nothing happens.
bool MayRun(Program& p, int16_t number) {
  // Only EDIT and ADD print a reason for a level refusal; the other level checks return false
  // without a message. EDIT and ADD clear the find text even when they are refused.
  const int16_t level = p.caller.accessLevel;
  switch (number) {
    case kDelete:
      return level >= 2 && p.table.recordCount > 0 && !RefuseReadOnly(p);
    case kEdit:
    case kAdd:
      p.search.findText.clear();
      if (level < 2) {
        PrintLine(p.term, "Level 2 access is required for this function!");
        return false;
      }
      return !RefuseReadOnly(p);
    case kCreate:
      return level >= 3;
    case kPack:
      return level >= 3 && !RefuseReadOnly(p);
    case kSort:
      return level >= 3 && p.table.recordCount > 1 && !RefuseReadOnly(p);
    case kScreen:
      return level >= 4;
    case kCls:
    case kDir:
    case kUse:
    case kGoto:
      p.search.findText.clear();
      return true;
    default:
      return true;
  }
}

}  // namespace

void RunCommandPass(Program& p) {
  CommandPass& pass = p.pass;
  p.editor.fieldTemplate.clear();
  pass.commandParameter.clear();
  pass.commandNumber = 0;

  if (p.menu.menuMode) {
    pass.commandLine = MenuPrompt(p);
  } else {
    PrintText(p.term, ".");
    pass.commandLine = InputLine(p.term, 75, kModeUpper);
  }
  const size_t length = pass.commandLine.size();
  // The number at the start of the line: "12" gives 12 and "3ABC" gives 3, while "GOTO 5" gives 0
  // because it begins with a letter.
  const int32_t value = RoundToInt32(NumericValue(pass.commandLine));

  pass.minutesLeft = MinutesLeft(p.term);
  // A remote caller's carrier or time, or a hang-up or termination signal
  // in any call.
  if (CallerGone(p.term)) EndCall(p);
  // A local call never gets the warning, whatever its minutes.
  if (!p.caller.localMode && pass.minutesLeft < 2) {
    p.out.textColour = 4;
    PrintLine(p.term, "Warning: Less than 2 minutes left online!");
    p.out.textColour = p.out.defaultColour;
  }

  // Another program may have changed the table while the line was typed.
  FollowTableFile(p);
  // The table has no "?" word, so only a lone ? is mapped here; "?X" stays unmatched and becomes
  // NEXT.
  if (pass.commandLine == "?") pass.commandLine = "HELP";
  int16_t number = kNoMatch;
  if (length > 0) {
    MatchResult match = MatchCommand(pass.commandLine);
    number = match.number;
    pass.commandParameter = match.parameter;
  }
  // An empty line keeps kNoMatch (24) and so becomes NEXT, which is how pressing Enter steps
  // forward.
  if (number < 1 || number > kCommandCount) number = kNext;
  // With 10 records, "3" becomes GOTO with the whole line as its parameter. "0" or "11" stays as
  // it matched, which is NEXT.
  if (value > 0 && value <= p.table.recordCount) {
    number = kGoto;
    pass.commandParameter = pass.commandLine;
  }
  // Number 0 skips the dispatch below but is still stored as the pass's command number.
  if (!p.table.InUse() && NeedsTable(number)) {
    PrintLine(p.term, "No database in use");
    number = 0;
  }
  pass.commandNumber = number;
  try {
    // Command numbers are 1-based, and the table index is number - 1.
    if (number > 0 && MayRun(p, number)) kCommandTable[static_cast<size_t>(number - 1)].handler(p);
  } catch (const TableChangedElsewhere&) {
    CloseChangedTable(p);
  }
  p.out.textColour = p.out.defaultColour;
}

void RunCommandLoop(Program& p) {
  // Each pass returns; the run ends only through calls made inside a pass.
  for (;;) RunCommandPass(p);
}
