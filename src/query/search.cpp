#include "query/search.h"

#include <algorithm>

#include "query/query_commands.h"
#include "query/field_match.h"
#include "query/record_display.h"
#include "tables/conversions.h"
#include "tables/field_scan.h"
#include "tables/record_io.h"
#include "tables/text_scan.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

bool IsDateField(const FieldInfo& f) { return f.type == 'D' && f.length == 8; }

// The first search turns a whole date typed for a date field into its
// stored form, which the onward searches then use.
void PrepareFieldSearch(Program& p, bool onward) {
  SearchState& s = p.search;
  if (s.findType < kContains || s.findType > kNotEqual) s.findType = kContains;
  s.findText = UpperCase(s.findText);
  if (!onward && IsDateField(p.table.fields[s.findField])) s.findText = DateSearchText(s.findText, Today());
}

// The code page a field's stored bytes are in, as far as a search must
// convert them: C fields of a table that declares one.
CodePage TextPageOf(const CurrentTable& t, int field) {
  return t.fields[static_cast<size_t>(field)].type == 'C' ? t.codePage : CodePage::kCp437;
}

// Calls `found` with every record from `first` on whose field matches,
// until it returns false; returns the record where it stopped, 0 when it
// never did. Comparisons that need the search text in the field look only
// at the records that hold it; the others check every record. A C field of
// a table in another code page is compared letter for letter, in CP437.
template <typename Found>
int32_t ScanMatches(const CurrentTable& t, int field, int32_t first, const FieldMatcher& matches, Found&& found) {
  if (const CodePage page = TextPageOf(t, field); page != CodePage::kCp437)
    return ScanField(t, field, first,
                     [&](std::string_view f) { return !matches(TableTextToCp437(f, page)) || found(); });
  if (const CapitalsFinder* text = matches.RequiredText())
    return ScanFieldCandidates(
        t, field, first, *text, matches.RequiredAtStart(),
        [&](std::string_view f) { return !matches.HitMatches(f) || found(); },
        [&](std::string_view f) { return !matches.Scanning(f) || found(); });
  return ScanField(t, field, first, [&](std::string_view f) { return !matches.Scanning(f) || found(); });
}

}  // namespace

int FieldSearch(Program& p, bool onward) {
  CurrentTable& t = p.table;
  SearchState& s = p.search;
  if (!t.InUse() || s.findField < 1 || s.findField > t.fieldCount) return 0;
  PrepareFieldSearch(p, onward);
  const FieldMatcher matches(s.findText, s.findType, IsDateField(t.fields[s.findField]));
  const int32_t first = onward ? t.currentRecord + 1 : 1;
  const int32_t found = ScanMatches(t, s.findField, first, matches, [] { return false; });
  if (found > 0) {
    t.currentRecord = found;
    return 1;
  }
  t.currentRecord = t.recordCount + 1;
  return 0;
}

int FastTextSearch(Program& p, bool onward) {
  CurrentTable& t = p.table;
  SearchState& s = p.search;
  if (s.findText.empty()) {
    t.currentRecord += 1;
    if (t.currentRecord > t.recordCount) {
      t.currentRecord = t.recordCount;
      return 0;
    }
    return 1;
  }
  s.findText = UpperCase(s.findText);
  const int32_t saved = t.currentRecord;
  if (!onward) {
    t.currentRecord = 0;
    t.scanPosition = t.headerLength;
  }
  const int64_t start = t.currentRecord == 0 ? t.headerLength : t.scanPosition;
  // Only the records take part: not the header, nor what follows the last record.
  const int64_t end = RecordOffset(t, static_cast<int64_t>(t.recordCount) + 1);
  // The text as the table's code page writes it.
  std::string needle = s.findText;
  if (t.codePage != CodePage::kCp437) {
    // Room for three bytes a letter, the blank fill taken off again (a
    // text typed with trailing blanks keeps as many).
    const size_t typedBlanks = s.findText.size() - (s.findText.find_last_not_of(' ') + 1);
    needle = Cp437ToTableText(s.findText, t.codePage, s.findText.size() * 3);
    const size_t last = needle.find_last_not_of(' ');
    needle.resize(last == std::string::npos ? 0 : last + 1);
    needle.append(typedBlanks, ' ');
  }
  const int64_t at = t.recordCount > 0 ? FindTextInFile(t.fileNumber, start, end, needle) : -1;
  if (at >= 0) {
    int64_t record = (at - t.headerLength) / t.recordLength + 1;
    record = std::clamp<int64_t>(record, 1, t.recordCount);
    t.currentRecord = static_cast<int32_t>(record);
    ReadRecord(t);
    t.scanPosition = RecordOffset(t, record + 1) + 1;
    return 1;
  }
  t.currentRecord = saved;
  ReadRecord(t);
  return 0;
}

void ContinueSearch(Program& p) {
  CurrentTable& t = p.table;
  int found;
  if (p.search.findField > 0) {
    const int32_t saved = t.currentRecord;
    found = FieldSearch(p, true);
    if (!found) t.currentRecord = saved;
    ReadRecord(t);
  } else {
    found = FastTextSearch(p, true);
  }
  p.search.lastStatus = static_cast<int16_t>(found);
}

int32_t CountFieldMatches(Program& p) {
  CurrentTable& t = p.table;
  SearchState& s = p.search;
  int32_t count = 0;
  if (!t.InUse() || s.findField < 1 || s.findField > t.fieldCount) return 0;
  // The dialogue's first search has already turned a full date into its
  // stored form; turning it again would count nothing.
  PrepareFieldSearch(p, true);
  const FieldMatcher matches(s.findText, s.findType, IsDateField(t.fields[s.findField]));
  ScanMatches(t, s.findField, 1, matches, [&] {
    ++count;
    return true;
  });
  return count;
}

void CountMatches(Program& p) {
  const int32_t count = CountFieldMatches(p);
  PrintLineValue(p.term, "Found: " + NumberText(count));
  PrintLine(p.term, " ");
}

void ListFieldNumbers(Program& p, int pageLength) {
  const CurrentTable& t = p.table;
  for (int k = 1; k <= t.fieldCount; ++k) {
    PrintNumber(p.term, static_cast<int16_t>(k), 3);
    PrintLineValue(p.term, " " + ScreenSafe(t.fields[k].name));
    if (pageLength > 0 && k % pageLength == 0) {
      PrintText(p.term, "More Y/n ");
      if (InputLine(p.term, 9, kModePage) == "N") return;
    }
  }
}

void AskCriteria(Program& p, bool counting) {
  SearchState& s = p.search;
  CurrentTable& t = p.table;
  s.lastStatus = 0;
  std::string answer = p.pass.commandParameter;
  if (answer.empty()) {
    PrintLine(p.term, " ");
    PrintTextValue(p.term, " (//=" + p.texts.dateStamp + "   ENTER=no find, use all records)  FIND:");
    answer = InputLine(p.term, 75, kModeUpper);
  }
  s.findText = answer;
  s.findField = 0;
  s.findType = kContains;
  if (s.findText == "//") s.findText = p.texts.dateStamp;
  if (!s.findText.empty()) {
    PrintLine(p.term, " ");
    if (!counting) {
      PrintNumber(p.term, 0, 3);
      PrintLine(p.term, " Search ALL FIELDS (Fastest method)");
    }
    ListFieldNumbers(p, p.config.screenLines - 7);
    PrintTextValue(p.term, std::string(16, ' ') + (counting ? "Count occurrences on which FIELD ?"
                                                            : "Search on which FIELD (default=0) ?"));
    s.findField = RoundToInt16(NumericValue(InputLine(p.term, 3, kModeUpper)));
    if (s.findField < 0 || s.findField > t.fieldCount) s.findField = 0;
    PrintLine(p.term, " ");
    if (s.findField > 0) {
      PrintLine(p.term, " (1) CONTAINS   (2) =   (3) <   (4) >   (5) <=   (6) >=   (7) <>");
      PrintLine(p.term, " ");
      PrintTextValue(p.term, std::string(16, ' ') + "Choose search type (default=1) ?");
      s.findType = RoundToInt16(NumericValue(InputLine(p.term, 1, kModeUpper)));
      if (s.findType < kContains || s.findType > kNotEqual) s.findType = kContains;
      PrintLine(p.term, " ");
    }
  } else {
    t.currentRecord = 0;
  }
  int found;
  if (s.findField > 0) {
    const int32_t saved = t.currentRecord;
    found = FieldSearch(p, false);
    if (!found) t.currentRecord = saved;
    ReadRecord(t);
  } else {
    found = FastTextSearch(p, false);
    ReadRecord(t);
  }
  s.lastStatus = static_cast<int16_t>(found);
  ClearScreen(p.term);
}

void CmdFind(Program& p) {
  AskCriteria(p, false);
  if (p.search.lastStatus == 1) ShowRecord(p);
}

void CmdCount(Program& p) {
  AskCriteria(p, true);
  if (p.search.findField > 0 && !p.search.findText.empty()) CountMatches(p);
  p.search.findText.clear();
  p.table.currentRecord = 0;
}
