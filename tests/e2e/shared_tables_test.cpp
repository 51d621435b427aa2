// Tables the door shares with other programs: python3-dbf changes them
// while the door holds them open, a table that cannot be written, and
// table data that tries to drive the SysOp's terminal.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "call_files.h"
#include "dbf_builder.h"
#include "harness.h"
#include "table_session.h"

namespace {

using e2e::Key;
using e2e::Session;
using testutil::MakeDbf;

// There is one C20 field, so each record is 21 bytes: the flag byte and the name.
const std::vector<testutil::FieldSpec> kFields = {{"NAME", 'C', 20}};

// Builds a live record: a blank deletion flag, then the name padded to 20. The name must not be
// longer than 20 characters.
std::string Row(const std::string& name) { return " " + name + std::string(20 - name.size(), ' '); }

bool HavePythonDbf() {
  // Returns true only when python3 imports both dbf and dbfread. The tests that need them skip
  // otherwise.
  return std::system("/usr/bin/python3 -c 'import dbf, dbfread' >/dev/null 2>&1") == 0;
}

// Runs a python3-dbf script in the session's directory; true when it worked.
bool Peer(Session& s, const std::string& script) {
  // The prelude moves into the script's own directory, so the relative T.DBF in `script` names the
  // session's table.
  s.WriteFile("peer.py", "import dbf, os\nos.chdir(os.path.dirname(os.path.abspath(__file__)))\n" + script);
  // Output is discarded, and success is the interpreter's zero exit status.
  return std::system(("/usr/bin/python3 " + s.PathOf("peer.py").string() + " >/dev/null 2>&1").c_str()) == 0;
}

bool Shown(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(SharedTables, RecordsAppendedByPythonDbfAreSeenAndKept) {
  if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed";
  Session s;
  e2e::StartWithTable(s, "T.DBF", MakeDbf(kFields, {Row("ann"), Row("bob")}), 1);
  ASSERT_TRUE(Peer(s, "t = dbf.Table('T.DBF')\nt.open(dbf.READ_WRITE)\nt.append(('cyd',))\nt.close()\n"));
  // Going to record 3 works only if the door rereads the record count, which the peer changed from
  // 2 to 3.
  std::vector<std::string> shown = e2e::RunCommand(s, "3");
  EXPECT_TRUE(Shown(shown, "Record:  3 of 3")) << s.Console().Text();
  EXPECT_TRUE(Shown(shown, "cyd"));
  // After DELETE on record 3, cyd, the read-back lists only ann and bob.
  e2e::RunCommand(s, "DELETE");
  EXPECT_EQ(e2e::ReadBack(s.PathOf("T.DBF")), (std::vector<std::string>{"'ann'", "'bob'"}));
  // The offset is 33 + 32 + 2 * 21 = 107: a 32-byte header, one 32-byte descriptor, the
  // terminator, and then two 21-byte records. The byte there is record 3's deletion flag.
  EXPECT_EQ(s.ReadFile("T.DBF")[33 + 32 + 2 * 21], '*');
}

TEST(SharedTables, AFieldAddedByPythonDbfClosesTheTableUntilItIsUsedAgain) {
  if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed";
  Session s;
  s.WriteFile("VOQDIR.DBF", e2e::DirectoryTable({{"T.DBF", "Test table", true, {}, "", ""}}));
  e2e::StartWithTable(s, "T.DBF", MakeDbf(kFields, {Row("ann"), Row("bob")}), 1);
  e2e::RunCommand(s, "1");
  ASSERT_TRUE(Peer(s, "t = dbf.Table('T.DBF')\nt.open(dbf.READ_WRITE)\nt.add_fields('AGE N(3,0)')\n"
                      "t.close()\n"));
  const std::string peer = s.ReadFile("T.DBF");
  // The added field changes the header the door read, so the next change is refused. The file
  // stays as the peer wrote it, and the table is closed with its lock removed.
  std::vector<std::string> shown = e2e::RunCommand(s, "DELETE");
  EXPECT_TRUE(Shown(shown, "T.DBF was changed by another program; USE it again")) << s.Console().Text();
  EXPECT_EQ(s.ReadFile("T.DBF"), peer);
  EXPECT_FALSE(s.FileExists("T.BSY"));
  shown = e2e::RunCommand(s, "1");
  EXPECT_TRUE(Shown(shown, "No database in use"));
  // USE reads the new structure, so AGE shows and the lock returns.
  e2e::RunCommand(s, "USE T");
  shown = e2e::RunCommand(s, "1");
  EXPECT_TRUE(Shown(shown, "AGE")) << s.Console().Text();
  EXPECT_TRUE(s.FileExists("T.BSY"));
}

// Makes the table unwritable for this process: permissions for a normal
// user, the immutable flag for root (whom permissions do not stop).
bool MakeUnwritable(Session& s, bool on) {
  const std::string path = s.PathOf("T.DBF").string();
  // For a normal user the mode becomes read-only 0444 and is restored as 0644. For root the
  // immutable flag is set through chattr. Returns true on success.
  if (geteuid() != 0) return chmod(path.c_str(), on ? 0444 : 0644) == 0;
  return std::system(("chattr " + std::string(on ? "+i " : "-i ") + path + " 2>/dev/null").c_str()) == 0;
}

TEST(SharedTables, AnUnwritableTableIsShownAndEveryChangeRefusedWithoutAStaleLock) {
  Session s;
  const std::string bytes = MakeDbf(kFields, {Row("ann"), Row("bob")});
  s.WriteFile("T.DBF", bytes);
  if (!MakeUnwritable(s, true)) GTEST_SKIP() << "cannot make a file unwritable here (chattr failed)";
  // The destructor undoes the change on every way out of the test, including a failed ASSERT.
  struct Restore {
    Session& s;
    ~Restore() { MakeUnwritable(s, false); }
  } restore{s};
  s.WriteFile("AUTOEXEC.VOQ", "T.DBF\r\n");
  s.Start({"/L"});
  ASSERT_NO_FATAL_FAILURE(e2e::ReachDotPrompt(s));
  EXPECT_NE(e2e::Session::StripEscapes(s.ConsoleBytes()).find("T.DBF is read-only: it can be looked at, not changed"),
            std::string::npos);
  // Three F9 presses from level 1 reach level 4, so the refusals below come from the read-only
  // table and not from the level.
  for (int i = 0; i < 3; ++i) s.Press(Key::kF9);  // level 4
  ASSERT_TRUE(s.WaitForText("LEVEL:  4"));
  e2e::RunCommand(s, "2");
  // Every changing command, PACK and SORT included, gets the same refusal.
  for (const char* command : {"DELETE", "EDIT", "ADD", "PACK", "SORT 1"}) {
    std::vector<std::string> shown = e2e::RunCommand(s, command);
    EXPECT_TRUE(Shown(shown, "T.DBF is read-only: nothing was changed")) << command << "\n"
                                                                          << s.Console().Text();
  }
  EXPECT_EQ(s.ReadFile("T.DBF"), bytes);
  EXPECT_FALSE(s.FileExists("T.BAK"));
  s.Type("QUIT");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ENTER"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForExit());
  // Quitting after the refused changes leaves no lock behind.
  EXPECT_FALSE(s.FileExists("T.BSY"));
}

TEST(SharedTables, TemplateValuesCannotDriveTheTerminalButTheTemplateKeepsItsColours) {
  Session s;
  e2e::ConfigValues config;
  e2e::DoorValues door;
  door.port = s.CallerPort();
  door.colour = "1";
  e2e::WriteCallFiles(s, config, door);
  // A title change (OSC 0), a paste-buffer write (OSC 52), a bell and a clear.
  const std::string hostile = "x\x1b]0;owned\x07y\x1b]52;c;ZXZpbA==\x07\x0c";
  s.WriteFile("T.FRM", "[BLUE]Name: ~001\r\n");
  // The value is padded to the field's 40 characters after the blank flag byte.
  s.WriteFile("T.DBF", MakeDbf({{"NAME", 'C', 40}}, {" " + hostile + std::string(40 - hostile.size(), ' ')}));
  s.WriteFile("AUTOEXEC.VOQ", "T.DBF\r\n");
  s.Start({});
  ASSERT_TRUE(s.WaitForCallerText("Press ENTER..."));
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitForCallerText("Keys: < >"));  // the light bar: C lights Cmd, Enter takes it
  s.TypeCaller("C");
  s.TypeCaller("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Caller().Row(s.Caller().CursorRow()) == "."; }, "the caller's prompt"));
  // Both streams are marked here, so the checks below see only what showing record 1 sent.
  const size_t callerMark = s.CallerBytes().size();
  const size_t consoleMark = s.ConsoleBytes().size();
  s.TypeCaller("1\r");
  ASSERT_TRUE(s.WaitForCallerText("Name: x"));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Caller().Row(s.Caller().CursorRow()) == "."; }, "the caller's prompt"));
  for (const std::string& bytes : {s.CallerBytes().substr(callerMark), s.ConsoleBytes().substr(consoleMark)}) {
    // No OSC introducer, bell or form feed from the value may reach either screen.
    EXPECT_EQ(bytes.find("\x1b]"), std::string::npos);
    EXPECT_EQ(bytes.find('\x07'), std::string::npos);
    EXPECT_EQ(bytes.find('\x0c'), std::string::npos);
  }
  // Filtering must not strip the colour the template asked for, so the bold-blue sequence still
  // comes before the line.
  EXPECT_NE(s.CallerBytes().substr(callerMark).find("\x1b[1;34mName: x"), std::string::npos)
      << "[BLUE] still colours the caller's line";
}

TEST(SharedTables, APackThatFindsTheDiskFullEndsTheCallWithoutAStaleLock) {
  Session s;
  // There are 200 records with the sixth deleted, so PACK has one record to drop.
  std::vector<std::string> rows(200, Row("somebody"));
  rows[5] = "*" + rows[5].substr(1);
  const std::string bytes = MakeDbf(kFields, rows);
  // Files may grow no larger than the table is: the copy PACK writes fails
  // as on a full disk (the door takes the size limit as error 61).
  rlimit old{};
  // The old limit is saved so the test process gets it back right after the door starts.
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  // The packed copy is only one 21-byte record shorter than the table. It still runs past a limit
  // set 40 bytes under the table's size.
  limit.rlim_cur = bytes.size() - 40;  // less than the packed copy needs
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
  // writer. A disposition set to ignore survives exec, so the door gets it as well.
  sigaction(SIGXFSZ, &ignore, &before);
  // The files are written before the limit is set, because T.DBF itself is larger than the limit.
  s.WriteFile("T.DBF", bytes);
  s.WriteFile("AUTOEXEC.VOQ", "T.DBF\r\n");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  s.Start({"/L"});  // the door inherits the limit
  // The limit and the signal disposition are restored at once, so the test's own later file work
  // runs without them.
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &before, nullptr);
  ASSERT_NO_FATAL_FAILURE(e2e::ReachDotPrompt(s));
  ASSERT_TRUE(s.FileExists("T.BSY"));
  // Two presses from level 1 give level 3, which is enough for PACK.
  for (int i = 0; i < 2; ++i) s.Press(Key::kF9);  // level 3
  ASSERT_TRUE(s.WaitForText("LEVEL:  3"));
  e2e::Enter(s, "PACK");
  ASSERT_TRUE(s.WaitForText("Error # 61"));
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_FALSE(s.FileExists("T.BSY"));
  EXPECT_FALSE(s.FileExists("T.PK$"));
  // The failed copy leaves the original table byte for byte.
  EXPECT_EQ(s.ReadFile("T.DBF"), bytes);
}

TEST(SharedTables, AnUnreadableTemplateGivesTheStandardLayout) {
  // Root is not stopped by mode 0, so this case cannot be set up when running as root.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file: no unreadable template to be had";
  Session s;
  s.WriteFile("T.FRM", "Name: ~001\r\n");
  // Mode 0 clears every permission bit, so the door cannot open the template.
  ASSERT_EQ(chmod(s.PathOf("T.FRM").c_str(), 0), 0);
  e2e::StartWithTable(s, "T.DBF", MakeDbf(kFields, {Row("ann")}));
  std::vector<std::string> shown = e2e::RunCommand(s, "1");
  EXPECT_TRUE(Shown(shown, "Record:  1 of 1")) << s.Console().Text();
  // Without a readable template the record appears in the standard layout, with the field name
  // padded before the colon.
  EXPECT_TRUE(Shown(shown, "NAME       :ann"));
}

}  // namespace
