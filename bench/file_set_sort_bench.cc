// Sorts 10 million 16-byte records with FileSet_array_div2 (the external merge sort through two
// scratch sets) and, in the same run, the same records in memory with std::sort, the two taking
// turns for several rounds (bench/paired_rounds.h: median and spread, wall and processor time),
// and prints their ratio; checks untimed that each sorted set came out sorted, stable and
// complete. Then times one million random key look-ups (fsa_FindFirst) in the sorted set, opened
// read-shared and as written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/paired_rounds.h"
#include "storage/coding.h"
#include "storage/file_set_array_div2.h"

namespace {

constexpr int64_t kRecords = 10000000;
constexpr int64_t kLookUps = 1000000;
constexpr int64_t kChunk = 1 << 16;  // records moved at a time while filling and checking

// Records: u64 key @0, u64 original position @8.
struct Record {
  uint64_t key;
  uint64_t seq;
};

class RecordSet : public FileSet_array_div2 {
 public:
  int32_t item_size() override { return 16; }
  // Without a branch: the order of two random keys is a coin toss for the processor.
  int compare(const void* left, const void* right, void*) override {
    const uint64_t a = DecodeFixed64(left), b = DecodeFixed64(right);
    return static_cast<int>(a > b) - static_cast<int>(a < b);
  }
  int compare_key(const void* item, const void* key, void*) override {
    const uint64_t a = DecodeFixed64(item), b = *static_cast<const uint64_t*>(key);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
};

std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") +
                       "/brz_file_set_sort_bench_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  return folder;
}

// 32-bit random keys: about ten thousand of them occur twice, which tests stability.
std::vector<Record> MakeRecords() {
  std::mt19937_64 random(42);
  std::vector<Record> records(kRecords);
  for (int64_t i = 0; i < kRecords; ++i) records[i] = {random() >> 32, static_cast<uint64_t>(i)};
  return records;
}

// Writes the records into a fresh set folder/records.dat.
bool Fill(RecordSet* set, const std::string& folder, const std::vector<Record>& records) {
  if (!set->fsa_Create(folder.c_str(), "records", "dat") ||
      !set->fsa_Resize(static_cast<int64_t>(records.size())))
    return false;
  std::vector<char> bytes(kChunk * 16);
  for (int64_t start = 0; start < static_cast<int64_t>(records.size()); start += kChunk) {
    const int64_t n = std::min<int64_t>(kChunk, records.size() - start);
    for (int64_t i = 0; i < n; ++i) {
      EncodeFixed64(bytes.data() + 16 * i, records[start + i].key);
      EncodeFixed64(bytes.data() + 16 * i + 8, records[start + i].seq);
    }
    if (!set->fsa_WriteItems(start, n, bytes.data())) return false;
  }
  return true;
}

// True when the set holds the records ordered by key, equal keys in their first order, and
// every original position once.
bool SortedStableComplete(RecordSet* set) {
  if (set->fsa_LastIndex() + 1 != kRecords) return false;
  std::vector<char> bytes(kChunk * 16);
  std::vector<bool> seen(kRecords, false);
  Record previous{0, 0};
  for (int64_t start = 0; start < kRecords; start += kChunk) {
    const int64_t n = std::min(kChunk, kRecords - start);
    if (!set->fsa_ReadItems(start, n, bytes.data())) return false;
    for (int64_t i = 0; i < n; ++i) {
      const Record r{DecodeFixed64(bytes.data() + 16 * i), DecodeFixed64(bytes.data() + 16 * i + 8)};
      if (r.seq >= static_cast<uint64_t>(kRecords) || seen[r.seq]) return false;
      seen[r.seq] = true;
      if (start + i > 0 && (r.key < previous.key || (r.key == previous.key && r.seq < previous.seq)))
        return false;
      previous = r;
    }
  }
  return true;
}

bool Checked(RecordSet* set, benchmark::State* state) {
  if (SortedStableComplete(set)) return true;
  state->SkipWithError("the set did not come out sorted, stable and complete");
  return false;
}

void BM_SortTenMillionVersusStdSort(benchmark::State& state) {
  const std::string folder = Folder();
  const std::vector<Record> records = MakeRecords();
  RecordSet set;
  set.set_outputs(0, 0);
  std::vector<Record> memory;
  bool sorted = false;
  for (auto _ : state) {
    std::vector<paired_rounds::Side> sides = {
        {"std::sort in memory", [&] {
           std::sort(memory.begin(), memory.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
           benchmark::DoNotOptimize(memory.data());
           return true;
         }, [&] { memory = records; return true; }},
        {"file set sort (external merge)", [&] {
           sorted = set.fsa_Sort(folder.c_str());
           return sorted;
         }, [&] {
           if (sorted && !Checked(&set, &state)) return false;
           if (Fill(&set, folder, records)) return true;
           state.SkipWithError("the set cannot be written");
           return false;
         }},
    };
    // Each sorted set is checked untimed, before the next fill and after the last round.
    if (!paired_rounds::Run("10M records of 16 bytes", 5, &sides) || !Checked(&set, &state)) break;
    const double ratio = paired_rounds::Median(sides[1].wall) / paired_rounds::Median(sides[0].wall);
    state.counters["fileset_s"] = paired_rounds::Median(sides[1].wall);
    state.counters["std_sort_s"] = paired_rounds::Median(sides[0].wall);
    state.counters["ratio"] = ratio;
    std::printf("  the file set sort takes %.2fx the time of std::sort (goal <= 2)\n", ratio);
  }
  set.fsa_CloseEx(1);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SortTenMillionVersusStdSort)->Iterations(1)->Unit(benchmark::kSecond);

void BM_OneMillionLookUpsInTheSortedSet(benchmark::State& state) {
  const std::string folder = Folder();
  std::vector<Record> records = MakeRecords();
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.key < b.key; });
  RecordSet set;
  set.set_outputs(0, 0);
  if (!Fill(&set, folder, records)) state.SkipWithError("the set cannot be written");
  // Argument 1: the set opened read-shared, as an edition's sets are searched; 2: as written.
  if (state.range(0) == kFileSetReadShared) {
    set.fsa_Close();
    if (set.fsa_Open(folder.c_str(), "records", "dat", kFileSetReadShared) != 1)
      state.SkipWithError("the set cannot be opened read-shared");
  }
  std::mt19937_64 random(9);
  std::vector<int64_t> wanted(kLookUps);
  for (int64_t& w : wanted) w = static_cast<int64_t>(random() % kRecords);
  int64_t wrong = 0;
  for (auto _ : state) {
    for (int64_t w : wanted) {
      const uint64_t key = records[w].key;
      const int64_t found = set.fsa_FindFirst(&key, nullptr);
      // The lowest index of the key: the position of its first record.
      if (found < 0 || found > w || records[found].key != key || (found > 0 && records[found - 1].key == key))
        ++wrong;
    }
  }
  if (wrong != 0) state.SkipWithError("a look-up missed");
  state.counters["lookups_per_s"] =
      benchmark::Counter(static_cast<double>(kLookUps), benchmark::Counter::kIsIterationInvariantRate);
  set.fsa_CloseEx(1);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OneMillionLookUpsInTheSortedSet)
    ->Arg(kFileSetReadShared)
    ->Arg(kFileSetReadWrite)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
