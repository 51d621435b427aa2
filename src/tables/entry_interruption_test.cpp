// ADD and EDIT killed at any moment (the node's power fails, the SysOp
// kills the door): the table always opens, here and in other programs,
// every record that was saved is there, and no record is torn.
//
// A child process adds or edits records without pause and is killed after
// a random delay; ZEVODEZ_HARDENING_FULL=1 kills it at 100 points per
// command, the ordinary run at 20. The figures are printed as "figure:".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "tables/dbf_test_util.h"
#include "tables/record_io.h"
#include "tables/rewrite_test_util.h"
#include "tables/table_file.h"
#include "tables/table_io.h"

namespace {

using testutil::MakeDbf;
using testutil::TempDir;
using testutil::WriteFile;

constexpr int kOriginalRecords = 20;

bool FullRun() {
  const char* full = std::getenv("ZEVODEZ_HARDENING_FULL");
  return full && *full == '1';
}

std::string Original() {
  std::vector<std::string> records;
  for (int r = 1; r <= kOriginalRecords; ++r) {
    char record[16];
    std::snprintf(record, sizeof record, " OLD%04d%4d", r, r);
    records.push_back(record);
  }
  return MakeDbf({{"NAME", 'C', 7}, {"N", 'N', 4}}, records);
}

enum class Entry { kAdd, kEdit };

// What a record may hold: an original one, or one written whole by the
// child ("ADD" or "EDT" and a number, its N field the same number).
bool RecordWhole(const std::string& name, const std::string& number, int32_t record) {
  const int n = std::atoi(number.c_str());
  if (name.rfind("OLD", 0) == 0) return std::atoi(name.c_str() + 3) == record && n == record;
  if (name.rfind("ADD", 0) == 0 || name.rfind("EDT", 0) == 0) return std::atoi(name.c_str() + 3) == n;
  return false;
}

// Adds or edits records until killed; `saved` counts the finished ones.
[[noreturn]] void RunEntries(Entry entry, std::atomic<int>* saved) {
  CurrentTable table;
  std::string name = "T.DBF";
  if (!OpenTable(table, name, true).Opened()) _exit(2);
  for (int i = 1;; ++i) {
    table.currentRecord = entry == Entry::kEdit ? 1 + i % kOriginalRecords : 0;
    if (entry == Entry::kEdit) ReadRecord(table);
    char value[16];
    std::snprintf(value, sizeof value, "%s%04d", entry == Entry::kAdd ? "ADD" : "EDT", i % 10000);
    table.fields[0].value = " ";
    table.fields[1].value = value;
    std::snprintf(value, sizeof value, "%4d", i % 10000);
    table.fields[2].value = value;
    const WriteStatus status = entry == Entry::kAdd ? AppendRecord(table) : WriteRecord(table);
    if (status != WriteStatus::kWritten) _exit(3);
    saved->fetch_add(1);
  }
}

class EntryInterruption : public ::testing::TestWithParam<Entry> {};

TEST_P(EntryInterruption, KilledAnywhereKeepsEverySavedRecordWhole) {
  const Entry entry = GetParam();
  const int points = FullRun() ? 100 : 20;
  auto* saved = static_cast<std::atomic<int>*>(
      mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(saved, MAP_FAILED);
  std::mt19937 rng(entry == Entry::kAdd ? 11 : 12);
  int betweenWrites = 0;
  int totalSaved = 0;
  for (int point = 0; point < points; ++point) {
    SCOPED_TRACE("kill point " + std::to_string(point));
    TempDir dir;
    WriteFile("T.DBF", Original());
    new (saved) std::atomic<int>(0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunEntries(entry, saved);
    // Wait for the first saves, then a random moment more.
    while (saved->load() == 0) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the child ended on its own";
      sched_yield();
    }
    const timespec delay{0, static_cast<long>(rng() % 3000000)};
    nanosleep(&delay, nullptr);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const int done = saved->load();
    totalSaved += done;

    // A killed node cannot remove its lock file; the SysOp does.
    EXPECT_TRUE(std::filesystem::exists("T.BSY"));
    unlink("T.BSY");
    CurrentTable table;
    std::string name = "T.DBF";
    const OpenResult opened = OpenTable(table, name, false);
    ASSERT_TRUE(opened.Opened()) << opened.message;
    const int32_t expected = entry == Entry::kAdd ? kOriginalRecords + done : kOriginalRecords;
    // The header counts every saved record, and at most the one in hand.
    EXPECT_GE(table.recordCount, expected);
    EXPECT_LE(table.recordCount, expected + 1);
    const int64_t recordsOnDisk = (FileSize(table.fileNumber) - table.headerLength) / table.recordLength;
    if (recordsOnDisk > table.recordCount) ++betweenWrites;
    for (int32_t r = 1; r <= table.recordCount; ++r) {
      table.currentRecord = r;
      ReadRecord(table);
      EXPECT_TRUE(RecordWhole(table.fields[1].value, table.fields[2].value, r))
          << "record " << r << ": " << table.fields[1].value << "|" << table.fields[2].value;
    }
    CloseTable(table);
    const std::string readBack = testutil::DbfreadRecords("T.DBF");
    EXPECT_NE(readBack, "") << "python3-dbfread cannot read the table";
    if (HasFailure()) break;
  }
  munmap(saved, sizeof(std::atomic<int>));
  std::printf("figure: %s killed at %d points: %d records saved before the kills, all there and whole",
              entry == Entry::kAdd ? "ADD" : "EDIT", points, totalSaved);
  if (entry == Entry::kAdd) std::printf(", %d kills between a record and its header", betweenWrites);
  std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(AddAndEdit, EntryInterruption, ::testing::Values(Entry::kAdd, Entry::kEdit),
                         [](const auto& info) { return info.param == Entry::kAdd ? "Add" : "Edit"; });

}  // namespace
