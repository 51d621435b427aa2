#include "startup/call_control.h"

#include <unistd.h>

#include "tables/lock_file.h"
#include "tables/table_file.h"
#include "terminal/output.h"
#include "base/text_utils.h"

void Shutdown(Program& p) {
  std::string normal = p.out.colourSequences[5];
  std::string line = normal;
  p.console.WriteDevice(line + "\r\n");
  p.console.SetColour(7, 0);
  if (p.log.On()) {
    p.log.Write('+', "End, " + p.texts.versionText);
    p.log.Close();
  }
  CloseTable(p.table);
  if (p.line) {
    p.line->Close();
    p.SetLine(nullptr);
  }
  if (!p.texts.commandTail.empty() && !p.texts.savedDirectory.empty()) {
    if (chdir(p.texts.savedDirectory.c_str()) == 0) p.texts.commandTail.clear();
  }
}

void EndProgram(int status) { throw ProgramEnd{status}; }

void FailStart(Program& p, int status, const std::string& reason) {
  p.log.Write('!', reason);
  if (!p.failureText.empty()) p.failureText += '\n';
  p.failureText += reason;
  Shutdown(p);
  EndProgram(status);
}

void EndCall(Program& p) {
  p.console.SetScrollRegion(0);
  p.console.ClearWhole();
  Shutdown(p);
  EndProgram();
}

void HangUp(Program& p) {
  Shutdown(p);
  p.console.SetScrollRegion(0);
  p.console.SetColour(7, 0);
  p.console.ClearWhole();
  p.console.SetColour(0, 7);
  p.console.Write(" User has NOT been warned of your hang up... \r\n");
  p.console.SetColour(7, 0);
  p.console.Write("\r\n");
  EndProgram();
}

void ReportRunTimeError(Program& p, int number) {
  try {
    PrintLineValue(p.term, "Error #" + NumberText(number));
  } catch (...) {
  }
  // This call's lock file goes whatever ended the run (a full disk, a log
  // that cannot be written): a table left busy keeps every node out.
  if (p.table.holdsLock) ReleaseLock(p.table.fileName);
  p.table.holdsLock = false;
  if (p.table.fileNumber >= 0) close(p.table.fileNumber);
  p.table.fileNumber = -1;
  // No End line: the log tells that the run broke off, and why.
  try {
    p.log.Write('!', "Error #" + NumberText(number));
  } catch (...) {
  }
  p.log.Close();
  if (!p.failureText.empty()) p.failureText += '\n';
  p.failureText += "Error #" + NumberText(number);
  if (p.line) {
    p.line->Close();
    p.SetLine(nullptr);
  }
}
