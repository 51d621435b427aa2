// LIST STRUCTURE: the open table's fields, with the file's facts in a
// column beside them.
#include <string>

#include "query/query_commands.h"
#include "query/field_name.h"
#include "tables/conversions.h"
#include "tables/table_io.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

constexpr size_t kFactsColumn = 36;  // the facts start in the column after this

// The header's bytes 1 to 3 hold the last update date, which is turned into display form.
std::string HeaderDate(const TableHeader& header) {
  std::string bytes(header.bytes.begin() + 1, header.bytes.begin() + 4);
  return ConvertDate(bytes, DateMode::kHeaderToDisplay);
}

}  // namespace

void CmdListStructure(Program& p) {
  const CurrentTable& table = p.table;
  const std::string facts(kFactsColumn, ' ');
  PrintLine(p.term, " ");
  std::string title = " FILE STRUCTURE FOR: " + ScreenSafe(table.fileName);
  PrintText(p.term, title);
  // Total Records starts in the facts column; a title longer than 36 characters pushes it right
  // instead.
  const size_t pad = title.size() < kFactsColumn ? kFactsColumn - title.size() : 0;
  PrintLineValue(p.term, std::string(pad, ' ') + "Total Records: " + NumberText(table.recordCount));
  PrintLineValue(p.term, facts + "Last Update:    " + HeaderDate(table.header));
  // The column heading is printed with colours 0 and 7, then 7 and 0 are restored for the facts
  // beside it.
  SetColours(p.term, 0, 7);
  PrintText(p.term, " No  Fieldname  Type  Len  Dec ");
  SetColours(p.term, 7, 0);
  PrintLineValue(p.term, "     Record length: " + NumberText(table.recordLength));
  PrintLineValue(p.term, facts + "File size:     " + NumberText(FileSize(table.fileNumber)) + " bytes");

  // Pauses after every pageLength fields; a screen of 10 lines or fewer never pauses.
  const int pageLength = p.config.screenLines - 10;
  for (int k = 1; k <= table.fieldCount; ++k) {
    const FieldInfo& field = table.fields[static_cast<size_t>(k)];
    PrintNumber(p.term, static_cast<int16_t>(k), 3);
    PrintTextValue(p.term, " " + ShownName(field) + "  " + field.type + "  ");
    PrintNumber(p.term, field.length, 5);
    // The first field's row ends with the file type instead of a newline, and skips the pause
    // check.
    if (k == 1) {
      PrintNumber(p.term, field.decimals, 5);
      PrintText(p.term, "      Filetype:       dBASE III ");
      PrintLine(p.term, table.plusTerminator ? "Dava" : " ");
      continue;
    }
    PrintNumberLine(p.term, field.decimals, 5);
    if (pageLength > 0 && k % pageLength == 0) {
      PrintText(p.term, "More Y/n ");
      // Only an answer of N ends the listing; anything else goes on.
      if (InputLine(p.term, 9, kModePage) == "N") return;
    }
  }
}
