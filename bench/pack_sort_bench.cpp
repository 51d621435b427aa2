// Times PACK and SORT as the commands run them (terminal output going
// nowhere) on a generated table, and writes the generated table itself.
//
//   pack_sort_bench generate FILE RECORDS   a table of NAME C30, CITY C20,
//                                           AMOUNT N10.2, BORN D8, MEMBER L1,
//                                           NOTE C37 (107-byte records), some
//                                           deleted and some blank
//   pack_sort_bench lines FILE OUT          its records as text lines
//   pack_sort_bench pack FILE               PACK: seconds and peak memory (kB)
//   pack_sort_bench sort FILE FIELD         SORT on FIELD: seconds and peak memory (kB)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "commands/handlers.h"
#include "tables/dbf_format.h"
#include "tables/table_create.h"
#include "tables/table_file.h"
#include "base/file_utils.h"

namespace {

int Generate(const std::string& file, long records) {
  DiskSteps disk;
  WriteNewTable(file, {{"NAME", 'C', 30, 0}, {"CITY", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2},
                       {"BORN", 'D', 8, 0}, {"MEMBER", 'L', 1, 0}, {"NOTE", 'C', 37, 0}},
                disk);
  static const char* const kFirst[] = {"Ann", "bob", "Carol", "dave", "Eve", "Frank", "gina", "Hal"};
  static const char* const kCity[] = {"Springfield", "Shelbyville", "Ogdenville", "North Haverbrook"};
  std::ofstream out(file, std::ios::binary | std::ios::app);
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  char record[128];
  for (long r = 0; r < records; ++r) {
    const uint32_t a = next(), b = next();
    if (r % 97 == 13) {
      std::snprintf(record, sizeof record, "%107s", "");
    } else {
      std::snprintf(record, sizeof record, "%c%-30.30s%-20.20s%10.2f%04u%02u%02u%c%-37.37s",
                    a % 20 == 0 ? '*' : ' ',
                    (std::string(kFirst[a % 8]) + " " + std::to_string(b % 100000)).c_str(),
                    kCity[b % 4], static_cast<double>(a % 1000000) / 100.0, 1930 + b % 90, 1 + a % 12,
                    1 + b % 28, "TF"[a % 2], "benchmark record");
    }
    out.write(record, 107);
  }
  out.close();
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  uint8_t count[4];
  dbf::EncodeFixed32(count, static_cast<uint32_t>(records));
  f.seekp(4);
  f.write(reinterpret_cast<char*>(count), 4);
  return 0;
}

int Lines(const std::string& file, const std::string& outName) {
  std::ifstream in(file, std::ios::binary);
  uint8_t header[32];
  in.read(reinterpret_cast<char*>(header), 32);
  in.seekg(dbf::DecodeFixed16(header + 8));
  std::ofstream out(outName, std::ios::binary);
  char record[108];
  record[107] = '\n';
  while (in.read(record, 107)) out.write(record, 108);
  return 0;
}

int Time(const std::string& file, void (*command)(Program&), const std::string& parameter) {
  Program p;
  p.caller.localMode = true;
  p.caller.accessLevel = 4;
  p.out.localDisplay = false;
  std::string name = file;
  if (!OpenTable(p.table, name, false).Opened()) {
    std::fprintf(stderr, "cannot open %s\n", file.c_str());
    return 1;
  }
  p.pass.commandParameter = parameter;
  const auto start = std::chrono::steady_clock::now();
  command(p);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%.3f %ld\n", took.count(), u.ru_maxrss);
  CloseTable(p.table);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  try {
    if (what == "generate" && argc == 4) return Generate(argv[2], std::atol(argv[3]));
    if (what == "lines" && argc == 4) return Lines(argv[2], argv[3]);
    if (what == "pack" && argc == 3) return Time(argv[2], CmdPack, "");
    if (what == "sort" && argc == 4) return Time(argv[2], CmdSort, argv[3]);
  } catch (const RunTimeError& e) {
    std::fprintf(stderr, "Error # %d\n", e.number);
    return 1;
  }
  std::fprintf(stderr, "usage: pack_sort_bench generate|lines|pack|sort ...\n");
  return 2;
}
