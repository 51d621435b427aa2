// Tables that declare their code page, as python3-dbf, GDAL's ogr2ogr and
// shapefile tools write them: their letters reach the program as the same
// CP437 letters, and letters typed here reach those tools unchanged.
#include <gtest/gtest.h>

#include <string>

#include "tables/record_io.h"
#include "tables/rewrite_test_util.h"

namespace {

using testutil::RunCapture;
using testutil::WriteFile;

// Runs a script through python3 and returns its output and errors together, so an empty result
// means a script that prints nothing ran without error.
std::string Python(const std::string& script) {
  WriteFile("peer.py", script);
  return RunCapture("/usr/bin/python3 peer.py 2>&1");
}

// "Müller" and "Straße" as CP437, the program's own letters.
const std::string kMuller = "M\x81ller";
// The literal is split so that the hex escape ends at \xe1 and does not take the e as a further
// hex digit.
const std::string kStrasse = "Stra\xe1" "e";

// Opens T.DBF, checks record 1 shows Müller, writes Straße over it and
// returns what dbfread reads there in `encoding`.
std::string RoundTrip(const std::string& encoding) {
  // Reads field 1, the table's first field, of record 1, then writes the new name over it and
  // reads the table back with dbfread.
  CurrentTable table;
  std::string name = "T.DBF";
  OpenResult r = OpenTable(table, name, false);
  EXPECT_TRUE(r.Opened()) << r.message;
  if (!r.Opened()) return {};
  table.currentRecord = 1;
  ReadRecord(table);
  EXPECT_EQ(table.fields[1].value.substr(0, 6), kMuller);
  EXPECT_EQ(table.fields[1].value.size(), table.fields[1].length);
  table.fields[1].value = kStrasse;
  // The value is padded with blanks to the field's full length, as a read gives it.
  table.fields[1].value.resize(table.fields[1].length, ' ');
  EXPECT_EQ(WriteRecord(table), WriteStatus::kWritten);
  CloseTable(table);
  // Prints the first field of each record, blanks stripped.
  return Python("import dbfread\nfor r in dbfread.DBF('T.DBF', encoding='" + encoding +
                "'):\n    print(list(r.values())[0].strip())\n");
}

// The command prints 1 only when both Python modules import; an import error goes to standard
// error, which is not captured.
bool HavePythonDbf() { return !RunCapture("/usr/bin/python3 -c 'import dbf, dbfread; print(1)'").empty(); }

TEST(CodePageTables, Windows1252FromPythonDbfByItsLanguageDriverByte) {
  testutil::TempDir dir;
  if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed";
  // python3-dbf creates the table with its code page declared, and appends the name as a Unicode
  // string.
  ASSERT_EQ(Python("import dbf\nt = dbf.Table('T.DBF', 'NAME C(20)', dbf_type='db3', codepage='cp1252')\n"
                   "t.open(dbf.READ_WRITE)\nt.append(('M\\u00fcller',))\nt.close()\n"),
            "");
  // The expected text ends in a newline because Python prints each record's value on its own line.
  EXPECT_EQ(RoundTrip("cp1252"), "Stra\xc3\x9f" "e\n");  // printed by Python as UTF-8
}

// The table declares its code page in a .cpg file beside it, written for UTF-8 and for Latin-1.
TEST(CodePageTables, Utf8AndLatin1DeclaredByACpgFile) {
  struct Case {
    const char* cpg;
    std::string muller;
    const char* encoding;
  } cases[] = {
      {"UTF-8\n", "M\xc3\xbcller", "utf-8"},
      {"ISO-8859-1", "M\xfcller", "latin-1"},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    // Skipped inside the loop because each case makes its own temporary directory first.
    if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbfread is not installed";
    // The leading blank is the record's deletion flag; the other 20 bytes fill the NAME field.
    std::string value = " " + c.muller;
    value.resize(21, ' ');
    WriteFile("T.DBF", testutil::MakeDbf({{"NAME", 'C', 20}}, {value}));
    // The lower-case t.cpg names the same table as T.DBF.
    WriteFile("t.cpg", c.cpg);  // found whatever its letter case
    EXPECT_EQ(RoundTrip(c.encoding), "Stra\xc3\x9f" "e\n") << c.cpg;
  }
}

TEST(CodePageTables, Utf8TablesOfOgr2ogr) {
  testutil::TempDir dir;
  if (!testutil::HaveProgram("ogr2ogr") || !HavePythonDbf())
    GTEST_SKIP() << "GDAL's ogr2ogr (gdal-bin) or python3-dbfread is not installed";
  WriteFile("in.geojson",
            R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"NAME":"M\u00fcller"},)"
            R"("geometry":{"type":"Point","coordinates":[0,0]}}]})");
  // echo prints ok only when ogr2ogr succeeds, so empty output means the conversion failed.
  ASSERT_FALSE(RunCapture("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=UTF-8 out in.geojson 2>&1 && echo ok").empty());
  // The shapefile's table and its code-page file are moved to the names RoundTrip opens.
  ASSERT_EQ(rename("out/in.dbf", "T.DBF"), 0);
  ASSERT_EQ(rename("out/in.cpg", "T.CPG"), 0);
  EXPECT_EQ(RoundTrip("utf-8"), "Stra\xc3\x9f" "e\n");
}

// Without a declared code page, letters are read and written as CP437 bytes unchanged.
TEST(CodePageTables, ATableThatDeclaresNothingStaysCp437) {
  testutil::TempDir dir;
  std::string value = " " + kMuller;
  value.resize(21, ' ');
  WriteFile("T.DBF", testutil::MakeDbf({{"NAME", 'C', 20}}, {value}));
  CurrentTable table;
  std::string name = "T.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  table.currentRecord = 1;
  ReadRecord(table);
  EXPECT_EQ(table.fields[1].value.substr(0, 6), kMuller);
  table.fields[1].value = kStrasse + std::string(14, ' ');
  EXPECT_EQ(WriteRecord(table), WriteStatus::kWritten);
  CloseTable(table);
  // Offset 66 is the 32-byte header, one 32-byte field descriptor, the terminator byte and the
  // record's deletion flag.
  EXPECT_EQ(testutil::ReadFile("T.DBF").substr(33 + 32 + 1, 6), kStrasse);
}

}  // namespace
