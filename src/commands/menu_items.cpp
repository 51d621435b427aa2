/*
 * Holds the menu's item table and the functions both menus apply to it: letter lookup, turning a
 * choice into a command line, laying out the light bar and its explanation row, moving the
 * highlight with wrap, and picking the item the next menu opens on. Items are numbered from 1 in
 * table order, so item n is kMenuItems[n - 1], and 0 means no item.
 */
#include "commands/menu_items.h"

#include "base/text_utils.h"

const std::array<MenuItem, kMenuItemCount> kMenuItems = {{
    {"Help ", 'H', "HELP", " Help on VOQ Dava"},
    {"Dir ", 'D', "DIR", " Directory of available databases"},
    {"Find ", 'F', "FIND", " Find a record"},
    {"Browse ", 'B', "BROWSE", " Browse records"},
    {"Next ", 'N', "NEXT", " Goto the Next record"},
    {"Prev ", 'P', "PREV", " Goto the Previous record"},
    {"Goto ", 'G', "GOTO", " Goto a specific record #"},
    {"List ", 'L', "LIST STRU", " List Database Structure and Information"},
    {"Info ", 'I', "INFO", " Display System Information and User Statistics"},
    {"Add ", 'A', "ADD", " Add a record"},
    {"Edit ", 'E', "EDIT", " Edit a record"},
    {"Cmd ", 'C', "/", " Exit this menu to Command Mode (DOT PROMPT)"},
    {"Quit ", 'Q', "QUIT", " Quit VOQ Dava"},
}};

const char* const kMenuChoicePrompt =
    "CHOICE: Help Dir Find Browse Next Prev Goto List Info Add Edit Cmd Quit ";

namespace {
constexpr size_t kExplanationWidth = 66;
const char* const kKeyHint = "\xb3 Keys: < > ";
}  // namespace

int MenuItemForLetter(const std::string& key) {
  if (key.size() != 1) return 0;
  for (int i = 0; i < kMenuItemCount; ++i)
    if (kMenuItems[static_cast<size_t>(i)].letter == key[0]) return i + 1;
  return 0;
}

std::string MenuCommandLine(const std::string& choice) {
  // Any choice that reads as a positive number passes through as typed, so "25" and "3ABC" stay;
  // "0" and "-4" fall through to the letter lookup and end as NEXT.
  if (NumericValue(choice) > 0) return choice;
  int item = MenuItemForLetter(choice);
  // An unknown or multi-character choice, including a lowercase letter, gives NEXT.
  return item > 0 ? kMenuItems[static_cast<size_t>(item - 1)].commandLine : "NEXT";
}

std::string LightBarText() {
  std::string bar = " ";
  for (const MenuItem& item : kMenuItems) bar += std::string(item.label) + " ";
  return bar;
}

// Starts at 1 for the bar's leading blank and adds each earlier label plus its extra blank: "Help
// " is 5, so item 2 sits at 1 + 6 = 7, and "Dir " puts item 3 at 7 + 5 = 12.
int LightBarPosition(int item) {
  int position = 1;
  for (int i = 1; i < item && i <= kMenuItemCount; ++i)
    position += static_cast<int>(std::string(kMenuItems[static_cast<size_t>(i - 1)].label).size()) + 1;
  return position;
}

// `item` must be 1..13; it is not checked here.
std::string ExplanationText(int item) {
  return PadOrCut(kMenuItems[static_cast<size_t>(item - 1)].explanation, kExplanationWidth) + kKeyHint;
}

// Only single-character keys move the highlight; codes 4 and 8 and 19 are raw control characters
// compared by value.
int LightBarStep(const std::string& key) {
  if (key.size() != 1) return 0;
  switch (key[0]) {
    case ' ': case '\t': case 4: case ']': case '>': case '.': case '6':
      return 1;
    case 8: case 19: case '[': case '<': case ',': case '4':
      return -1;
    default:
      return 0;
  }
}

int StepMenuItem(int item, int step) {
  item += step;
  // Wraps by one place only: 14 becomes 1 and 0 becomes 13.
  if (item > kMenuItemCount) return 1;
  if (item < 1) return kMenuItemCount;
  return item;
}

// After Dir, Find, Goto or Cmd the next menu opens on Next, after Help on Dir; every other item
// reopens on itself.
int RememberedMenuItem(int item) {
  switch (item) {
    case kItemDir: case kItemFind: case kItemGoto: case kItemCmd:
      return kItemNext;
    case kItemHelp:
      return kItemDir;
    default:
      return item;
  }
}
