/*
 * Sends each text to the local screen and then, for a remote caller, to the line. The local copy
 * is drawn in the current PC colours, or through the console device when asked. Print then cleans
 * the text, sends the colour sequence and sends the text. The colour sequences live in
 * OutputState, filled from the table for a caller with colour and emptied otherwise, so SendColour
 * then sends nothing.
 */
#include "terminal/output.h"

#include "base/text_utils.h"

// The last entry serves any nonzero inverse colour.
const std::array<const char*, 8> kColourSequenceTable = {
    "\x1b[1;34m", "\x1b[0;32m", "\x1b[1;36m", "\x1b[1;31m",
    "\x1b[0;35m", "\x1b[0;37m", "\x1b[1;33m", "\x1b[0;37m\x1b[30;47m"};
const char* const kClearSequence = "\x1b[2J\x1b[H";

void FillColourSequences(OutputState& out, bool colourOn) {
  for (size_t i = 0; i < out.colourSequences.size(); ++i)
    out.colourSequences[i] = colourOn ? kColourSequenceTable[i] : "";
  out.clearSequence = colourOn ? kClearSequence : "";
}

namespace {

// Index into colourSequences for a TextColour; -1 for none.
int SequenceIndex(int16_t colour) {
  // Only these seven colours have sequences; any other sends nothing, so the caller keeps the
  // colour last sent.
  switch (colour) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 5;
    case 14: return 6;
    default: return -1;
  }
}

void WriteLocal(Terminal& term, const std::string& text, bool endLine, bool device) {
  if (!term.out.localDisplay) return;
  if (device) {
    // The device path sets no colour itself, because the text carries its own ANSI sequences.
    term.console.WriteDevice(endLine ? text + "\r\n" : text);
    return;
  }
  if (term.caller.colourOn) term.console.SetColour(term.out.textColour, term.out.inverseColour);
  term.console.Write(text);
  if (endLine) term.console.Write("\r\n");
}

void Print(Terminal& term, std::string& text, bool endLine, bool device) {
  WriteLocal(term, text, endLine, device);
  if (term.Local()) return;
  // The caller's string is changed in place, which is why the print functions take it by
  // reference.
  CleanRemoteText(term, text);
  term.line->Send(endLine ? text + "\r\n" : text);
}

}  // namespace

std::string& CleanRemoteText(Terminal& term, std::string& text) {
  // The scan runs first so that text with no NUL or 29 is not touched.
  if (text.find_first_of(std::string("\0\x1d", 2)) != std::string::npos) {
    for (char& c : text) {
      if (c == '\0') c = ' ';
      else if (c == 29) c = 8;
    }
  }
  // The colour goes to the line before the text, since Print sends the text right after this
  // returns.
  if (term.caller.colourOn && !term.Local()) SendColour(term);
  return text;
}

void SendColour(Terminal& term) {
  if (term.Local()) return;
  const std::string* sequence = nullptr;
  // Any nonzero inverse colour wins over the text colour.
  if (term.out.inverseColour != 0) {
    sequence = &term.out.colourSequences[7];
  } else {
    int index = SequenceIndex(term.out.textColour);
    if (index >= 0) sequence = &term.out.colourSequences[static_cast<size_t>(index)];
  }
  if (sequence && !sequence->empty()) term.line->Send(*sequence);
}

void PrintText(Terminal& term, std::string& text) { Print(term, text, false, false); }
void PrintLine(Terminal& term, std::string& text) { Print(term, text, true, false); }
void PrintText(Terminal& term, const char* text) { PrintTextValue(term, text); }
void PrintLine(Terminal& term, const char* text) { PrintLineValue(term, text); }
void PrintTextValue(Terminal& term, std::string text) { Print(term, text, false, false); }
void PrintLineValue(Terminal& term, std::string text) { Print(term, text, true, false); }
void PrintTextConsole(Terminal& term, std::string& text) { Print(term, text, false, true); }
void PrintLineConsole(Terminal& term, std::string& text) { Print(term, text, true, true); }

std::string FormatNumber(int64_t value, int width) {
  if (width <= 0) return {};
  // The value is padded with width blanks and the last width characters are kept. For example, 999
  // in width 2 gives "99", and -12 in width 2 gives "12" with the sign cut.
  std::string padded = std::string(static_cast<size_t>(width), ' ') + NumberText(value);
  return padded.substr(padded.size() - static_cast<size_t>(width));
}

void PrintNumber(Terminal& term, int16_t value, int width) {
  PrintTextValue(term, FormatNumber(value, width));
}
void PrintNumberLine(Terminal& term, int16_t value, int width) {
  PrintLineValue(term, FormatNumber(value, width));
}
void PrintLongNumber(Terminal& term, int32_t value, int width) {
  PrintTextValue(term, FormatNumber(value, width));
}

void ClearScreen(Terminal& term) {
  std::string formFeed = "\x0c";
  // A caller without colour keeps the form feed, which BBS terminals take as
  // a clear. An ANSI caller gets the clear and the cursor home, which every
  // terminal acts on (xterm-like ones take a form feed as a line feed).
  if (!term.caller.colourOn || term.Local()) {
    PrintText(term, formFeed);
    return;
  }
  // The local screen still gets the form feed, which Write turns into a clear of the scroll area.
  WriteLocal(term, formFeed, false, false);
  std::string clear = kClearSequence;
  // This is called for the colour sequence it sends, since the clear sequence holds no byte it
  // changes.
  CleanRemoteText(term, clear);
  term.line->Send(clear);
}

// This only records the colours, and they take effect on the next print.
void SetColours(Terminal& term, int16_t textColour, int16_t inverseColour) {
  term.out.textColour = textColour;
  term.out.inverseColour = inverseColour;
}
