/*
 * Prints the opening banner and the title line, setting each colour on the caller's terminal and
 * on the local console together so both screens match.
 */
#include "startup/banners.h"

#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

void BlackOnWhite(Program& p) {
  SetColours(p.term, 0, 7);
  p.console.SetColour(0, 7);
}

void Normal(Program& p, int16_t colour) {
  SetColours(p.term, colour, 0);
  p.console.SetColour(colour, 0);
}

}  // namespace

void ShowBanner(Program& p) {
  // Twenty-four blanks indent the inverse name.
  PrintText(p.term, std::string(24, ' ').c_str());
  BlackOnWhite(p);
  PrintTextValue(p.term, " Vellomar " + p.texts.versionText);
  PrintLine(p.term, " ");
  Normal(p, 7);
  PrintLine(p.term, " ");
  PrintLine(p.term, "                    (dBASE III & dBASE III Dava Compatible)");
  PrintLine(p.term, " ");
  PrintLine(p.term, " ");
}

void ShowTitleLine(Program& p) {
  ClearScreen(p.term);
  BlackOnWhite(p);
  if (p.caller.colourOn || p.caller.localMode) PrintText(p.term, " ");
  PrintTextValue(p.term, PadOrCut("VOQ " + p.texts.versionText + " - Vellomar", 77));
  // The title line returns to the caller's default colour, where the banner returns to colour 7.
  Normal(p, p.out.defaultColour);
  PrintLine(p.term, " ");
  PrintLine(p.term, " ");
}
