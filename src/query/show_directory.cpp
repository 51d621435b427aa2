/*
 * Lists the table files of the current directory that match a wildcard pattern and opens the one
 * the caller picks by number. ShowDirectory reads the directory records once. It then opens each
 * listed table without its lock to print its count, header date and subject, pausing each
 * screenful, and closes p.table at the end. The pick must pass CheckAccess before its entry page
 * shows and it opens with its lock.
 */
#include "query/show_directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "query/query_commands.h"
#include "query/directory_access.h"
#include "query/table_access.h"
#include "startup/banners.h"
#include "tables/conversions.h"
#include "tables/table_file.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

constexpr size_t kMostListed = 250;
constexpr const char* kPrivate = "PRIVATE RECORD";

// "*" any run, "?" one character; letters compared in capitals.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // starP is the latest "*" seen and starN is where its match now ends; with no star yet, a
  // mismatch fails.
  size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// One row of the listing; false when the table would not open (its message
// completes the row).
bool ShowRow(Program& p, size_t position, std::string& name, const std::vector<DirectoryRecord>& directory) {
  p.out.textColour = 14;
  PrintNumber(p.term, static_cast<int16_t>(position), 3);
  std::string opened = name;
  // Opened without the lock, since only the count and header are read.
  if (OpenTableShowing(p, opened, false) != 0) {
    if (opened.empty()) name.clear();  // busy: its number opens nothing
    return false;
  }
  p.out.textColour = 7;
  PrintTextValue(p.term, ScreenSafe(PadOrCut(" " + name, 13)));
  p.out.textColour = 3;
  PrintLongNumber(p.term, p.table.recordCount, 9);
  p.out.textColour = 2;
  // Header bytes 1 to 3 hold the last-update year, month and day in the dBASE layout.
  const auto* date = reinterpret_cast<const char*>(p.table.header.bytes.data()) + 1;
  PrintTextValue(p.term, "  " + ConvertDate(std::string_view(date, 3), DateMode::kHeaderToDisplay) + "  ");
  // Stays "?" when no record names the table; the last naming record wins, and one with a password
  // shows kPrivate.
  std::string subject = "?";  // directory-table text: shown through ScreenSafe below
  for (const DirectoryRecord& r : directory)
    if (r.fileName == name) subject = r.password.empty() ? r.subject : kPrivate;
  p.out.textColour = 5;
  PrintLineValue(p.term, ScreenSafe(subject));
  return true;
}

// "More Y/n " after every page; false when the answer is N.
bool GoOn(Program& p) {
  PrintText(p.term, "More Y/n ");
  // Only exactly "N" stops; an empty answer goes on.
  return InputLine(p.term, 9, kModePage) != "N";
}

}  // namespace

std::vector<std::string> ListTableFiles(const std::string& pattern, bool withProgramTables) {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  if (!dir) return names;
  const std::string wanted = UpperCase(pattern);
  while (dirent* e = readdir(dir)) {
    const std::string upper = UpperCase(e->d_name);
    if (!MatchesPattern(upper, wanted)) continue;
    if (!withProgramTables && IsProgramTable(upper)) continue;
    struct stat st {};
    // stat keeps regular files only, so a directory named like a table is skipped.
    if (stat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(upper);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  // Files whose names differ only in letter case give one name.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (names.size() > kMostListed) names.resize(kMostListed);
  return names;
}

void ShowDirectoryEntry(Program& p, const DirectoryRecord& record) {
  ShowTitleLine(p);
  p.out.textColour = 14;
  PrintTextValue(p.term, ScreenSafe(UpperCase(TrimBlanksNuls(record.values[0])) + "  "));
  p.out.textColour = 3;
  PrintLineValue(p.term, ScreenSafe(TrimBlanksNuls(record.values[1])));
  p.out.textColour = 7;
  PrintLine(p.term, " ");
  // Fields 5 to 12 show only when the third field reads "T".
  if (TrimBlanksNuls(record.values[2]) == "T") {
    for (size_t i = 4; i < 12; ++i) PrintLineValue(p.term, ScreenSafe(TrimBlanksNuls(record.values[i])));
    PrintLine(p.term, " ");
  }
}

void ShowDirectory(Program& p, const std::string& pattern) {
  // Program tables are listed only in local mode.
  std::vector<std::string> names = ListTableFiles(pattern, p.caller.localMode);
  if (names.empty()) {
    PrintLineValue(p.term, "No files found matching " + pattern);
    return;
  }
  p.out.textColour = 7;
  PrintLine(p.term, "  # Filename      Records  Updated   Subject");
  std::vector<DirectoryRecord> directory;
  // Every directory record counts, however many: each one guards its table.
  const DirectoryState state = ReadDirectoryTable(p, SIZE_MAX, directory);

  // With 24 screen lines a page holds 14 rows: the prompt comes after rows 14 and 28, never after
  // the last row.
  const int pageRows = std::max(1, p.config.screenLines - 10);
  for (size_t i = 0; i < names.size(); ++i) {
    ShowRow(p, i + 1, names[i], directory);
    if ((i + 1) % static_cast<size_t>(pageRows) == 0 && i + 1 < names.size() && !GoOn(p)) break;
  }
  CloseTable(p.table);

  for (;;) {
    p.out.textColour = 14;
    PrintLine(p.term, " ");
    PrintText(p.term, "Enter # ");
    p.out.textColour = p.out.defaultColour;
    const std::string answer = InputLine(p.term, 8, kModePage);
    int32_t number = RoundToInt32(NumericValue(answer));
    // An answer out of range becomes 0 and ends the command: with 3 names, "4" returns and "2"
    // picks names[1].
    if (number < 1 || number > static_cast<int32_t>(names.size())) number = 0;
    if (answer.empty() || number == 0) return;
    std::string name = names[static_cast<size_t>(number - 1)];

    if (state == DirectoryState::kUnreadable) {
      // The directory could not be read: no table's level or password can be checked.
      PrintLine(p.term, "File is unavailable");
      return;
    }
    // A result of 1 ends the command, 2 asks again, and anything else goes on.
    const int refused = CheckAccess(p, name, TermsFor(directory, name), false);
    if (refused == 1) return;
    if (refused == 2) continue;

    for (const DirectoryRecord& r : directory) {
      if (!name.empty() && r.fileName == name) {
        ShowDirectoryEntry(p, r);
        break;
      }
    }
    // A refused open closes the table, so none stays in use.
    if (OpenTableShowing(p, name, true) != 0) CloseTable(p.table);
    return;
  }
}

void CmdDir(Program& p) {
  ShowTitleLine(p);
  p.search.findText.clear();
  ShowDirectory(p, "*.DBF");
  p.search.lastStatus = 0;
}
