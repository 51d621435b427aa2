// The thirteen items of the menu: what each is called, its hot letter, the
// command line it produces and the light bar's explanation of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct MenuItem {
  const char* label;        // with its trailing blank
  char letter;              // the label's first character
  const char* commandLine;  // what the command loop receives
  const char* explanation;  // the light bar's second row
};

constexpr int kMenuItemCount = 13;
extern const std::array<MenuItem, kMenuItemCount> kMenuItems;

// The item numbers that other parts of the program name.
enum MenuItemNumber : int16_t {
  kItemHelp = 1, kItemDir = 2, kItemFind = 3, kItemNext = 5, kItemGoto = 7, kItemInfo = 9,
  kItemCmd = 12, kItemQuit = 13,
};

// The one-line menu's prompt, also shown by the menu help.
extern const char* const kMenuChoicePrompt;

// The command line for a menu choice: a record number stays as typed, a
// single item letter gives its command, anything else gives "NEXT".
std::string MenuCommandLine(const std::string& choice);

// The item (1..13) whose letter is `key`, or 0.
int MenuItemForLetter(const std::string& key);

// The light bar's row: a blank, then each label and one more blank (78 characters).
std::string LightBarText();
// Columns from the start of the bar row to item `item`'s label.
int LightBarPosition(int item);
// The explanation row of an item: the text padded to 66, a bar, the key hint.
std::string ExplanationText(int item);

// Moves of the highlight: +1 for the next-item keys, -1 for the previous-item keys, 0 otherwise.
int LightBarStep(const std::string& key);
// The item after a step, wrapping between 13 and 1.
int StepMenuItem(int item, int step);
// The item the next menu opens on after `item` was chosen.
int RememberedMenuItem(int item);
