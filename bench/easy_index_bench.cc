// Builds a word index of one million words (random lower-case words of 3 to 12 letters, in key
// order, with repeats) in a file, then times exact look-ups, prefix ranges and prefix searches
// into a value list on it. Also times building an index file from 100,000 records of five words.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/easy_index.h"
#include "storage/easy_index_file.h"
#include "storage/ex_data_block.h"
#include "storage/ex_dir_manager.h"
#include "storage/file_functions.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kWords = 1000000;

std::string RandomWord(std::mt19937& random) {
  std::string w(3 + random() % 10, 'a');
  for (char& c : w) c = static_cast<char>('a' + random() % 26);
  return w;
}

// The bench's folder, its index file and the words, made once.
struct Fixture {
  stdfs::path folder;
  FileHandle file = kNoFile;
  std::vector<std::string> words;
  double build_seconds = 0;
  int32_t offset = -1;

  Fixture() {
    folder = stdfs::temp_directory_path() /
             ("easy_index_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    stdfs::create_directories(folder / "tmp");
    InitEIndexSearchEngine(nullptr, nullptr, (folder / "tmp").string().c_str());
    std::mt19937 random(1);
    words.reserve(kWords);
    for (int i = 0; i < kWords; ++i) words.push_back(RandomWord(random));
    std::sort(words.begin(), words.end());
    file = FileCreate((folder / "index.bin").string().c_str());

    const auto start = std::chrono::steady_clock::now();
    EasyIndex index;
    if (index.CreateNew(nullptr, (folder / "tmp").string().c_str()) != 1) return;
    for (int i = 0; i < kWords; ++i) index.AppendOneKey(static_cast<uint32_t>(i), words[i].c_str());
    offset = index.SaveAndFree(file);
    build_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ~Fixture() {
    FileClose(file);
    stdfs::remove_all(folder);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// An index connected to the shared file, or null (after marking the state skipped).
EasyIndex* Connected(benchmark::State& state) {
  static EasyIndex index;
  static bool connected = false;
  Fixture& f = Shared();
  if (!connected) connected = f.offset >= 0 && index.Connect(nullptr, f.file, f.offset) == 1;
  if (!connected) {
    state.SkipWithError("the index could not be built");
    return nullptr;
  }
  state.counters["build_s"] = f.build_seconds;
  state.counters["file_MB"] = FileGetSize(f.file) / 1e6;
  return &index;
}

void BM_ExactHit(benchmark::State& state) {
  EasyIndex* index = Connected(state);
  if (index == nullptr) return;
  const auto& words = Shared().words;
  std::mt19937 random(2);
  int64_t misses = 0;
  for (auto _ : state) {
    const std::string& w = words[random() % words.size()];
    int32_t at = -1;
    benchmark::DoNotOptimize(index->Search(w.c_str(), kEIndExact, &at));
    misses += at < 0;
  }
  if (misses != 0) state.SkipWithError("a stored word was not found");
}
BENCHMARK(BM_ExactHit);

void BM_ExactMiss(benchmark::State& state) {
  EasyIndex* index = Connected(state);
  if (index == nullptr) return;
  std::mt19937 random(3);
  std::vector<std::string> probes;
  for (int i = 0; i < 4096; ++i) probes.push_back(RandomWord(random) + "0");  // never stored
  size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(index->Search(probes[n++ % probes.size()].c_str(), kEIndExact, nullptr));
}
BENCHMARK(BM_ExactMiss);

// Prefix ranges of 2, 3 and 4 letters (about 1,480, 58 and 8 words each).
void BM_PrefixRange(benchmark::State& state) {
  EasyIndex* index = Connected(state);
  if (index == nullptr) return;
  const auto& words = Shared().words;
  const size_t length = static_cast<size_t>(state.range(0));
  std::mt19937 random(4);
  int64_t found = 0;
  for (auto _ : state) {
    const std::string prefix = words[random() % words.size()].substr(0, length);
    int32_t first = 0, last = -1;
    found += index->GetRange(prefix.c_str(), 1, &first, &last) + 1;
  }
  state.counters["words_per_lookup"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PrefixRange)->Arg(2)->Arg(3)->Arg(4);

// Prefix searches into a value list (values sorted through temporary blocks, repeats dropped).
void BM_PrefixSearchIntoList(benchmark::State& state) {
  EasyIndex* index = Connected(state);
  if (index == nullptr) return;
  Fixture& f = Shared();
  ExDataBlock result;
  if (!result.Create(nullptr, 8000, kValueItemSize, (f.folder / "result.blk").string().c_str())) {
    state.SkipWithError("no result block");
    return;
  }
  const size_t length = static_cast<size_t>(state.range(0));
  std::mt19937 random(5);
  int64_t values = 0;
  for (auto _ : state) {
    const std::string prefix = f.words[random() % f.words.size()].substr(0, length);
    index->Search(prefix.c_str(), kEIndPrefix, &result, nullptr);
    values += result.FixGetMaxUsedNum() + 1;
  }
  state.counters["values_per_search"] = static_cast<double>(values) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PrefixSearchIntoList)->Arg(3)->Arg(4);

// One index file from 100,000 records of five words each (500,000 build records sorted and cut).
void BM_IndexFileBuild(benchmark::State& state) {
  Fixture& f = Shared();
  ExDirManager directives;
  directives.AddDirective(1001, "Firm.Name");
  std::mt19937 random(6);
  std::vector<std::string> values;
  for (int i = 0; i < 100000; ++i) {
    std::string v;
    for (int k = 0; k < 5; ++k) v += RandomWord(random) + " ";
    values.push_back(v);
  }
  const std::string tmp = (f.folder / "tmp").string();
  for (auto _ : state) {
    FileHandle out = FileCreate((f.folder / "file.bin").string().c_str());
    FileWrite(out, "HEADER..", 8);  // the index file goes behind data of the file's own
    EasyIndexFile index_file;
    index_file.CreateNew(nullptr, out, &directives, 0, nullptr, kIndexWords, nullptr, tmp.c_str());
    index_file.Start();
    for (size_t i = 0; i < values.size(); ++i) {
      index_file.AddRecord(0, static_cast<uint32_t>(i), 0, 2, values[i].c_str(), nullptr);
    }
    if (index_file.Stop(nullptr, nullptr) != 1 || index_file.SaveAndFree(nullptr, nullptr) <= 0) {
      state.SkipWithError("the index file could not be built");
    }
    state.counters["file_MB"] = FileGetSize(out) / 1e6;
    FileClose(out);
  }
}
BENCHMARK(BM_IndexFileBuild)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
