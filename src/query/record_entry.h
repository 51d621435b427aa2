// What ADD and EDIT share: the caller's name as records carry it, the two
// field-name conventions, the entry of one field and the field-by-field
// editing of the record in the buffer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "startup/program.h"

// The longest entry the line editor takes for one field.
constexpr int kMaxEntryWidth = 67;

// The caller's first name (with its trailing blank) and last name; "Local"
// in local mode. Ctrl-N stamps it and LOCK_EDIT records carry it.
std::string CallerName(const Program& p);

// The 11 stored name bytes of field `k` contain `word` (LOCK_EDIT, AUTOINC).
bool NameContains(const Program& p, int k, std::string_view word);

// Field 1 of this table names each record's owner, and the caller is not a
// level-4 caller who may touch every record.
bool OwnerFieldApplies(const Program& p);

// True when field 1 of the record in the buffer is not the caller's whole
// name (trailing blanks aside, letter case counting). A caller whose name is
// longer than the field owns no record.
bool OwnedByAnother(const Program& p);

// The caller's whole name fits field 1, so ADD can make them the owner.
bool OwnerNameFits(const Program& p);

// How many characters the entry of a field takes: a date 10 (MM/DD/YYYY),
// any other field its length, at most 67.
int EntryWidth(const FieldInfo& field);

// Reads an entry for field `k` in the record-field mode, `showPrompt`
// writing what comes before it, until the answer can be stored (see
// EntryProblem); a refused answer is explained and asked again. Returns the
// answer as the line editor gave it, at most EntryWidth characters, NULs
// from Ctrl-Y kept.
std::string EnterField(Program& p, int k, const std::function<void()>& showPrompt);

// Puts an entry into the buffer of field `k`: NULs as blanks, padded with
// blanks (or cut) to the field's length; numbers and logical values in the
// form they are stored in, and a date shown as MM/DD/YY with its stored form
// as typed (the year placed by StoredDateOf), so that what is shown is what
// is written. A blank entry leaves the field blank.
void TakeEntry(CurrentTable& table, int k, std::string answer);

// Field-by-field editing of the buffer for record `currentRecord`, then the
// record written into that slot. A failed write ends the program.
void EditFields(Program& p);

// One line of the instructions: a key's name in white, what it does in green.
void ShowKey(Program& p, const char* key, const std::string& meaning);
