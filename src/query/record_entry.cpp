/*
 * Runs the field-by-field edit of the record in the buffer: each field is shown, and field 1 is
 * skipped when it is owner-locked, as is any AUTOINC field. The other fields are read through
 * EnterField, which asks again until EntryProblem accepts the answer, and are then stored through
 * TakeEntry. The functions share `p.table.fields` as the working buffer, and each output sets
 * `p.out.textColour` before printing. The record is always saved at the end, and a failed save
 * ends the program.
 */
#include "query/record_entry.h"

#include <algorithm>
#include <vector>

#include "query/entry_check.h"
#include "query/field_name.h"
#include "query/table_access.h"
#include "startup/call_control.h"
#include "tables/conversions.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

// No blank is inserted here; the first name's own trailing blank separates the two parts.
std::string CallerName(const Program& p) { return p.caller.firstName + p.caller.lastName; }

bool NameContains(const Program& p, int k, std::string_view word) {
  return p.table.fields[static_cast<size_t>(k)].name.find(word) != std::string::npos;
}

bool OwnerFieldApplies(const Program& p) {
  return p.caller.accessLevel < 4 && NameContains(p, 1, "LOCK_EDIT");
}

bool OwnedByAnother(const Program& p) {
  // Both sides are trimmed because the field is padded to its length, so "Ann Lee" equals a stored
  // "Ann Lee   ".
  return TrimRight(p.table.fields[1].value) != TrimRight(CallerName(p));
}

bool OwnerNameFits(const Program& p) {
  return TrimRight(CallerName(p)).size() <= p.table.fields[1].length;
}

int EntryWidth(const FieldInfo& field) {
  // An 8-byte date is typed as MM/DD/YYYY and needs 10 columns; a C field of length 100 is cut to
  // 67.
  if (field.type == 'D' && field.length == 8) return 10;
  return std::min<int>(field.length, kMaxEntryWidth);
}

void TakeEntry(CurrentTable& table, int k, std::string answer) {
  std::replace(answer.begin(), answer.end(), '\0', ' ');
  FieldInfo& field = table.fields[static_cast<size_t>(k)];
  if (field.type == 'D' && field.length == 8) {
    // An empty result means the answer is not a whole date; the date field then falls through to
    // the plain path and is padded to its 8 bytes.
    const std::string stored = StoredDateOf(answer, Today());
    if (!stored.empty()) {
      field.stored = stored;
      field.value = DisplayForm(field, stored);
      return;
    }
  }
  field.value = NormaliseField(table, k, PadOrCut(answer, field.length));
}

std::string EnterField(Program& p, int k, const std::function<void()>& showPrompt) {
  const FieldInfo& field = p.table.fields[static_cast<size_t>(k)];
  const int width = EntryWidth(field);
  for (;;) {
    showPrompt();
    std::string answer = InputLine(p.term, width, kModeField);
    // When the caller is gone, the answer is returned unchecked so EditFields can see the loss and
    // abandon the edit.
    if (CallerGone(p.term)) return answer;
    std::string typed = answer;
    // The check sees Ctrl-Y's NULs as blanks, but the raw answer is returned so KeepsValue can
    // still recognise a lone NUL.
    std::replace(typed.begin(), typed.end(), '\0', ' ');
    std::string problem = EntryProblem(field, typed, Today());
    if (problem.empty()) return answer;
    p.out.textColour = 4;
    PrintLine(p.term, problem);
  }
}

void ShowKey(Program& p, const char* key, const std::string& meaning) {
  p.out.textColour = 7;
  PrintText(p.term, key);
  p.out.textColour = 2;
  PrintLineValue(p.term, meaning);
}

namespace {

void ShowEditingInstructions(Program& p) {
  p.out.textColour = 14;
  PrintLine(p.term, " ");
  PrintLine(p.term, "Editing Instructions:");
  PrintLine(p.term, " ");
  ShowKey(p, "Ctrl-D", " restores original text (or on some terminals use the Right Arrow)");
  ShowKey(p, " ENTER", " at the beginning of the entry leaves field UNCHANGED");
  ShowKey(p, "Ctrl-Y", " deletes/clears current field");
  ShowKey(p, "Ctrl-B", " stamps: " + p.texts.dateStamp);
  ShowKey(p, "Ctrl-N", " stamps: " + CallerName(p));
  PrintLine(p.term, " ");
  p.out.textColour = 14;
  PrintLineValue(p.term, "Editing record: " + NumberText(p.table.currentRecord));
  PrintLine(p.term, " ");
}

// An answer that leaves the field as it was: ENTER at the start, or Ctrl-Y
// in a field of one character.
bool KeepsValue(const std::string& answer) {
  std::string trimmed = TrimRight(answer);
  return trimmed.empty() || trimmed == std::string(1, '\0');
}

}  // namespace

void EditFields(Program& p) {
  // An edit left part-way (the line lost, the call ended by a signal)
  // keeps none of its answers: the record is written back as it was.
  const std::vector<FieldInfo> before = p.table.fields;
  ShowEditingInstructions(p);
  for (int k = 1; k <= p.table.fieldCount; ++k) {
    FieldInfo& field = p.table.fields[static_cast<size_t>(k)];
    p.out.textColour = 5;
    PrintLineValue(p.term, std::string("(Type ") + field.type + ")");
    p.out.textColour = 2;
    PrintTextValue(p.term, ShownName(field) + ":");
    p.out.textColour = 3;
    PrintTextValue(p.term, ScreenSafe(field.value));
    // Set before each entry so that the editor holds this field's value rather than the previous
    // field's.
    p.editor.fieldTemplate = field.value;
    p.out.textColour = 2;
    PrintLine(p.term, ":");

    // Only field 1 can be owner-locked; a locked field is only reported, and nothing is asked.
    if (k == 1 && OwnerFieldApplies(p)) {
      p.out.textColour = 4;
      PrintLine(p.term, "Field Locked... ");
      continue;
    }
    if (NameContains(p, k, "AUTOINC")) {
      p.out.textColour = 7;
      PrintText(p.term, "New line... ");
      PrintLineValue(p.term, ScreenSafe(field.value));
      continue;
    }
    std::string answer = EnterField(p, k, [&] {
      p.out.textColour = 7;
      PrintText(p.term, "New line... ");
    });
    // The snapshot taken before the loop replaces every answer already taken, and the save below
    // writes the record back unchanged.
    if (answer.empty() && CallerGone(p.term)) {
      p.table.fields = before;
      break;
    }
    if (KeepsValue(answer)) continue;
    // The text the field shows, restored with Ctrl-D or typed again, leaves
    // it as stored: a date keeps its century, a number its spelling.
    std::string typed = answer;
    std::replace(typed.begin(), typed.end(), '\0', ' ');
    if (TrimRight(typed) == TrimRight(field.value)) continue;
    TakeEntry(p.table, k, answer);
  }
  // Reached after a finished edit and after an abandoned one alike.
  if (SaveRecord(p) != 0) {
    PrintLine(p.term, "ERROR 1");
    Shutdown(p);
    EndProgram();
  }
}
