#include "terminal/chat.h"

#include <poll.h>

#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/status_lines.h"
#include "base/text_utils.h"

namespace {

constexpr int kChatLineLength = 77;
constexpr int kIdleWaitMs = 250;

void Log(const ChatSetting& setting, const std::string& text) {
  if (setting.logLine) setting.logLine(text);
}

// With the caller gone every chat line comes back empty at once; only the
// SysOp can end the chat then, so wait for the local keyboard.
void WaitForSysOp(Terminal& term) {
  pollfd keyboard{term.console.KeyboardFd(), POLLIN, 0};
  poll(&keyboard, 1, kIdleWaitMs);
}

}  // namespace

bool SysOpChat(Terminal& term, const ChatSetting& setting) {
  if (term.editor.inChat) return false;
  term.editor.inChat = true;
  Log(setting, "SysOp chat...");

  PrintLine(term, " ");
  PrintLine(term, "Enter EXIT to return to VOQ...");
  PrintLine(term, " ");
  PrintLineValue(term, "Hello " + ScreenSafe(term.caller.firstName) + "this is " + ScreenSafe(setting.sysopName) + " ");
  PrintLine(term, " ");

  for (;;) {
    std::string line = InputLine(term, kChatLineLength, kModeChat);
    if (UpperCase(line) == "EXIT") break;
    if (line.empty() && CallerGone(term)) {
      if (!term.console.Present()) break;  // nobody is left who could end it
      WaitForSysOp(term);
    }
  }

  ClearScreen(term);
  DrawStatusLines(term, setting.serialSettings);
  PrintLine(term, "Chat ended.");
  PrintLine(term, " ");
  term.out.textColour = 5;
  PrintText(term, "Press ENTER to continue...");
  PrintLine(term, " ");
  Log(setting, "...chat over.");
  term.editor.inChat = false;
  return true;
}
