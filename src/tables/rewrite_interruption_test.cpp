// PACK and SORT stopped between any two of their disk steps, by a kill or
// by a failed write: the table as it was is always complete under its own
// name or as its backup, and other programs read it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "tables/rewrite_test_util.h"
#include "tables/table_pack.h"
#include "tables/table_sort.h"
#include "base/file_utils.h"

namespace {

using testutil::MakeDbf;
using testutil::ReadFile;
using testutil::WriteFile;

enum class Rewrite { kPack, kSort };

constexpr size_t kRecordLength = 9;  // flag, NAME C6, N N2
constexpr size_t kHeaderLength = 33 + 32 * 2;

std::string Original() {
  std::vector<std::string> records;
  for (int r = 0; r < 40; ++r) {
    char record[16];
    std::snprintf(record, sizeof record, "%c%-6s%2d", r % 7 == 3 ? '*' : ' ', r % 5 == 2 ? "" : "name", r % 11);
    if (r % 9 == 4) std::snprintf(record, sizeof record, "         ");  // all blank
    records.push_back(record);
  }
  return MakeDbf({{"NAME", 'C', 6}, {"N", 'N', 2}}, records);
}

bool IsBlankRecord(const std::string& original, size_t record) {
  return original.substr(kHeaderLength + record * kRecordLength + 1, kRecordLength - 1) ==
         std::string(kRecordLength - 1, ' ');
}

// The table as it was: the original bytes, except that blank records may
// have been marked deleted (PACK marks them in place before copying).
bool IsTableAsItWas(const std::string& bytes, const std::string& original) {
  if (bytes.size() != original.size()) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == original[i]) continue;
    const bool blankFlag = i >= kHeaderLength && (i - kHeaderLength) % kRecordLength == 0 &&
                           IsBlankRecord(original, (i - kHeaderLength) / kRecordLength);
    if (!blankFlag || bytes[i] != '*') return false;
  }
  return true;
}

// dbfread's lines without those of the blank records, whose deletion mark
// PACK may have set.
std::string NonBlankRecords(const std::string& file) {
  std::istringstream lines(testutil::DbfreadRecords(file));
  std::string out, line;
  while (std::getline(lines, line))
    if (line.find_first_not_of(" *|") != std::string::npos) out += line + "\n";
  return out;
}

// The rewrite as the commands run it, on T.DBF in the current directory.
void RunRewrite(Rewrite kind, DiskSteps& disk) {
  CurrentTable table;
  std::string name = "T.DBF";
  if (!OpenTable(table, name, false).Opened()) throw RunTimeError{ErrorNumber::kFileNotFound};
  try {
    if (kind == Rewrite::kPack) {
      MarkBlankRecords(table, disk, nullptr);
      WritePackedCopy(table, "T.PK$", disk, nullptr);
      ReplaceAndReopen(table, "T.PK$", "T.BAK", disk);
    } else {
      WriteSortedCopy(table, 2, "T.SO$", disk);
      ReplaceAndReopen(table, "T.SO$", "T.BAK", disk);
    }
  } catch (...) {
    CloseTable(table);
    throw;
  }
  CloseTable(table);
}

class Interruption : public ::testing::TestWithParam<Rewrite> {
 protected:
  testutil::TempDir dir;
  std::string original = Original();
  std::string finished;          // the table after an uninterrupted run
  std::string originalRecords;   // what dbfread reads in the original
  std::string finishedRecords;

  void SetUp() override {
    WriteFile("T.DBF", original);
    originalRecords = NonBlankRecords("T.DBF");
    ASSERT_NE(originalRecords, "");
    DiskSteps disk;
    RunRewrite(GetParam(), disk);
    finished = ReadFile("T.DBF");
    finishedRecords = testutil::DbfreadRecords("T.DBF");
    ASSERT_NE(finishedRecords, "");
  }

  void Reset() {
    for (const char* f : {"T.DBF", "T.BAK", "T.PK$", "T.SO$"}) unlink(f);
    WriteFile("T.BAK", "an older backup");
    WriteFile("T.DBF", original);
  }

  static DiskSteps SmallSteps() {
    DiskSteps disk;
    disk.blockBytes = 3 * kRecordLength;  // many writes, so many places to stop
    return disk;
  }

  // The files after a stop at `step`: the table as it was under its own
  // name, or the finished table with the one as it was as its backup.
  void ExpectTableSafe(int step) {
    SCOPED_TRACE("stopped before step " + std::to_string(step));
    const bool hasTable = std::filesystem::exists("T.DBF");
    const std::string table = hasTable ? ReadFile("T.DBF") : "";
    if (hasTable && IsTableAsItWas(table, original)) {
      EXPECT_EQ(NonBlankRecords("T.DBF"), originalRecords);
      return;
    }
    ASSERT_TRUE(IsTableAsItWas(ReadFile("T.BAK"), original)) << "the table as it was is lost";
    EXPECT_EQ(NonBlankRecords("T.BAK"), originalRecords);
    if (hasTable) {
      EXPECT_EQ(table, finished) << "the table holds neither the old nor the new records";
      EXPECT_EQ(testutil::DbfreadRecords("T.DBF"), finishedRecords);
    }
  }
};

TEST_P(Interruption, KilledAtEveryStep) {
  int step = 0;
  for (;; ++step) {
    ASSERT_LT(step, 500);
    Reset();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DiskSteps disk = SmallSteps();
      int taken = 0;
      disk.beforeStep = [&] {
        if (taken++ == step) raise(SIGKILL);
      };
      try {
        RunRewrite(GetParam(), disk);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(ReadFile("T.DBF"), finished);
      EXPECT_TRUE(IsTableAsItWas(ReadFile("T.BAK"), original));
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ExpectTableSafe(step);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(step, 10);  // the run had many places to stop
  std::printf("figure: %s killed at each of its %d disk steps: the table whole every time\n",
              GetParam() == Rewrite::kPack ? "PACK" : "SORT", step);
}

TEST_P(Interruption, WriteFailsAtEveryStep) {
  int step = 0;
  for (;; ++step) {
    ASSERT_LT(step, 500);
    Reset();
    DiskSteps disk = SmallSteps();
    int taken = 0;
    disk.beforeStep = [&] {
      if (taken++ == step) throw RunTimeError{ErrorNumber::kDiskFull};
    };
    try {
      RunRewrite(GetParam(), disk);
      EXPECT_EQ(ReadFile("T.DBF"), finished);
      break;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number, ErrorNumber::kDiskFull);
    }
    ExpectTableSafe(step);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(PackAndSort, Interruption, ::testing::Values(Rewrite::kPack, Rewrite::kSort),
                         [](const auto& info) { return info.param == Rewrite::kPack ? "Pack" : "Sort"; });

}  // namespace
