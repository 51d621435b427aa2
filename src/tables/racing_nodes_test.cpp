// Nodes of one board racing for one table on a shared directory: separate
// processes open the table with its lock, as USE and the start-up script
// do. Never two holders at once, nothing left behind, and records added
// by nodes in turns all arrive with unique automatic numbers.
//
// ZEVODEZ_HARDENING_FULL=1 runs the full figures (32 nodes x 300 tries,
// 2 nodes x 200 records); the ordinary run is shorter. The figures are
// printed as "figure:" lines for the hardening report.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tables/auto_number.h"
#include "tables/dbf_test_util.h"
#include "tables/record_io.h"
#include "tables/table_file.h"
#include "base/file_utils.h"

namespace {

using testutil::MakeDbf;
using testutil::TempDir;
using testutil::WriteFile;

bool FullRun() {
  const char* full = std::getenv("ZEVODEZ_HARDENING_FULL");
  return full && *full == '1';
}

// Counters every node sees: mapped shared before the nodes are forked.
struct SharedCounts {
  std::atomic<int> holders{0};
  std::atomic<int> doubleHolders{0};
  std::atomic<int> taken{0};
  std::atomic<int> busy{0};
  std::atomic<int> otherRefusals{0};
  std::atomic<int> ready{0};
  std::atomic<int> nodesThatHeld{0};
};

SharedCounts* MapShared() {
  void* memory = mmap(nullptr, sizeof(SharedCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  return new (memory) SharedCounts;
}

// Starts `nodes` processes running `node(index)`; waits for them all.
// True when every one ended normally with status 0.
template <typename Node>
bool RunNodes(int nodes, Node node) {
  std::vector<pid_t> pids;
  for (int i = 0; i < nodes; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      int status = 1;
      try {
        status = node(i);
      } catch (...) {
        status = 3;
      }
      _exit(status);
    }
    if (pid < 0) return false;
    pids.push_back(pid);
  }
  bool allOk = true;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) allOk = false;
  }
  return allOk;
}

std::vector<std::string> LockFilesLeft() {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().extension() == ".BSY") left.push_back(entry.path().filename());
  return left;
}

TEST(RacingNodes, OneHolderAtATimeAndNoLockLeft) {
  TempDir dir;
  WriteFile("RACE.DBF", MakeDbf({{"NAME", 'C', 8}}, {" ANN    ", " BOB    "}));
  const int nodes = FullRun() ? 32 : 8;
  const int tries = FullRun() ? 300 : 60;
  SharedCounts* counts = MapShared();
  ASSERT_NE(counts, nullptr);

  const bool allOk = RunNodes(nodes, [&](int node) {
    std::mt19937 rng(static_cast<unsigned>(node));
    int mine = 0;
    counts->ready++;
    while (counts->ready.load() < nodes) sched_yield();  // all start together
    for (int t = 0; t < tries; ++t) {
      usleep(rng() % 200);  // the caller's next command comes when it comes
      CurrentTable table;
      std::string name = "RACE.DBF";
      const OpenResult result = OpenTable(table, name, true);
      if (result.Opened()) {
        if (counts->holders.fetch_add(1) != 0) counts->doubleHolders++;
        counts->taken++;
        ++mine;
        table.currentRecord = 1;
        ReadRecord(table);  // a little work while holding the table
        usleep(rng() % 50);
        counts->holders--;
        CloseTable(table);
      } else if (result.status == OpenStatus::kBusy) {
        counts->busy++;
      } else {
        counts->otherRefusals++;
      }
    }
    if (mine > 0) counts->nodesThatHeld++;
    return 0;
  });
  EXPECT_TRUE(allOk);
  EXPECT_EQ(counts->doubleHolders.load(), 0);
  EXPECT_EQ(counts->otherRefusals.load(), 0);
  EXPECT_EQ(counts->taken.load() + counts->busy.load(), nodes * tries);
  EXPECT_GT(counts->nodesThatHeld.load(), 1) << "the nodes did not race";
  EXPECT_TRUE(LockFilesLeft().empty());
  std::printf("figure: racing nodes: %d nodes x %d tries: %d taken (by %d nodes), %d busy, %d double holders, "
              "%zu lock files left\n",
              nodes, tries, counts->taken.load(), counts->nodesThatHeld.load(), counts->busy.load(),
              counts->doubleHolders.load(), LockFilesLeft().size());
  munmap(counts, sizeof(SharedCounts));
}

// Each node adds its records one at a time as ADD does: take the table
// (waiting while the other node has it), number the record from the
// counter file, append, let go.
TEST(RacingNodes, NodesAddingInTurnsKeepEveryRecordAndUniqueNumbers) {
  TempDir dir;
  WriteFile("ADDS.DBF", MakeDbf({{"AUTOINC", 'N', 6}, {"NODE", 'C', 1}, {"SEQ", 'N', 4}}, {}));
  const int perNode = FullRun() ? 200 : 40;

  const bool allOk = RunNodes(2, [&](int node) {
    for (int added = 0; added < perNode;) {
      CurrentTable table;
      std::string name = "ADDS.DBF";
      const OpenResult result = OpenTable(table, name, true);
      if (!result.Opened()) {
        if (result.status != OpenStatus::kBusy) return 4;
        sched_yield();
        continue;
      }
      char seq[16];
      std::snprintf(seq, sizeof seq, "%4d", added);
      char number[16];
      std::snprintf(number, sizeof number, "%6d", NextAutoNumber(table.fileName, 999999));
      table.fields[0].value = " ";
      table.fields[1].value = number;
      table.fields[2].value = std::string(1, static_cast<char>('A' + node));
      table.fields[3].value = seq;
      if (AppendRecord(table) != WriteStatus::kWritten) return 5;
      ++added;
      CloseTable(table);
      sched_yield();
    }
    return 0;
  });
  ASSERT_TRUE(allOk);

  CurrentTable table;
  std::string name = "ADDS.DBF";
  ASSERT_TRUE(OpenTable(table, name, false).Opened());
  ASSERT_EQ(table.recordCount, 2 * perNode);
  std::set<int> numbers;
  std::set<std::string> records;
  for (int32_t r = 1; r <= table.recordCount; ++r) {
    table.currentRecord = r;
    ReadRecord(table);
    numbers.insert(std::atoi(table.fields[1].value.c_str()));
    records.insert(table.fields[2].value + std::to_string(std::atoi(table.fields[3].value.c_str())));
  }
  CloseTable(table);
  EXPECT_EQ(numbers.size(), static_cast<size_t>(2 * perNode));
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * perNode);
  for (char node : {'A', 'B'})
    for (int seq = 0; seq < perNode; ++seq)
      EXPECT_TRUE(records.count(std::string(1, node) + std::to_string(seq))) << node << seq;
  EXPECT_TRUE(LockFilesLeft().empty());
  std::printf("figure: nodes adding in turns: 2 nodes x %d records: %d records there, %zu unique AUTOINC numbers\n",
              perNode, table.recordCount, numbers.size());
}

}  // namespace
