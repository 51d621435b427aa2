// ADD: appends new records, field by field, until a blank first field.
#include <algorithm>

#include "query/query_commands.h"
#include "query/field_name.h"
#include "query/record_entry.h"
#include "query/record_display.h"
#include "query/table_access.h"
#include "tables/auto_number.h"
#include "tables/record_buffer.h"
#include "tables/record_io.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

void ShowAddingInstructions(Program& p) {
  p.out.textColour = 14;
  PrintLine(p.term, " ");
  PrintLine(p.term, "Adding Instructions:");
  p.out.textColour = 7;
  PrintLine(p.term, " ");
  ShowKey(p, "Ctrl-D", " restores same field of last record displayed");
  PrintLine(p.term, "       (or on some terminals use the Right Arrow)");
  ShowKey(p, "Ctrl-F", " duplicates same field of last record displayed");
  ShowKey(p, " ENTER", " at the beginning of the entry leaves field BLANK");
  ShowKey(p, "Ctrl-B", " stamps: " + p.texts.dateStamp);
  ShowKey(p, "Ctrl-N", " stamps: " + CallerName(p));
  PrintLine(p.term, " ");
  p.out.textColour = 7;
  PrintLine(p.term, "A BLANK first field exits ADD...");
}

// The top edge of a single-line box `width` characters wide, over the entry.
std::string BoxTop(int width) {
  if (width <= 0) return {};
  if (width == 1) return "\xda";
  return "\xda" + std::string(static_cast<size_t>(width - 2), '\xc4') + "\xbf";
}

// The next AUTOINC number as `length` digits with leading zeros.
std::string AutoNumberValue(const Program& p, const FieldInfo& field) {
  const int nines = std::min<int>(field.length, 9);
  int32_t limit = 0;
  for (int i = 0; i < nines; ++i) limit = limit * 10 + 9;
  std::string digits = std::to_string(NextAutoNumber(p.table.fileName, limit));
  if (digits.size() < field.length) digits.insert(0, field.length - digits.size(), '0');
  return digits.substr(digits.size() - field.length);
}

// The type, then the top of a box as wide as the entry below it.
void ShowFieldHeading(Program& p, const FieldInfo& field) {
  p.out.textColour = 5;
  PrintLineValue(p.term, std::string("(Type ") + field.type + ")   " + BoxTop(EntryWidth(field)));
}

bool Blank(const std::string& value) { return Trim(value).empty(); }

enum class Entry {
  kComplete,     // every field has its value
  kEnded,        // a blank first field (or, on an owned table, a blank second one) ends ADD
  kInterrupted,  // the line went before every question was answered
};

// Fills the buffer for one new record.
Entry EnterNewRecord(Program& p) {
  CurrentTable& table = p.table;
  const bool ownerTable = NameContains(p, 1, "LOCK_EDIT");
  for (int k = 1; k <= table.fieldCount; ++k) {
    FieldInfo& field = table.fields[static_cast<size_t>(k)];
    if (k == 1 && OwnerFieldApplies(p)) {
      field.value = PadOrCut(CallerName(p), field.length);
    } else if (NameContains(p, k, "AUTOINC")) {
      ShowFieldHeading(p, field);
      field.value = AutoNumberValue(p, field);
      p.out.textColour = 2;
      PrintTextValue(p.term, ShownName(field));
      p.out.textColour = 7;
      PrintLineValue(p.term, ScreenSafe(field.value));
    } else {
      const size_t slot = static_cast<size_t>(k);
      std::string answer = EnterField(p, k, [&] {
        ShowFieldHeading(p, field);
        p.out.textColour = 2;
        PrintTextValue(p.term, ShownName(field));
        p.out.textColour = 7;
        p.editor.fieldTemplate =
            slot < p.search.lastShownValues.size() ? p.search.lastShownValues[slot] : std::string();
      });
      // The editor answers empty once the line is gone: that is no answer.
      if (answer.empty() && CallerGone(p.term)) return Entry::kInterrupted;
      TakeEntry(table, k, answer);
    }
    if (k == 2 && ownerTable && Blank(field.value)) return Entry::kEnded;
    if (Blank(table.fields[1].value)) return Entry::kEnded;
  }
  return Entry::kComplete;
}

}  // namespace

void CmdAdd(Program& p) {
  CurrentTable& table = p.table;
  p.search.findText.clear();
  if (p.caller.accessLevel < 2) {
    PrintLine(p.term, "Level 2 access is required for this function!");
    return;
  }
  if (OwnerFieldApplies(p) && !OwnerNameFits(p)) {
    // A cut name would make its owner share records with every caller
    // whose name begins the same way.
    p.out.textColour = 4;
    PrintLineValue(p.term, "Your name does not fit the owner field (" + Trim(NumberText(table.fields[1].length)) +
                               " characters): you cannot add records");
    p.out.textColour = p.out.defaultColour;
    return;
  }
  ShowAddingInstructions(p);
  while (!CallerGone(p.term)) {
    p.out.textColour = 14;
    PrintLine(p.term, " ");
    PrintLineValue(p.term, "Adding record: " + NumberText(int64_t{table.recordCount} + 1));
    ClearRecordBuffer(table);
    PrintLine(p.term, " ");
    // A record left part-way by a lost line is dropped.
    if (EnterNewRecord(p) != Entry::kComplete) break;

    // Every field is answered. An empty answer to the last question saves
    // the record, and so does a line lost or a hang-up or termination
    // signal there (the editor then answers empty at once); ADD then ends,
    // since nobody is left to end it. An edit (E) left part-way saves the
    // record as it was before the edit.
    bool saved = false;
    for (;;) {
      table.currentRecord = table.recordCount + 1;
      ShowRecord(p);
      PrintText(p.term, "Action: A)bort  E)dit  S)ave (default=S) ? ");
      const std::string action = CallerGone(p.term) ? std::string() : InputLine(p.term, 1, kModeUpper);
      if (action == "A") break;
      if (action == "E") EditFields(p);
      if (action == "E" || action == "S" || action.empty() || CallerGone(p.term)) {
        SaveNewRecord(p);
        saved = true;
        break;
      }
    }
    if (!saved || NameContains(p, 1, "LOCK_EDIT")) break;
  }
  table.currentRecord = table.recordCount;
  ClearScreen(p.term);
  ReadRecord(table);
  ShowRecord(p);
}
