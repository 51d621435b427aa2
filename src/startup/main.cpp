// ZEVODEZ: a dBASE III door for bulletin-board systems.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "startup/call_control.h"
#include "startup/exit_status.h"
#include "startup/launch_options.h"
#include "startup/program_hooks.h"
#include "startup/signals.h"
#include "startup/startup.h"
#include "base/file_utils.h"

namespace {

std::string CurrentDirectory() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedArguments args =
      ParseArguments(std::vector<std::string>(argv + 1, argv + argc), CurrentDirectory());
  switch (args.action) {
    case ParsedArguments::Action::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case ParsedArguments::Action::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case ParsedArguments::Action::kUsageError:
      std::fprintf(stderr, "zevodez: %s\nTry 'zevodez --help' for more information.\n",
                   args.error.c_str());
      return kExitUsage;
    case ParsedArguments::Action::kRun:
      break;
  }

  InstallSignalHandlers();
  Program program;
  program.launch = args.options;
  ProgramHooks hooks(program);
  program.term.hooks = &hooks;
  program.console.SetGiveUp([&program] { return program.CallEnding(); });
  int status = kExitCallEnded;
  try {
    StartUp(program, args.tail);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const RunTimeError& e) {
    ReportRunTimeError(program, e.number);
    status = kExitRunTimeError;
  } catch (const std::bad_alloc&) {
    ReportRunTimeError(program, ErrorNumber::kOutOfMemory);
    status = kExitRunTimeError;
  } catch (...) {
    // Whatever went wrong, the SysOp gets a message and the terminal back.
    ReportRunTimeError(program, ErrorNumber::kInternalError);
    status = kExitRunTimeError;
  }
  program.console.Restore();
  // The board shows the caller only its menu again: the reason goes where
  // its log of the door's output looks.
  if (!program.failureText.empty())
    std::fprintf(stderr, "zevodez: %s\n", program.failureText.c_str());
  return status;
}
