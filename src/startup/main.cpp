// ZEVODEZ: a dBASE III door for bulletin-board systems.
#include <string>

#include "startup/call_control.h"
#include "startup/program_hooks.h"
#include "startup/signals.h"
#include "startup/startup.h"
#include "terminal/file_utils.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  InstallSignalHandlers();
  Program program;
  ProgramHooks hooks(program);
  program.term.hooks = &hooks;
  program.console.Open(0, 1);
  try {
    StartUp(program, tail);
  } catch (const ProgramEnd&) {
  } catch (const RunTimeError& e) {
    ReportRunTimeError(program, e.number);
  }
  program.console.Restore();
  return 0;
}
