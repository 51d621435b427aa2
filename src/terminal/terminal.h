// The two ends of a call as the rest of the program sees them: the SysOp's
// console and the caller's line, with the records that decide what each of
// them gets.
#pragma once

#include "startup/records.h"
#include "base/clock.h"
#include "terminal/caller_keys.h"
#include "terminal/local_console.h"
#include "terminal/serial/line_driver.h"

// What the line editor asks of the call control while it waits for keys.
class TerminalHooks {
 public:
  virtual ~TerminalHooks() = default;
  // A SysOp function key (PC scan code 59 F1, 60 F2, 64 F6, 67 F9, 68 F10).
  virtual void SysOpKey(int scanCode) = 0;
  // True once a hang-up or termination signal has arrived. The caller then
  // counts as gone, as on a lost carrier: every wait returns at once, the
  // command under way takes its lost-line path (ADD keeps a record whose
  // every field was answered) and the command loop ends the call in order.
  virtual bool EndSignalled() = 0;
  // True while something is waiting that ends the call (a termination
  // signal, the SysOp's hang-up key typed ahead, the end of a remote
  // caller's time): output that has to wait for the caller or for the
  // console is then given up, so the next wait for a key acts on it.
  virtual bool CallEnding() { return false; }
};

struct Terminal {
  OutputState& out;
  CallerInfo& caller;
  EditorState& editor;
  const ProgramTexts& texts;
  const Clock& clock;
  LocalConsole& console;
  LineDriver* line = nullptr;      // the caller's line; null when none is open
  TerminalHooks* hooks = nullptr;  // null in tests that need no SysOp keys
  bool noCarrierCheck = false;
  CallerKeys callerKeys{};  // the caller's keys as they come off the line

  // True when nobody remote is on the line (nothing is sent to it).
  bool Local() const { return caller.localMode || line == nullptr; }
};

// The carrier: with the override present until the line has ended for good
// (a stream or terminal the caller closed), else the line's own.
bool CarrierPresent(Terminal& term);

// Whole minutes left of the caller's time.
int32_t MinutesLeft(const Terminal& term);

// A remote caller whose carrier is gone or whose time is over, or any call
// a hang-up or termination signal ends (TerminalHooks::EndSignalled).
bool CallerGone(Terminal& term);

// Blocks until the keyboard or the line has something, or `timeoutMs` passes.
void WaitForInput(Terminal& term, int timeoutMs);
