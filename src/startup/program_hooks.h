// What the line editor calls while it waits: the SysOp's keys and the
// hang-up and termination signals.
#pragma once

#include "startup/program.h"
#include "terminal/terminal.h"

class ProgramHooks : public TerminalHooks {
 public:
  explicit ProgramHooks(Program& p) : p_(p) {}
  // The line and the console ask the hooks while they wait, also when the
  // program's records are taken down after these hooks: they stop asking.
  ~ProgramHooks() override {
    if (p_.term.hooks == this) p_.term.hooks = nullptr;
  }
  ProgramHooks(const ProgramHooks&) = delete;
  ProgramHooks& operator=(const ProgramHooks&) = delete;
  void SysOpKey(int scanCode) override;
  bool EndSignalled() override;
  bool CallEnding() override;

 private:
  Program& p_;
  bool hangingUp_ = false;
};
