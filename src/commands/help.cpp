/*
 * Draws the HELP screen from a table of rows, each with the command in cyan, the function in green
 * and the level needed in white. On screens of at most 25 lines the listing pauses after 18 rows
 * and asks "More Y/n", and only an answer of N stops it there. The last row, QUIT, has no level
 * and ends with its function text.
 */
#include "commands/help.h"

#include "commands/handlers.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"

namespace {

// One row: the command column, the function column (with an optional piece
// in yellow between two in green) and the level; no level ends the row
// with the function text.
struct HelpRow {
  // Padded to 17 characters so the function column lines up.
  const char* command;
  const char* function;
  // Empty in every row but HELP; when it is set, functionRest follows it in green.
  const char* highlight;
  const char* functionRest;
  // nullptr marks the row that ends with its function text and no level column.
  const char* level;
};

const HelpRow kHelpRows[] = {
    {"/                ", "Invoke COMMAND MENU option                                ", "", "", "1"},
    {"HELP             ", "(", "or ?", ") Display this screen                                ", "1"},
    {"MENU             ", "Toggles second line of Ansi Menu Bar ON/OFF               ", "", "", "1"},
    {"INFO             ", "Display system and user information and access level      ", "", "", "1"},
    {"CLS              ", "Clears Screen and Resets FIND search to ALL               ", "", "", "1"},
    {"DIR              ", "Displays directory of *.DBF files                         ", "", "", "1"},
    {"USE filename.dbf ", "USE or LOAD database (.dbf not required)                  ", "", "", "1"},
    {"LIST STRUCTURE   ", "List the file structure for the current database          ", "", "", "1"},
    {"FIND text        ", "FIND and display record matching text                     ", "", "", "1"},
    {"BROWSE text      ", "FIND and list records (max fields that fit on one line)   ", "", "", "1"},
    {"NEXT             ", "FIND and display NEXT record (or just press ENTER)        ", "", "", "1"},
    {"PREV             ", "Move to the previous record                               ", "", "", "1"},
    {"GOTO n           ", "where n is the record number (also GOTO FIRST or LAST)    ", "", "", "1"},
    {"COUNT            ", "FIND and COUNT occurrences of FIND                        ", "", "", "1"},
    {"SUM fieldnumber  ", "Add contents of a field and display total                 ", "", "", "1"},
    {"ADD              ", "ADD (or append) a new record                              ", "", "", "2"},
    {"EDIT n           ", "n is an optional record number (default = current record) ", "", "", "2"},
    {"DELETE n         ", "n is an optional record number (default = current record) ", "", "", "2"},
    {"CREATE           ", "Closes current file, and prompts for creation details     ", "", "", "3"},
    {"PACK             ", "Pack current database (removes deleted files)             ", "", "", "3"},
    {"SORT fieldnumber ", "SORT database on a field (will prompt for fieldnumber)    ", "", "", "3"},
    {"QUIT             ", "Exit program (closes all files)", "", "", nullptr},
};
// The header, 18 rows (through DELETE) and the prompt fit a 25-line screen; CREATE, PACK, SORT and
// QUIT follow the pause.
constexpr size_t kRowsBeforePause = 18;

void ShowRow(Program& p, const HelpRow& row) {
  p.out.textColour = 3;
  PrintText(p.term, row.command);
  p.out.textColour = 2;
  // The QUIT row ends here, with no level printed.
  if (!row.level) {
    PrintLine(p.term, row.function);
    return;
  }
  PrintText(p.term, row.function);
  // Only the HELP row's "or ?" shows in yellow (14).
  if (*row.highlight) {
    p.out.textColour = 14;
    PrintText(p.term, row.highlight);
    p.out.textColour = 2;
    PrintText(p.term, row.functionRest);
  }
  // The level in white (7) ends the row's line.
  p.out.textColour = 7;
  PrintLine(p.term, row.level);
}

}  // namespace

void ShowHelp(Program& p) {
  ClearScreen(p.term);
  p.out.textColour = 5;
  PrintLine(p.term, "Command:         Function:                                            Level:");
  size_t row = 0;
  for (; row < kRowsBeforePause; ++row) ShowRow(p, kHelpRows[row]);
  // Taller screens get all rows without a pause.
  if (p.config.screenLines <= 25) {
    PrintText(p.term, "More Y/n ");
    // Any answer but N, an empty one included, shows the remaining rows.
    if (InputLine(p.term, 9, kModePage) == "N") return;
  }
  for (; row < std::size(kHelpRows); ++row) ShowRow(p, kHelpRows[row]);
  p.out.textColour = 7;
}

void CmdHelp(Program& p) { ShowHelp(p); }
