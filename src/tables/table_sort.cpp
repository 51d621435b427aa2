#include "tables/table_sort.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/file_utils.h"
#include "tables/table_io.h"

namespace {

constexpr size_t kKeyWidth = 8;
constexpr size_t kWriteBytes = size_t{1} << 20;
constexpr size_t kMaxFanIn = 256;
constexpr size_t kPrefetchAhead = 8;
// The progress is told once in so many records at most (and at the last);
// a small table's in every 64th part of it or more often, so that a bar
// of up to 64 columns moves a column at a time as it did record by record.
constexpr int64_t kTellEvery = 4096;
constexpr int64_t kTellParts = 64;

// A file without a name beside the table for the runs of a large sort:
// nothing is left behind whatever stops the program. Where the file
// system cannot make one, a file made under a fresh name (never an
// existing one) and unlinked at once.
class Scratch {
 public:
  explicit Scratch(const std::string& directory) {
#ifdef O_TMPFILE
    fd_ = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return;
#endif
    std::string path = directory + "/SORTRUN-XXXXXX";
    fd_ = mkostemp(path.data(), O_CLOEXEC);
    if (fd_ < 0) ThrowOsError();
    unlink(path.c_str());
  }
  ~Scratch() { close(fd_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Appends to a scratch file in large writes.
class ScratchWriter {
 public:
  ScratchWriter(int fd, int64_t offset) : fd_(fd), offset_(offset) { buffer_.reserve(kWriteBytes); }
  void Append(const char* data, size_t size) {
    buffer_.append(data, size);
    if (buffer_.size() >= kWriteBytes) Flush();
  }
  void Flush() {
    WriteAt(fd_, buffer_.data(), buffer_.size(), offset_);
    offset_ += static_cast<int64_t>(buffer_.size());
    buffer_.clear();
  }
  int64_t Offset() const { return offset_ + static_cast<int64_t>(buffer_.size()); }

 private:
  int fd_;
  int64_t offset_;
  std::string buffer_;
};

struct Run {
  int64_t offset = 0;  // in the scratch file
  int64_t count = 0;   // records
};

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string SortKeyPart(char type, std::string_view stored) {
  std::string part(stored);
  if (type == 'N') std::replace(part.begin(), part.end(), ' ', '0');
  if (part.find_first_not_of(' ') == std::string::npos) part.assign(part.size(), 'Z');
  for (char& c : part)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return part;
}

namespace {

constexpr uint64_t kEachByte = 0x0101010101010101ull;

// Bytes of `v` equal to `b`: 0x80 in each such byte, 0 elsewhere.
uint64_t BytesEqual(uint64_t v, uint8_t b) {
  const uint64_t x = v ^ (kEachByte * b);  // 0 where equal
  return ~(((x & (kEachByte * 0x7f)) + kEachByte * 0x7f) | x) & (kEachByte * 0x80);
}

// Bytes of `v` from a to z: 0x80 in each such byte, 0 elsewhere.
uint64_t LowerCaseBytes(uint64_t v) {
  const uint64_t low = v & (kEachByte * 0x7f);
  const uint64_t fromA = low + kEachByte * (0x80 - 'a');  // top bit set from 'a' on
  const uint64_t pastZ = low + kEachByte * (0x80 - 'z' - 1);  // and from past 'z' on
  return fromA & ~pastZ & ~v & (kEachByte * 0x80);
}

// The key part of the field bytes in `v` (the first highest, zero past w).
inline uint64_t KeyOfWord(char type, uint64_t v, size_t w) {
  const uint64_t inField = w == kKeyWidth ? ~uint64_t{0} : ~(~uint64_t{0} >> (8 * w));
  const uint64_t blanks = BytesEqual(v, ' ') & inField;
  if (type == 'N') {
    v |= blanks >> 3;  // a blank (0x20) becomes "0" (0x30)
  } else if (blanks == (inField & (kEachByte * 0x80))) {
    return (kEachByte * 'Z') & inField;  // only blanks: after every value
  }
  return v - (LowerCaseBytes(v) >> 2);  // a to z become A to Z (less 0x20)
}

}  // namespace

uint64_t PackedSortKey(char type, const char* stored, size_t w) {
  w = std::min(w, kKeyWidth);
  unsigned char bytes[kKeyWidth] = {};
  std::memcpy(bytes, stored, w);
  uint64_t v = 0;
  for (size_t i = 0; i < kKeyWidth; ++i) v = (v << 8) | bytes[i];
  return KeyOfWord(type, v, w);
}

void SortKeysOfRecordOrder(std::vector<SortKey>& keys, std::vector<SortKey>& spare) {
  // Keys made in record order need only a stable sort of their parts: a
  // radix sort, a byte at a time from the last, skipping bytes that all
  // keys share.
  const size_t n = keys.size();
  if (n < 2) return;
  spare.resize(n);
  size_t counts[kKeyWidth][256] = {};
  for (const SortKey& k : keys)
    for (size_t b = 0; b < kKeyWidth; ++b) ++counts[b][(k.part >> (8 * b)) & 0xff];
  SortKey* from = keys.data();
  SortKey* to = spare.data();
  for (size_t b = 0; b < kKeyWidth; ++b) {
    size_t* count = counts[b];
    if (count[(from[0].part >> (8 * b)) & 0xff] == n) continue;  // every key has this byte
    size_t at = 0;
    for (size_t c = 0; c < 256; ++c) {
      const size_t here = count[c];
      count[c] = at;
      at += here;
    }
    for (size_t i = 0; i < n; ++i) to[count[(from[i].part >> (8 * b)) & 0xff]++] = from[i];
    std::swap(from, to);
  }
  if (from != keys.data()) keys.swap(spare);
}

struct TableSorter::State {
  const CurrentTable& table;
  char type;
  size_t width;   // of the key part
  size_t start;   // of the field within a record
  size_t length;  // of a record
  size_t memory;
  int64_t tellEvery;  // records between two progress reports

  // A table that fits: its records and their ordered keys (numbers from 0).
  std::vector<char> records;
  std::vector<SortKey> keys;
  std::vector<SortKey> spare;  // the sort's second buffer
  // A larger one: ordered runs in a scratch file.
  std::unique_ptr<Scratch> scratch;
  std::vector<Run> runs;
  size_t runsMade = 0;

  State(const CurrentTable& t, int field, size_t memoryBytes)
      : table(t), memory(memoryBytes), tellEvery(std::clamp<int64_t>(t.recordCount / kTellParts, 1, kTellEvery)) {
    if (field < 1 || field > t.fieldCount) field = t.fieldCount;
    const FieldInfo& info = t.fields[static_cast<size_t>(field)];
    type = info.type;
    width = std::min<size_t>(info.length, kKeyWidth);
    start = 1 + t.fieldOffsets[static_cast<size_t>(field)];
    length = t.recordLength;
  }

  uint64_t KeyOf(const char* record) const {
    // Eight bytes read at once where the record has them from the field on.
    if (start + kKeyWidth > length) return PackedSortKey(type, record + start, width);
    uint64_t v;
    std::memcpy(&v, record + start, kKeyWidth);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    if (width < kKeyWidth) v &= ~(~uint64_t{0} >> (8 * width));
    return KeyOfWord(type, v, width);
  }

  // Calls `emit` with the records of the run in memory in the order of
  // their sorted keys.
  template <typename Emit>
  void Gather(Emit&& emit) {
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i) {
      // The records are read out of order: ask for one a few keys ahead.
      if (i + kPrefetchAhead < n) __builtin_prefetch(records.data() + size_t{keys[i + kPrefetchAhead].record} * length);
      emit(records.data() + size_t{keys[i].record} * length);
    }
  }

  // Merges `count` runs from `from` on, of the scratch file `in`, calling
  // `emit` with each record in order; equal keys go in the order of their
  // runs, which is the order of the records. The runs are read through
  // equal shares of `records`, the memory that held them in pass 1.
  template <typename Emit>
  void Merge(int in, const Run* from, size_t count, Emit&& emit) {
    struct Reader {
      int64_t offset, remaining;
      char* buffer;
      size_t at = 0, held = 0;
    };
    const size_t perReader = records.size() / count / length;  // records
    std::vector<Reader> readers;
    readers.reserve(count);
    auto fill = [&](Reader& r) {
      const int64_t n = std::min<int64_t>(r.remaining, static_cast<int64_t>(perReader));
      ReadExactly(in, r.buffer, static_cast<size_t>(n) * length, r.offset);
      r.offset += n * static_cast<int64_t>(length);
      r.remaining -= n;
      r.at = 0;
      r.held = static_cast<size_t>(n);
    };
    // The heap's least entry on top: the smallest key, then the first run.
    std::vector<SortKey> heap;
    auto later = [](const SortKey& a, const SortKey& b) {
      return a.part != b.part ? a.part > b.part : a.record > b.record;
    };
    for (size_t i = 0; i < count; ++i) {
      readers.push_back({from[i].offset, from[i].count, records.data() + i * perReader * length, 0, 0});
      Reader& r = readers.back();
      fill(r);
      if (r.held > 0) heap.push_back({KeyOf(r.buffer), static_cast<uint32_t>(i)});
    }
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), later);
      const uint32_t i = heap.back().record;
      heap.pop_back();
      Reader& r = readers[i];
      emit(r.buffer + r.at * length);
      if (++r.at == r.held) {
        if (r.remaining == 0) continue;
        fill(r);
      }
      heap.push_back({KeyOf(r.buffer + r.at * length), i});
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }

  // Merges the runs in groups until at most `fanIn` are left, so the final
  // merge reads each through a buffer of a useful size.
  void ReduceRuns(size_t fanIn) {
    while (runs.size() > fanIn) {
      auto next = std::make_unique<Scratch>(DirectoryOf(ResolveName(table.fileName)));
      std::vector<Run> merged;
      ScratchWriter out(next->fd(), 0);
      for (size_t g = 0; g < runs.size(); g += fanIn) {
        const size_t count = std::min(fanIn, runs.size() - g);
        Run run{out.Offset(), 0};
        Merge(scratch->fd(), runs.data() + g, count, [&](const char* record) {
          out.Append(record, length);
          ++run.count;
        });
        merged.push_back(run);
      }
      out.Flush();
      scratch = std::move(next);
      runs = std::move(merged);
    }
  }
};

TableSorter::TableSorter(const CurrentTable& table, int field, size_t memoryBytes)
    : state_(std::make_unique<State>(table, field, memoryBytes)) {}

TableSorter::~TableSorter() = default;

size_t TableSorter::Runs() const { return std::max<size_t>(1, state_->runsMade); }

void TableSorter::ReadRuns(const RecordProgress& progress) {
  State& s = *state_;
  const CurrentTable& t = s.table;
  const int64_t total = t.recordCount;
  if (s.length == 0 || total <= 0) return;
  // Three quarters of the memory for a run's records and their keys (two
  // buffers of them while they are sorted); the records' share serves the
  // merge in pass 2.
  const int64_t perRun =
      std::max<int64_t>(2, static_cast<int64_t>(s.memory / 4 * 3 / (s.length + 2 * sizeof(SortKey))));
  s.records.resize(static_cast<size_t>(std::min(perRun, total)) * s.length);
  std::unique_ptr<ScratchWriter> out;
  for (int64_t first = 1; first <= total; first += perRun) {
    const int64_t count = std::min(perRun, total - first + 1);
    ReadRecordsExactly(t.fileNumber, s.records.data(), static_cast<size_t>(count) * s.length,
                       t.headerLength + (first - 1) * static_cast<int64_t>(s.length));
    s.keys.clear();
    s.keys.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
      s.keys.push_back({s.KeyOf(s.records.data() + static_cast<size_t>(i) * s.length), static_cast<uint32_t>(i)});
    if (progress) {
      // Told in steps: the bar has far fewer columns than a run has records.
      for (int64_t told = std::min(count, s.tellEvery); told < count; told += s.tellEvery) progress(first + told - 1);
      progress(first + count - 1);
    }
    SortKeysOfRecordOrder(s.keys, s.spare);
    if (count == total) return;  // the whole table in memory: pass 2 writes it from there
    if (!s.scratch) {
      s.scratch = std::make_unique<Scratch>(DirectoryOf(ResolveName(t.fileName)));
      out = std::make_unique<ScratchWriter>(s.scratch->fd(), 0);
    }
    Run run{out->Offset(), count};
    s.Gather([&](const char* record) { out->Append(record, s.length); });
    s.runs.push_back(run);
  }
  out->Flush();
  s.runsMade = s.runs.size();
  s.keys = {};  // the records' memory stays, for the merge
  s.spare = {};
}

void TableSorter::WriteSorted(const std::string& name, DiskSteps& disk, const RecordProgress& progress) {
  State& s = *state_;
  const CurrentTable& t = s.table;
  const int fd = CreateEmptyCopy(t, name, disk);
  try {
    BlockWriter out(disk, fd, t.headerLength);
    int64_t position = 0;
    auto emit = [&](const char* record) {
      out.Append(record, s.length);
      ++position;
      if (progress && (position % s.tellEvery == 0 || position == t.recordCount)) progress(position);
    };
    if (s.runs.empty()) {
      s.Gather(emit);
    } else {
      // Each run of a merge gets a share of at least one record (of 4 kB
      // where records are small); more runs are first merged in rounds.
      const size_t fanIn =
          std::clamp<size_t>(s.records.size() / std::max<size_t>(s.length, 4096), 2, kMaxFanIn);
      s.ReduceRuns(fanIn);
      s.Merge(s.scratch->fd(), s.runs.data(), s.runs.size(), emit);
    }
    out.Flush();
    FinishCopy(disk, fd, t.header, position);
  } catch (...) {
    DiscardCopy(fd, name);
    throw;
  }
}

void WriteSortedCopy(const CurrentTable& table, int field, const std::string& name, DiskSteps& disk,
                     size_t memoryBytes) {
  TableSorter sorter(table, field, memoryBytes);
  sorter.ReadRuns(nullptr);
  sorter.WriteSorted(name, disk, nullptr);
}
