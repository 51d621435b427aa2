// The output layer: every text for the user goes through here, to the local
// screen first (in the current colour) and then to the caller (colour
// sequence, then the cleaned text).
#pragma once

#include <cstdint>
#include <string>

#include "terminal/terminal.h"

// The ANSI sequences of colours 1, 2, 3, 4, 5, 7, 14 and inverse, in that order.
extern const std::array<const char*, 8> kColourSequenceTable;
extern const char* const kClearSequence;

// Fills or empties the colour sequences for a caller with or without colour.
void FillColourSequences(OutputState& out, bool colourOn);

// The texts are taken by reference: for a remote caller they hold the
// cleaned text afterwards (NUL as blank, 29 as backspace).
void PrintText(Terminal& term, std::string& text);
void PrintLine(Terminal& term, std::string& text);
void PrintText(Terminal& term, const char* text);
void PrintLine(Terminal& term, const char* text);
void PrintTextValue(Terminal& term, std::string text);
void PrintLineValue(Terminal& term, std::string text);

// As PrintText/PrintLine with the local copy through the console device,
// whose ANSI sequences act on the local screen.
void PrintTextConsole(Terminal& term, std::string& text);
void PrintLineConsole(Terminal& term, std::string& text);

// The number right-aligned in `width` characters (leftmost cut when longer).
void PrintNumber(Terminal& term, int16_t value, int width);
void PrintNumberLine(Terminal& term, int16_t value, int width);
void PrintLongNumber(Terminal& term, int32_t value, int width);

// Character 12 clears the local screen. The caller gets ESC [2J ESC [H
// (clear, cursor home) with colour, a form feed (12) without.
void ClearScreen(Terminal& term);

std::string& CleanRemoteText(Terminal& term, std::string& text);
void SendColour(Terminal& term);

// Sets TextColour and the background in one step.
void SetColours(Terminal& term, int16_t textColour, int16_t inverseColour);

// The number right-aligned in `width` characters, the leftmost cut.
std::string FormatNumber(int64_t value, int width);
