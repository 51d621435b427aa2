// Moving through the open table, clearing the screen and ending the call.
#include "commands/handlers.h"
#include "startup/banners.h"
#include "startup/call_control.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/text_utils.h"

void CmdCls(Program& p) {
  ClearScreen(p.term);
  p.search.findText.clear();
}

void CmdQuit(Program& p) {
  p.out.textColour = 7;
  if (p.pass.commandLine != "QUIT") return;
  ClearScreen(p.term);
  PrintLine(p.term, " ");
  p.out.textColour = 2;
  PrintLineValue(p.term, "You have" + NumberText(p.pass.minutesLeft) + " minutes left online today " +
                             p.caller.firstName + "...");
  PrintLine(p.term, " ");
  PrintLine(p.term, " ");
  ShowBanner(p);
  PrintText(p.term, "                                  Press ENTER...");
  InputLine(p.term, 1, kModePlain);
  EndCall(p);
}
