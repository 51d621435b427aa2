// Tables other programs change while this one has them open: python3-dbf
// appends, packs and adds fields, a tool writes a new file and renames it
// over the table. The program follows what it can and never writes what
// it knew over what the other program wrote.
#include "tables/table_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/file_utils.h"
#include "tables/record_buffer.h"
#include "tables/record_io.h"
#include "tables/rewrite_test_util.h"
#include "tables/table_io.h"
#include "tables/table_pack.h"
#include "tables/table_sort.h"

namespace {

using testutil::MakeDbf;
using testutil::ReadFile;
using testutil::RunCapture;
using testutil::WriteFile;

std::string Python(const std::string& script) {
  WriteFile("peer.py", script);
  return RunCapture("/usr/bin/python3 peer.py 2>&1");
}

bool HavePythonDbf() { return !RunCapture("/usr/bin/python3 -c 'import dbf, dbfread; print(1)'").empty(); }

// Each record as dbfread reads it: "flag name".
std::string DbfreadNames(const std::string& file) {
  return Python("import dbfread\nt = dbfread.DBF('" + file +
                "', load=True)\n"
                "for r in t.records: print(' ' + r['NAME'].rstrip())\n"
                "for r in t.deleted: print('*' + r['NAME'].rstrip())\n");
}

const std::vector<testutil::FieldSpec> kFields = {{"NAME", 'C', 8}};

class WatchTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  CurrentTable table;

  void SetUp() override {
    WriteFile("T.DBF", MakeDbf(kFields, {" ann     ", " bob     "}));
    Open();
  }
  void TearDown() override { CloseTable(table); }
  void Open() {
    std::string name = "T.DBF";
    OpenResult r = OpenTable(table, name, true);
    ASSERT_TRUE(r.Opened()) << r.message;
  }
  void SetName(const std::string& name) {
    ClearRecordBuffer(table);
    table.fields[1].value = name + std::string(8 - name.size(), ' ');
  }
};

TEST_F(WatchTest, RecordsAppendedByPythonDbfAreCountedAndKeptByTheNextAdd) {
  if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed";
  ASSERT_EQ(Python("import dbf\nt = dbf.Table('T.DBF')\nt.open(dbf.READ_WRITE)\n"
                   "t.append(('cyd',))\nt.close()\n"),
            "");
  EXPECT_EQ(CheckTable(table), TableCheck::kFollowed);
  EXPECT_EQ(table.recordCount, 3);
  EXPECT_EQ(CheckTable(table), TableCheck::kUnchanged);

  // Appended again by the peer between the check and the door's ADD.
  ASSERT_EQ(Python("import dbf\nt = dbf.Table('T.DBF')\nt.open(dbf.READ_WRITE)\n"
                   "t.append(('dee',))\nt.close()\n"),
            "");
  SetName("eve");
  ASSERT_EQ(AppendRecord(table), WriteStatus::kWritten);
  EXPECT_EQ(table.currentRecord, 5);
  EXPECT_EQ(DbfreadNames("T.DBF"), " ann\n bob\n cyd\n dee\n eve\n");
}

TEST_F(WatchTest, AProgramHoldingTheHeaderLockIsWaitedFor) {
  // A program that honours POSIX record locks locks the header, appends a
  // record a moment later and lets go: the door's ADD waits for it and
  // goes after its record.
  const char* peer = R"PY(
import fcntl, os, struct, time
with open('T.DBF', 'r+b') as f:
    fcntl.lockf(f, fcntl.LOCK_EX, 32, 0)
    open('LOCKED', 'w').close()
    time.sleep(0.5)
    f.seek(0, 2)
    f.write(b' cyd     ')
    f.seek(4)
    f.write(struct.pack('<I', 3))
    f.flush()
    fcntl.lockf(f, fcntl.LOCK_UN, 32, 0)
)PY";
  WriteFile("peer.py", peer);
  FILE* running = popen("/usr/bin/python3 peer.py", "r");
  ASSERT_NE(running, nullptr);
  for (int i = 0; i < 500 && !std::filesystem::exists("LOCKED"); ++i) usleep(10000);
  ASSERT_TRUE(std::filesystem::exists("LOCKED"));
  SetName("dee");
  EXPECT_EQ(AppendRecord(table), WriteStatus::kWritten);
  pclose(running);
  EXPECT_EQ(table.recordCount, 4);
  EXPECT_EQ(ReadFile("T.DBF").substr(table.headerLength), " ann      bob      cyd      dee     ");
}

TEST_F(WatchTest, AFileRenamedOverTheTableIsFollowedAndWrittenToo) {
  // A tool that writes a new file beside the table and renames it into place.
  WriteFile("NEW.TMP", MakeDbf(kFields, {" ann     ", " bob     ", " cyd     "}));
  ASSERT_EQ(rename("NEW.TMP", "T.DBF"), 0);
  table.currentRecord = 2;
  ReadRecord(table);  // still the old file's bob
  ToggleDeletionMark(table);
  ASSERT_EQ(WriteRecord(table), WriteStatus::kWritten);
  EXPECT_EQ(table.recordCount, 3);
  const std::string after = ReadFile("T.DBF");
  EXPECT_EQ(after.substr(table.headerLength), " ann     *bob      cyd     ");
}

TEST_F(WatchTest, AnotherStructureOrFewerRecordsStopWritesAndLeaveTheFileAlone) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a field added", MakeDbf({{"NAME", 'C', 8}, {"AGE", 'N', 3}}, {" ann       1", " bob       2"})},
      {"a field widened", MakeDbf({{"NAME", 'C', 9}}, {" ann      ", " bob      "})},
      {"packed to one record", MakeDbf(kFields, {" bob     "})},
      {"header count kept, file cut", MakeDbf(kFields, {" ann     ", " bob     "}).substr(0, 33 + 32 + 9)},
      {"memo version", MakeDbf(kFields, {" ann     ", " bob     "}, dbf::kVersionWithMemo)},
  };
  for (const Case& c : cases) {
    CloseTable(table);
    WriteFile("T.DBF", MakeDbf(kFields, {" ann     ", " bob     "}));
    Open();
    WriteFile("T.DBF", c.bytes);  // in place: the same file, new contents
    table.currentRecord = 2;
    SetName("zed");
    EXPECT_THROW(WriteRecord(table), TableChangedElsewhere) << c.what;
    EXPECT_THROW(AppendRecord(table), TableChangedElsewhere) << c.what;
    EXPECT_EQ(ReadFile("T.DBF"), c.bytes) << c.what;
    EXPECT_EQ(CheckTable(table), TableCheck::kChanged) << c.what;
  }
  // The same for a file put in the table's place, and for no file at all.
  CloseTable(table);
  WriteFile("T.DBF", MakeDbf(kFields, {" ann     "}));
  Open();
  WriteFile("NEW.TMP", cases[0].bytes);
  ASSERT_EQ(rename("NEW.TMP", "T.DBF"), 0);
  EXPECT_EQ(CheckTable(table), TableCheck::kChanged);
  ASSERT_EQ(unlink("T.DBF"), 0);
  EXPECT_EQ(CheckTable(table), TableCheck::kChanged);
}

TEST_F(WatchTest, AFieldAddedByPythonDbfIsNeverOverwrittenByTheOldHeader) {
  if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed";
  ASSERT_EQ(Python("import dbf\nt = dbf.Table('T.DBF')\nt.open(dbf.READ_WRITE)\n"
                   "t.add_fields('AGE N(3,0)')\nt.close()\n"),
            "");
  const std::string peer = ReadFile("T.DBF");
  table.currentRecord = 1;
  ReadRecord(table);
  EXPECT_THROW(WriteRecord(table), TableChangedElsewhere);
  EXPECT_EQ(ReadFile("T.DBF"), peer);
  EXPECT_EQ(DbfreadNames("T.DBF"), " ann\n bob\n");
}

TEST_F(WatchTest, RecordsAddedDuringAPackKeepTheTableAsItIs) {
  DiskSteps disk;
  disk.beforeStep = [&, done = false]() mutable {
    if (done) return;
    done = true;  // the peer appends while the copy is being made
    std::string bytes = ReadFile("T.DBF") + " cyd     ";
    bytes[4] = 3;
    FILE* f = fopen("T.DBF", "r+b");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  };
  const int64_t kept = WritePackedCopy(table, "T.PK$", disk, nullptr);
  EXPECT_EQ(kept, 2);
  EXPECT_THROW(ReplaceAndReopen(table, "T.PK$", "T.BAK", disk), TableChangedElsewhere);
  EXPECT_FALSE(std::filesystem::exists("T.PK$"));
  EXPECT_FALSE(std::filesystem::exists("T.BAK"));
  EXPECT_EQ(ReadFile("T.DBF").size(), 33u + 32 + 3 * 9);
}

// A small file system of its own, where the machine lets a test mount one.
class ScratchMount {
 public:
  explicit ScratchMount(const char* options) : path_(std::filesystem::current_path() / "mnt") {
    std::filesystem::create_directory(path_);
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
  }
  ~ScratchMount() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

TEST(UnwritableTable, OpensReadOnlyAndRefusesWritesWithoutTouchingTheFile) {
  testutil::TempDir dir;
  const std::string bytes = MakeDbf(kFields, {" ann     "});
  std::unique_ptr<ScratchMount> scratch;
  if (geteuid() == 0) {
    // Permissions do not hold for root: a read-only file system does.
    scratch = std::make_unique<ScratchMount>("size=64k");
    if (!scratch->Mounted()) GTEST_SKIP() << "root, and no permission to mount a tmpfs for a read-only table";
    std::filesystem::current_path(scratch->Path());
    WriteFile("T.DBF", bytes);
    ASSERT_TRUE(scratch->MakeReadOnly());
  } else {
    WriteFile("T.DBF", bytes);
    ASSERT_EQ(chmod("T.DBF", 0444), 0);
  }
  CurrentTable table;
  std::string name = "T.DBF";
  OpenResult r = OpenTable(table, name, true);
  ASSERT_TRUE(r.Opened()) << r.message;
  EXPECT_TRUE(table.readOnly);
  // On a read-only file system no lock file can be made: the table opens
  // all the same, to be read only.
  EXPECT_EQ(FileExists("T.BSY"), scratch == nullptr);
  table.currentRecord = 1;
  ReadRecord(table);
  EXPECT_EQ(table.fields[1].value, "ann     ");
  EXPECT_EQ(WriteRecord(table), WriteStatus::kReadOnly);
  EXPECT_EQ(AppendRecord(table), WriteStatus::kReadOnly);
  EXPECT_EQ(ReadFile("T.DBF"), bytes);
  CloseTable(table);
  EXPECT_FALSE(FileExists("T.BSY"));
  std::filesystem::current_path(dir.path());
}

// Runs `body` with files limited to `bytes` (writes beyond fail with
// EFBIG, a full disk to the program), SIGXFSZ ignored.
template <typename Body>
void WithFileSizeLimit(rlim_t bytes, Body body) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit = old;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  body();
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &before, nullptr);
}

TEST(FullDisk, AFailedAppendLeavesTheFileByteForByteEndByteIncluded) {
  testutil::TempDir dir;
  // As dBASE and python3-dbf leave it: an end-of-file byte after the last record.
  const std::string bytes = MakeDbf(kFields, {" ann     "}) + "\x1a";
  WriteFile("T.DBF", bytes);
  CurrentTable table;
  std::string name = "T.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  ClearRecordBuffer(table);
  table.fields[1].value = "bob     ";
  for (rlim_t room : {bytes.size(), bytes.size() + 4}) {
    WithFileSizeLimit(room, [&] {
      try {
        AppendRecord(table);
        ADD_FAILURE() << "the append went through";
      } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number, ErrorNumber::kDiskFull);
      }
    });
    EXPECT_EQ(ReadFile("T.DBF"), bytes) << room;
    EXPECT_EQ(table.recordCount, 1);
  }
  // With room again the record follows the first, over the end byte.
  ASSERT_EQ(AppendRecord(table), WriteStatus::kWritten);
  EXPECT_EQ(ReadFile("T.DBF").substr(table.headerLength), " ann      bob     ");
  CloseTable(table);
}

TEST(FullDisk, APackThatFindsTheDiskFullLeavesTheTableAndNoCopy) {
  testutil::TempDir dir;
  ScratchMount scratch("size=16k");
  if (!scratch.Mounted()) GTEST_SKIP() << "no permission to mount a small tmpfs for a full disk";
  std::filesystem::current_path(scratch.Path());
  std::vector<std::string> rows(700, " abcdefgh");
  rows[0] = "*deleted ";
  const std::string bytes = MakeDbf(kFields, rows);  // about 6.4k: no room for a second copy and more
  WriteFile("T.DBF", bytes);
  WriteFile("FILL", std::string(6 * 1024, 'x'));
  CurrentTable table;
  std::string name = "T.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  DiskSteps disk;
  disk.blockBytes = 1024;
  try {
    WritePackedCopy(table, "T.PK$", disk, nullptr);
    ADD_FAILURE() << "the copy fitted";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, ErrorNumber::kDiskFull);
  }
  EXPECT_FALSE(std::filesystem::exists("T.PK$"));
  EXPECT_EQ(ReadFile("T.DBF"), bytes);
  CloseTable(table);
  std::filesystem::current_path(dir.path());
}

// PACK, then SORT on field 1, of T.DBF, each put in place as the commands
// do it.
void PackThenSort() {
  CurrentTable table;
  std::string name = "T.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  DiskSteps disk;
  WritePackedCopy(table, "T.PK$", disk, nullptr);
  ASSERT_TRUE(ReplaceAndReopen(table, "T.PK$", "T.BAK", disk));
  WriteSortedCopy(table, 1, "T.SO$", disk);
  ASSERT_TRUE(ReplaceAndReopen(table, "T.SO$", "T.BAK", disk));
  CloseTable(table);
}

TEST(Rewrite, TemporaryFilesNeverGoThroughALinkAndTheTableKeepsItsPermissions) {
  testutil::TempDir dir;
  std::filesystem::create_directory("inside");
  std::filesystem::current_path("inside");
  WriteFile("T.DBF", MakeDbf(kFields, {" bob     ", "*gone    ", " ann     "}));
  ASSERT_EQ(chmod("T.DBF", 0640), 0);
  // Links planted under the temporary and backup names, dangling and not.
  ASSERT_EQ(symlink("../outside.pk", "T.PK$"), 0);
  ASSERT_EQ(symlink("../outside.so", "T.SO$"), 0);
  WriteFile("../victim", "keep");
  ASSERT_EQ(symlink("../victim", "T.BAK"), 0);
  ASSERT_NO_FATAL_FAILURE(PackThenSort());

  EXPECT_FALSE(std::filesystem::exists("../outside.pk"));
  EXPECT_FALSE(std::filesystem::exists("../outside.so"));
  EXPECT_EQ(ReadFile("../victim"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink("T.BAK"));
  EXPECT_EQ(ReadFile("T.DBF").substr(33 + 32), " ann      bob     ");
  struct stat st {};
  ASSERT_EQ(stat("T.DBF", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Rewrite, AMemoTableStaysAMemoTableForPythonDbfAndDbfread) {
  testutil::TempDir dir;
  if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed";
  ASSERT_EQ(Python("import dbf\n"
                   "t = dbf.Table('T.DBF', 'NAME C(8); NOTE M', dbf_type='db3')\n"
                   "t.open(dbf.READ_WRITE)\n"
                   "for n, m in (('zed', 'last of all'), ('gone', 'deleted'), ('amy', 'first\\nof two lines')):\n"
                   "    t.append((n, m))\n"
                   "dbf.delete(t[1])\nt.close()\n"),
            "");
  const std::string dbt = ReadFile("T.DBT");
  ASSERT_FALSE(dbt.empty());
  ASSERT_NO_FATAL_FAILURE(PackThenSort());

  EXPECT_EQ(static_cast<uint8_t>(ReadFile("T.DBF")[0]), 0x83);
  EXPECT_EQ(ReadFile("T.DBT"), dbt);
  EXPECT_EQ(Python("import dbf\nt = dbf.Table('T.DBF')\nt.open()\n"
                   "for r in t: print(r.name.strip() + '=' + r.note.replace('\\n', '/'))\n"),
            "amy=first/of two lines\nzed=last of all\n");
  EXPECT_EQ(Python("import dbfread\n"
                   "for r in dbfread.DBF('T.DBF'): print(r['NAME'].strip() + '=' + r['NOTE'].replace('\\n', '/'))\n"),
            "amy=first/of two lines\nzed=last of all\n");
}

}  // namespace
