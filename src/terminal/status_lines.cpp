/*
 * Builds and draws the two 80-column status rows at the bottom of the local console: caller name,
 * line settings and level on row 23, the function-key cells on row 24. Drawing happens only while
 * the local display is on; toggling it either clears the whole screen or redraws the rows.
 */
#include "terminal/status_lines.h"

#include "base/text_utils.h"

std::string StatusLineOne(const CallerInfo& caller, const std::string& serialSettings) {
  // The name is cut to 12 before ScreenSafe; an all-blank name shows the local-mode label.
  std::string name = ScreenSafe(PadOrCut(caller.firstName + caller.lastName, 12));
  if (Trim(name).empty()) name = "(LOCAL MODE)";
  return PadOrCut(" USER: " + name + "  PARAM: " + serialSettings + "   LEVEL: " +
                      NumberText(caller.accessLevel),
                  80);
}

std::string StatusLineTwo() {
  static const char* kCells[] = {"1 CHAT ", "2 SNOOP", "3      ", "4      ", "5      ",
                                 "6 JUMP ", "7      ", "8      ", "9 LEVEL", "10 HANG "};
  std::string line;
  // Nine cells of 7 characters, one of 8 and nine separators fill exactly 80.
  for (size_t i = 0; i < 10; ++i) {
    if (i > 0) line += '\xb3';
    line += kCells[i];
  }
  return PadOrCut(line, 80);
}

void DrawStatusLines(Terminal& term, const std::string& serialSettings) {
  if (!term.out.localDisplay) return;
  term.console.WriteDevice("\x1b" "7");  // the cursor stays where the text stands
  term.console.SetScrollRegion(0);
  term.console.SetColour(0, 7);
  term.console.MoveCursor(23, 1);
  term.console.Write(StatusLineOne(term.caller, serialSettings));
  term.console.MoveCursor(24, 1);
  term.console.Write(StatusLineTwo());
  term.console.SetColour(7, 0);
  term.console.SetScrollRegion(22);
  term.console.WriteDevice("\x1b" "8");
}

void ToggleLocalDisplay(Terminal& term, const std::string& serialSettings) {
  term.out.localDisplay = !term.out.localDisplay;
  if (!term.out.localDisplay) {
    term.console.SetScrollRegion(0);
    term.console.ClearWhole();
  } else {
    DrawStatusLines(term, serialSettings);
  }
}
