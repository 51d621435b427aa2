#include "commands/light_bar.h"

#include "commands/menu_items.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/status_lines.h"

namespace {

const char* const kSaveCursor = "\x1b[s";
const char* const kRestoreCursor = "\x1b[u";
const char* const kExplanationColours = "\x1b[0;37m\x1b[30;46m";
const char* const kLeaveColours = "\x1b[0;37m\x1b[37;40m";
const char* const kResetAttributes = "\x1b[0m";

// The built-in white and inverse entries of the colour sequences.
constexpr size_t kWhiteEntry = 5;
constexpr size_t kInverseEntry = 7;

void Text(Program& p, std::string text) { PrintTextConsole(p.term, text); }
void Line(Program& p, std::string text) { PrintLineConsole(p.term, text); }

// Back to the bar's saved place and across to the item's label.
void ToItem(Program& p, int item) {
  Text(p, kRestoreCursor);
  Text(p, "\x1b[" + std::to_string(LightBarPosition(item)) + "C");
}

// The SysOp's keys may have redrawn the status lines, which takes the local
// terminal's one saved cursor. The local cursor stands on the row below the
// bar here, so the bar's place is marked again there.
void RemarkLocalPlace(Program& p) {
  if (p.out.localDisplay) p.console.WriteDevice("\r\x1b[A\x1b[s");
}

}  // namespace

std::string LightBarMenu(Program& p) {
  p.out.colourSequences[kWhiteEntry] = kColourSequenceTable[kWhiteEntry];
  p.out.colourSequences[kInverseEntry] = kColourSequenceTable[kInverseEntry];
  const std::string white = kColourSequenceTable[kWhiteEntry];
  const std::string inverse = kColourSequenceTable[kInverseEntry];
  const bool withExplanation = p.menu.menuHelpLine != 0;

  // The item lives in the menu state throughout: the chat and the shell,
  // started from the keyboard while the bar waits, move it to Info.
  int16_t& item = p.menu.menuItem;
  if (item < 1 || item > kMenuItemCount) item = 1;

  // Room for the bar (and its explanation row) below the cursor.
  const int reserved = withExplanation ? 3 : 2;
  for (int i = 0; i < reserved; ++i) Line(p, "");
  Line(p, "\x1b[" + std::to_string(reserved + 1) + "A");
  Text(p, kSaveCursor);
  Line(p, inverse + LightBarText());

  for (;;) {
    const std::string label = kMenuItems[static_cast<size_t>(item - 1)].label;
    ToItem(p, item);
    Line(p, white + label.substr(0, label.size() - 1));
    if (withExplanation) Text(p, kExplanationColours + ExplanationText(item));

    const std::string key = InputLine(p.term, 1, kModeKey);
    RemarkLocalPlace(p);

    ToItem(p, item);
    Line(p, inverse + kMenuItems[static_cast<size_t>(item - 1)].label);

    item = static_cast<int16_t>(StepMenuItem(item, LightBarStep(key)));
    // A caller whose carrier or time is gone gets every key empty at once.
    if (key == "\r" || CallerGone(p.term)) break;
    if (int hot = MenuItemForLetter(key); hot > 0) item = static_cast<int16_t>(hot);
  }

  Text(p, kLeaveColours);
  Text(p, kResetAttributes);
  const std::string letter(1, kMenuItems[static_cast<size_t>(item - 1)].letter);
  item = static_cast<int16_t>(RememberedMenuItem(item));
  Text(p, white);
  p.out.inverseColour = 0;
  p.out.textColour = 7;
  PrintLine(p.term, "");
  ClearScreen(p.term);
  DrawStatusLines(p.term, p.config.serialSettings);
  return letter;
}
