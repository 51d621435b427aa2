// Menu mode: the "CHOICE:" prompt for callers without colour, the light bar
// for callers with it, the menu's own help, and the commands that switch
// menu mode and the explanation row.
#include "commands/handlers.h"
#include "commands/help.h"
#include "commands/light_bar.h"
#include "commands/menu_items.h"
#include "startup/banners.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"

namespace {

// ShowMenuHelp prints these after the prompt; the last line runs on into "in command mode...",
// which is printed after the loop on the same row.
const char* const kMenuHelpText[] = {
    "o The menu bars handle the basic commands for user convenience. For access",
    "  to all commands, choose command mode (DOT prompt).  If your system",
    "  supports ansi.sys then you will have a Lotus type menu bar.  To navigate",
    "  use the < > keys, or Space Bar and Backspace, or set your num lock on and",
    "  use the 4 6 keys.  Alternatively the first letter of each command is Hot.",
    "  If you are operating in mono, then in addition to the mono menu bar (shown ",
    "  above) you can enter a RECORD NUMBER at the menu prompt, the same as you",
    "  can from the DOT prompt.",
    " ",
    "o If you are experiencing line noise (lot's of strange characters on",
    "  your screen), it is recommended that you go into command mode, it is",
    "  safer if there is a bad connection.",
    " ",
    "You will now see a complete list of commands available.  All are available",
};

// Shown only after a C choice, whose command line "/" leaves menu mode.
const char* const kCommandModeNote[] = {
    " ",
    "NOTE: To return to this menu, enter the command /",
    " ",
    "(Enter HELP for commands)",
};

// Uses colour 2 for the prompt copy, 3 for the body and 5 for the pause, then clears the screen
// once ENTER is pressed.
void ShowMenuHelp(Program& p) {
  ShowTitleLine(p);
  PrintLine(p.term, "MENU HELP");
  PrintLine(p.term, " ");
  p.out.textColour = 2;
  PrintLine(p.term, kMenuChoicePrompt);
  p.out.textColour = 3;
  PrintLine(p.term, " ");
  for (const char* line : kMenuHelpText) PrintLine(p.term, line);
  PrintText(p.term, "in command mode...         ");
  p.out.textColour = 5;
  PrintText(p.term, "Press ENTER to continue...");
  // The typed answer is discarded; the read only holds the screen.
  InputLine(p.term, 1, kModePlain);
  ClearScreen(p.term);
}

// Five upper-cased characters leave room for a record number as well as a single letter.
std::string MonoMenu(Program& p) {
  PrintLine(p.term, " ");
  PrintText(p.term, kMenuChoicePrompt);
  // The prompt was printed in colour 2, which MenuPrompt sets; the caller's typing then appears in
  // the default colour.
  p.out.textColour = p.out.defaultColour;
  std::string choice = InputLine(p.term, 5, kModeUpper);
  ClearScreen(p.term);
  return choice;
}

}  // namespace

std::string MenuPrompt(Program& p) {
  p.out.textColour = 2;
  const std::string choice = p.caller.colourOn ? LightBarMenu(p) : MonoMenu(p);
  // The command line is worked out before any help is shown, so H still returns "HELP" and the
  // command list follows the help screen.
  const std::string commandLine = MenuCommandLine(choice);
  if (choice == "H") ShowMenuHelp(p);
  if (choice == "C")
    for (const char* line : kCommandModeNote) PrintLine(p.term, line);
  return commandLine;
}

// Each use flips menu mode on or off.
void CmdSlash(Program& p) { p.menu.menuMode = !p.menu.menuMode; }

// 1 - x swaps 0 and 1; any other stored value would not toggle back and forth.
void CmdMenu(Program& p) { p.menu.menuHelpLine = static_cast<int16_t>(1 - p.menu.menuHelpLine); }
