// Showing the current record: through the table's display template when
// one exists (the table's name with "FRM" for its last three characters),
// else in the standard layout with paging.
#pragma once

#include <string>
#include <vector>

#include "startup/program.h"

// Shows record `currentRecord` as the buffer holds it; nothing without a
// table. The standard layout also fills `lastShownValues`.
void ShowRecord(Program& p);

// Shows the record through the template file; nothing when it is missing,
// the standard layout when it cannot be read.
void ShowThroughTemplate(Program& p, const std::string& templateName);

// What a template line's tokens stand for.
struct TemplateTokens {
  std::string blue, norm, yellow, green, red, cyan, magenta, cls, inverse;
  std::string fileName;  // as the table was opened
  int32_t record = 0;
};

// Expands one template line: tokens, record number, groups, field values
// and numbers. `values` is the display's private copy of fields 0 to
// fieldCount; a value cut to fit is stored back into it. Markers are read
// only from the template's own characters, never from inserted values or
// token texts, so every line expands in finite steps.
std::string ExpandTemplateLine(const std::string& line, const TemplateTokens& tokens,
                               std::vector<std::string>& values);
