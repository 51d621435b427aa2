/*
 * Builds dBASE III table bytes for the end-to-end tests. MakeDbf writes a 32-byte header, one
 * 32-byte descriptor per field, a 0x0D terminator, fixed-width records each led by a deletion
 * flag, and a closing 0x1A byte. ConfigTable and DirectoryTable fix the field layouts of the two
 * tables the program reads and pass their values to MakeDbf in field order. DoorInfoFile produces
 * the CR LF text of the door information file.
 */
#include "dbf_builder.h"

#include <cstdint>

namespace e2e {

namespace {

// Writes the low 16 bits, low byte first; any higher bits of v are dropped.
void Put16(std::string& out, size_t at, uint32_t v) {
  out[at] = static_cast<char>(v & 0xff);
  out[at + 1] = static_cast<char>((v >> 8) & 0xff);
}

// Cuts the value to the field width, then pads: N fields with leading spaces, others with trailing
// ones. For example "7" in an N field of width 4 gives "   7", and in a C field of width 4 gives
// "7   ".
std::string Fit(const std::string& value, const DbfField& f) {
  const size_t width = static_cast<size_t>(f.length);
  std::string v = value.substr(0, width);
  if (f.type == 'N') return std::string(width - v.size(), ' ') + v;
  return v + std::string(width - v.size(), ' ');
}

}  // namespace

std::string MakeDbf(const std::vector<DbfField>& fields, const std::vector<DbfRecord>& records,
                    int year, int month, int day) {
  // 32 header bytes, 32 per field and one for the terminator; the 14-field configuration table
  // gives 32 + 448 + 1 = 481.
  const size_t headerLength = 32 + 32 * fields.size() + 1;
  // Starts at 1 for the deletion-flag byte before each record.
  size_t recordLength = 1;
  for (const DbfField& f : fields) recordLength += static_cast<size_t>(f.length);
  std::string out(32, '\0');
  out[0] = 3;
  // Only a two-digit year fits; the default 2026 is stored as 26, which the directory listing
  // shows as 12/05/26.
  out[1] = static_cast<char>(year % 100);
  out[2] = static_cast<char>(month);
  out[3] = static_cast<char>(day);
  Put16(out, 4, static_cast<uint32_t>(records.size()));
  // The 32-bit record count goes in as two 16-bit halves at offsets 4 and 6.
  Put16(out, 6, static_cast<uint32_t>(records.size() >> 16));
  Put16(out, 8, static_cast<uint32_t>(headerLength));
  Put16(out, 10, static_cast<uint32_t>(recordLength));
  for (const DbfField& f : fields) {
    std::string d(32, '\0');
    // Names longer than 10 characters are cut; byte 10 stays zero and ends the name.
    for (size_t i = 0; i < f.name.size() && i < 10; ++i) d[i] = f.name[i];
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    out += d;
  }
  out += '\x0d';
  for (const DbfRecord& r : records) {
    // '*' marks a deleted record, a space a live one.
    out += r.deleted ? '*' : ' ';
    for (size_t i = 0; i < fields.size(); ++i)
      out += Fit(i < r.values.size() ? r.values[i] : std::string(), fields[i]);
  }
  out += '\x1a';
  return out;
}

std::string ConfigTable(const ConfigValues& v) {
  const std::vector<DbfField> fields = {
      {"SYSOP", 'C', 30},   {"SYSTEM", 'C', 30},  {"LINES", 'N', 2},    {"LEVEL1", 'N', 6},
      {"LEVEL2", 'N', 6},   {"LEVEL3", 'N', 6},   {"LEVEL4", 'N', 6},   {"LOGFILE", 'C', 60},
      {"DOORINFO", 'C', 100}, {"MINTIME", 'N', 4}, {"MAXTIME", 'N', 4}, {"RESERVED", 'C', 10},
      {"SPEED", 'C', 10},   {"LOCALSCR", 'L', 1},
  };
  // A single record; the empty string fills RESERVED so that every later value keeps its field's
  // position.
  return MakeDbf(fields, {{{v.sysopName, v.systemName, v.screenLines, v.thresholds[0], v.thresholds[1],
                            v.thresholds[2], v.thresholds[3], v.logFile, v.doorInfo, v.minMinutes,
                            v.maxMinutes, "", v.speed, v.localDisplay}}});
}

std::string DirectoryTable(const std::vector<DirectoryEntry>& entries) {
  std::vector<DbfField> fields = {{"FILENAME", 'C', 12}, {"SUBJECT", 'C', 40}, {"SHOWNOTES", 'L', 1},
                                  {"SPARE", 'C', 5}};
  // NOTE1 to NOTE8 follow SPARE, one field for each of an entry's eight notes.
  for (int i = 1; i <= 8; ++i) fields.push_back({"NOTE" + std::to_string(i), 'C', 60});
  fields.push_back({"PASSWORD", 'C', 16});
  fields.push_back({"LEVEL", 'C', 2});
  std::vector<DbfRecord> records;
  for (const DirectoryEntry& e : entries) {
    DbfRecord r;
    // The L field takes T or F; SPARE stays blank.
    r.values = {e.fileName, e.subject, e.showNotes ? "T" : "F", ""};
    for (const std::string& n : e.notes) r.values.push_back(n);
    r.values.push_back(e.password);
    r.values.push_back(e.level);
    records.push_back(r);
  }
  return MakeDbf(fields, records);
}

std::string DoorInfoFile(const DoorValues& v) {
  const std::string lines[] = {"Test Board", "Sam", "SysOp", v.port, v.speed, "0", v.firstName,
                               v.lastName, "Springfield, USA", v.colour, v.security, v.minutes};
  std::string text;
  // Every line ends in CR LF, the last one included.
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace e2e
