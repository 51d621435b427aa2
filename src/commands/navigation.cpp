// Moving through the open table, clearing the screen and ending the call.
#include <algorithm>

#include "commands/handlers.h"
#include "query/record_display.h"
#include "query/search.h"
#include "query/table_access.h"
#include "startup/banners.h"
#include "startup/call_control.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "tables/record_buffer.h"
#include "tables/record_io.h"
#include "base/text_utils.h"

// With a search in progress NEXT continues it rather than stepping by number, and shows a record
// only when the search reports status 1.
void CmdNext(Program& p) {
  CurrentTable& t = p.table;
  if (!p.search.findText.empty()) {
    ContinueSearch(p);
    if (p.search.lastStatus == 1) ShowRecord(p);
    return;
  }
  // The max lifts a current record of 0 or below to record 1.
  t.currentRecord = std::max(t.currentRecord + 1, 1);
  // Past the end the number is held at the last record and nothing is shown; on an empty table it
  // becomes 0.
  if (t.currentRecord > t.recordCount) {
    t.currentRecord = t.recordCount;
    return;
  }
  ReadRecord(t);
  ShowRecord(p);
}

void CmdPrev(Program& p) {
  CurrentTable& t = p.table;
  // An empty table has no record 1 to show.
  if (!t.InUse() || t.recordCount < 1) return;
  // On record 1 PREV stays there, rereading and showing it again.
  t.currentRecord = std::max(t.currentRecord - 1, 1);
  ReadRecord(t);
  ShowRecord(p);
}

void CmdGoto(Program& p) {
  CurrentTable& t = p.table;
  // Dropping the search text makes a later NEXT step by number from the record chosen here.
  p.search.findText.clear();
  if (p.pass.commandParameter.empty()) {
    PrintText(p.term, "GOTO # ");
    p.pass.commandParameter = InputLine(p.term, 5, kModeUpper);
    ClearScreen(p.term);
  }
  if (t.recordCount < 1) return;
  int32_t record = RoundToInt32(NumericValue(p.pass.commandParameter));
  // A number out of range goes to record 1, e.g. 500 in a 200-record table.
  if (record > t.recordCount || record < 1) record = 1;
  t.currentRecord = record;
  ReadRecord(t);
  ShowRecord(p);
}

void CmdDelete(Program& p) {
  CurrentTable& t = p.table;
  const double v = NumericValue(p.pass.commandParameter);
  // Only an in-range parameter selects a record, compared before rounding; otherwise the current
  // record is the one whose mark is toggled.
  if (v <= t.recordCount && v >= 1) {
    t.currentRecord = RoundToInt32(v);
    ReadRecord(t);
  }
  // With no current record there is nothing to mark.
  if (t.currentRecord < 1) return;
  ToggleDeletionMark(t);
  SaveRecord(p);
  ShowRecord(p);
}

void CmdCls(Program& p) {
  ClearScreen(p.term);
  p.search.findText.clear();
}

void CmdQuit(Program& p) {
  p.out.textColour = 7;
  // Only the full word QUIT ends the call; anything else only resets the colour to 7.
  if (p.pass.commandLine != "QUIT") return;
  ClearScreen(p.term);
  PrintLine(p.term, " ");
  p.out.textColour = 2;
  PrintLineValue(p.term, "You have" + NumberText(p.pass.minutesLeft) + " minutes left online today " +
                             ScreenSafe(p.caller.firstName) + "...");
  PrintLine(p.term, " ");
  PrintLine(p.term, " ");
  ShowBanner(p);
  PrintText(p.term, "                                  Press ENTER...");
  InputLine(p.term, 1, kModePlain);
  EndCall(p);
}
