// CREATE: a new, empty table defined field by field, listed and confirmed
// before anything is written.
#include <string>
#include <vector>

#include "commands/handlers.h"
#include "query/table_rights.h"
#include "tables/dbf_format.h"
#include "tables/lock_file.h"
#include "tables/table_create.h"
#include "tables/table_file.h"
#include "base/file_utils.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

const char* const kTypeHelp[] = {
    "Data Type:  C=CHARACTER (any keyboard characters including letters,",
    "                         numbers, and punctuation marks)",
    "            D=DATE      (calendar date in mm/dd/yy format)",
    "            N=NUMERIC   (the digits 0 - 9 and, optionally a decimal",
    "                         point and minus sign)",
    "            L=LOGICAL   (the values T (true) F (false) or Y (yes) N (no))",
};

// A table name the caller may give: a plain name in the current directory
// that names exactly one file and is not one of the system's own tables.
bool ValidTableName(const std::string& name) {
  return name.find_first_of(".:\\/*?") == std::string::npos && name.compare(0, 3, "VOQ") != 0;
}

// One answer of the dialogue, typed in yellow; the prompt stays green.
std::string Ask(Program& p, const char* prompt, int maxLength) {
  p.out.textColour = 2;
  PrintText(p.term, prompt);
  p.out.textColour = 14;
  std::string answer = InputLine(p.term, maxLength, kModeUpper);
  p.out.textColour = 2;
  return answer;
}

// A caller who is gone gets empty answers at once: no question is asked
// again, and the command loop ends the call.
bool Gone(Program& p) { return CallerGone(p.term); }

// Asks for one field's type, length and decimals. False when the caller
// went away in the middle.
bool AskFieldShape(Program& p, FieldDefinition& field) {
  std::string type;
  for (;;) {
    for (const char* line : kTypeHelp) PrintLine(p.term, line);
    type = Ask(p, "C D N or L: ", 1);
    if (type == "C" || type == "D" || type == "L" || type == "N") break;
    if (Gone(p)) return false;
  }
  field.type = type[0];
  if (field.type == 'D' || field.type == 'L') {
    field.length = field.type == 'D' ? 8 : 1;
    return true;
  }

  const int most = field.type == 'N' ? 19 : 67;
  int32_t length = 0;
  while (length <= 0) {
    length = RoundToInt32(NumericValue(Ask(p, "Length:     ", 10)));
    if (length > most) {
      PrintLineValue(p.term, "Max=" + std::to_string(most));
      length = 0;
    }
    if (length <= 0 && Gone(p)) return false;
  }
  field.length = static_cast<uint8_t>(length);
  if (field.type != 'N' || length <= 2) return true;

  for (;;) {
    const int32_t decimals = RoundToInt32(NumericValue(Ask(p, "Decimal places: ", 10)));
    if (decimals > length - 2) {
      PrintLine(p.term, "Too many..");
    } else if (decimals >= 0) {
      field.decimals = static_cast<uint8_t>(decimals);
      return true;
    }
    // A negative count would store a byte no reader takes: ask again.
    if (Gone(p)) return false;
  }
}

void ListDefinition(Program& p, const std::string& fileName, const std::vector<FieldDefinition>& fields) {
  p.out.textColour = 7;
  ClearScreen(p.term);
  PrintLineValue(p.term, " FILE STRUCTURE FOR: " + fileName);
  PrintLine(p.term, " ");
  PrintLine(p.term, " No  Fieldname  Type  Len  Dec ");
  PrintLine(p.term, " ");
  int16_t number = 0;
  for (const FieldDefinition& f : fields) {
    PrintNumber(p.term, ++number, 3);
    std::string name = f.name;
    name.resize(dbf::kFieldNameSize, ' ');
    PrintTextValue(p.term, " " + name + "  " + f.type + "  ");
    PrintNumber(p.term, f.length, 5);
    PrintNumberLine(p.term, f.decimals, 5);
  }
}

// The field dialogue, the listing and the confirmation; writes the table
// only after "Y".
void CreateTable(Program& p, const std::string& fileName) {
  PrintLine(p.term, " ");
  p.out.textColour = 14;
  PrintLine(p.term, "Creating new database...");

  std::vector<FieldDefinition> fields;
  while (static_cast<int>(fields.size()) < dbf::kMaxFields) {
    p.out.textColour = 7;
    PrintLine(p.term, " ");
    PrintText(p.term, "Field #");
    PrintNumberLine(p.term, static_cast<int16_t>(fields.size() + 1), 3);
    p.out.textColour = 2;
    PrintText(p.term, "Fieldname: ");
    p.out.textColour = 14;
    std::string answer = InputLine(p.term, 10, kModeUpper);
    if (p.caller.accessLevel < 4 && answer.find("LOCK_EDIT") != std::string::npos) {
      answer.clear();
      PrintLine(p.term, "Reserved field for SysOp only...");
    }
    p.out.textColour = 2;
    FieldDefinition field;
    field.name = TrimRight(answer);
    if (field.name.empty()) break;
    if (!AskFieldShape(p, field)) return;
    fields.push_back(field);
  }
  if (fields.empty()) return;

  ListDefinition(p, fileName, fields);
  PrintLine(p.term, " ");
  PrintText(p.term, "Confirm y/N ");
  if (InputLine(p.term, 1, kModeUpper) != "Y") return;

  DiskSteps disk;
  WriteNewTable(fileName, fields, disk);
}

}  // namespace

void CmdCreate(Program& p) {
  p.out.textColour = 14;
  PrintLine(p.term, "                   (do not enter .dbf extension)");
  PrintText(p.term, "New database name: ");
  const std::string answer = InputLine(p.term, 8, kModeUpper);
  if (Trim(answer).empty()) return;
  if (!ValidTableName(answer)) {
    PrintLine(p.term, "Invalid name!");
    return;
  }
  const std::string fileName = answer + ".DBF";
  // The configuration stays with the SysOp at the console.
  if (!p.caller.localMode && IsProgramTable(fileName)) {
    PrintLine(p.term, "Invalid name!");
    return;
  }
  // A table another node has in use is never overwritten under it.
  const bool ownTable = p.table.InUse() && p.table.holdsLock && UpperCase(p.table.fileName) == fileName;
  if (!ownTable && FileExists(LockFileName(fileName))) {
    PrintLineValue(p.term, " " + fileName + " [busy]");
    return;
  }

  if (FileExists(fileName)) {
    PrintLine(p.term, " ");
    PrintLineValue(p.term, fileName + " already exists!");
    PrintLine(p.term, " ");
    PrintLine(p.term, "Level 4 access is required to delete or overwrite files!");
    PrintLine(p.term, " ");
    if (p.caller.accessLevel < 4) return;
    PrintText(p.term, "Confirm Overwrite y/N ");
    PrintLine(p.term, " ");
    if (InputLine(p.term, 1, kModeUpper) != "Y") return;
  }

  CloseTable(p.table);
  CreateTable(p, fileName);
}
