// What the line editor calls while it waits: the SysOp's keys and the
// hang-up and termination signals.
#pragma once

#include "startup/program.h"
#include "terminal/terminal.h"

class ProgramHooks : public TerminalHooks {
 public:
  explicit ProgramHooks(Program& p) : p_(p) {}
  void SysOpKey(int scanCode) override;
  bool EndSignalled() override;
  bool CallEnding() override;

 private:
  Program& p_;
  bool hangingUp_ = false;
};
