// Times the fast search, the field search, COUNT and opening a table as the
// commands run them (terminal output going nowhere), on generated tables.
//
//   search_bench generate FILE RECORDS [sparse]
//       a table of NAME C30, CITY C20, AMOUNT N10.2, BORN D8, MEMBER L1,
//       NOTE C37 (107-byte records); only the last record's NAME is
//       "Zebediah Quux". "sparse" writes the header and leaves the records a
//       hole in the file (for opening very large tables without the disk).
//   search_bench find FILE TEXT             fast search from the top
//   search_bench field FILE FIELD TYPE TEXT field search from the top
//   search_bench count FILE FIELD TYPE TEXT COUNT's counting
//   search_bench browse FILE FIELD TYPE TEXT BROWSE's steps through every
//                                           match (FIELD 0: the fast search),
//                                           rows not shown
//   search_bench open FILE                  open, go to the last record, show it
//   search_bench sum FILE FIELD             SUM's total of one field
// Each prints: seconds, the record found, the count or the total, and the
// peak resident memory in kB. With REPEAT=n in the environment the command
// runs n times and the least time is printed.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "query/field_total.h"
#include "query/record_display.h"
#include "query/search.h"
#include "tables/conversions.h"
#include "tables/dbf_format.h"
#include "tables/record_io.h"
#include "tables/table_file.h"

namespace {

const char* const kFirst[] = {"Ann", "bob", "Carol", "dave", "Eve", "Frank", "gina", "Hal"};
const char* const kCity[] = {"Springfield", "Shelbyville", "Ogdenville", "North Haverbrook"};

int Generate(const std::string& file, long records, bool sparse) {
  const char* names[] = {"NAME", "CITY", "AMOUNT", "BORN", "MEMBER", "NOTE"};
  const char types[] = {'C', 'C', 'N', 'D', 'L', 'C'};
  const int lengths[] = {30, 20, 10, 8, 1, 37};
  std::string header(33 + 32 * 6, '\0');
  auto* h = reinterpret_cast<uint8_t*>(header.data());
  h[0] = dbf::kVersionPlain;
  h[1] = 26, h[2] = 1, h[3] = 1;
  dbf::EncodeFixed32(h + 4, static_cast<uint32_t>(records));
  dbf::EncodeFixed16(h + 8, static_cast<uint16_t>(header.size()));
  dbf::EncodeFixed16(h + 10, 107);
  for (int i = 0; i < 6; ++i) {
    uint8_t* d = h + 32 + 32 * i;
    std::snprintf(reinterpret_cast<char*>(d), 11, "%s", names[i]);
    d[11] = static_cast<uint8_t>(types[i]);
    d[16] = static_cast<uint8_t>(lengths[i]);
    d[17] = i == 2 ? 2 : 0;
  }
  header.back() = dbf::kTerminator;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  if (sparse) {
    out.close();
    if (truncate(file.c_str(), static_cast<off_t>(header.size() + 107 * records)) != 0) return 1;
    return 0;
  }
  uint32_t seed = 4711;
  // The high bits of a linear congruential generator: its low bits repeat quickly.
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  std::string block;
  char record[128];
  for (long r = 1; r <= records; ++r) {
    const uint32_t a = next(), b = next();
    const std::string name = r == records ? "Zebediah Quux" : std::string(kFirst[a % 8]) + " " + std::to_string(b % 100000);
    std::snprintf(record, sizeof record, "%c%-30.30s%-20.20s%10.2f%04u%02u%02u%c%-37.37s",
                  a % 20 == 0 ? '*' : ' ', name.c_str(), kCity[b % 4],
                  static_cast<double>(a % 1000000) / 100.0, 1930 + b % 90, 1 + a % 12, 1 + b % 28,
                  "TF"[a % 2], "benchmark record");
    block.append(record, 107);
    if (block.size() > (1 << 20)) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  return 0;
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Run {
  Program p;
  explicit Run(const std::string& file) {
    p.caller.localMode = true;
    p.out.localDisplay = false;
    std::string name = file;
    if (!OpenTable(p.table, name, false).Opened()) {
      std::fprintf(stderr, "cannot open %s\n", file.c_str());
      std::exit(1);
    }
  }
  ~Run() { CloseTable(p.table); }
};

// The best of REPEAT runs in this process (default 1): on a busy machine
// the least time is the one least disturbed.
int Repeats() {
  const char* repeat = std::getenv("REPEAT");
  return repeat ? std::max(1, std::atoi(repeat)) : 1;
}

template <typename F>
void Timed(F&& f) {
  double best = 1e9;
  long result = 0;
  for (int i = Repeats(); i > 0; --i) {
    const auto start = std::chrono::steady_clock::now();
    result = f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("%.4f %ld %ld\n", best, result, PeakKb());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "generate" && argc >= 4)
    return Generate(argv[2], std::atol(argv[3]), argc > 4 && std::string(argv[4]) == "sparse");
  if (what == "find" && argc == 4) {
    Run r(argv[2]);
    r.p.search.findText = argv[3];
    Timed([&] { return FastTextSearch(r.p, false) ? long{r.p.table.currentRecord} : 0L; });
    return 0;
  }
  if ((what == "field" || what == "count") && argc == 6) {
    Run r(argv[2]);
    r.p.search.findField = static_cast<int16_t>(std::atoi(argv[3]));
    r.p.search.findType = static_cast<int16_t>(std::atoi(argv[4]));
    r.p.search.findText = argv[5];
    if (what == "field") {
      Timed([&] { return FieldSearch(r.p, false) ? long{r.p.table.currentRecord} : 0L; });
    } else {
      // COUNT runs after the dialogue's first search, which turns a whole
      // date into its stored form.
      FieldSearch(r.p, false);
      Timed([&] { return long{CountFieldMatches(r.p)}; });
    }
    return 0;
  }
  if (what == "browse" && argc == 6) {
    Run r(argv[2]);
    Timed([&] {
      SearchState& s = r.p.search;
      s.findField = static_cast<int16_t>(std::atoi(argv[3]));
      s.findType = static_cast<int16_t>(std::atoi(argv[4]));
      s.findText = argv[5];
      long rows = 0;
      int found = s.findField > 0 ? FieldSearch(r.p, false) : FastTextSearch(r.p, false);
      if (found && s.findField > 0) ReadRecord(r.p.table);
      for (; found; found = s.lastStatus) {
        ++rows;
        ContinueSearch(r.p);
      }
      return rows;
    });
    return 0;
  }
  if (what == "sum" && argc == 4) {
    Run r(argv[2]);
    double best = 1e9, total = 0;
    for (int i = Repeats(); i > 0; --i) {
      const auto start = std::chrono::steady_clock::now();
      total = FieldTotal(r.p.table, std::atoi(argv[3]));
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%.4f %s %ld\n", best, NumberForStorage(total).c_str() + (total >= 0 ? 1 : 0), PeakKb());
    return 0;
  }
  if (what == "open" && argc == 3) {
    Timed([&] {
      Run r(argv[2]);
      r.p.table.currentRecord = r.p.table.recordCount;
      ReadRecord(r.p.table);
      ShowRecord(r.p);
      return long{r.p.table.recordCount};
    });
    return 0;
  }
  std::fprintf(stderr, "usage: see the head of bench/search_bench.cpp\n");
  return 2;
}
