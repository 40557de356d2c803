// Converts 100 MB of Russian Windows-1251 text to UTF-8 and back with the system's converter and,
// in the same run, with the C library's iconv on the same data, and reports both throughputs.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/code_page_converter.h"

namespace {

constexpr size_t kTotalBytes = 100u << 20;
constexpr size_t kChunk = 64u << 10;  // the converter works on NUL-terminated texts of this size

// Russian-looking text: Cyrillic letters of Windows-1251 (C0-FF, A8, B8) with blanks and ASCII
// punctuation, the same every run.
const std::vector<std::string>& RussianChunks() {
  static const std::vector<std::string> chunks = [] {
    std::mt19937 random(7);
    std::vector<std::string> out;
    for (size_t done = 0; done < kTotalBytes; done += kChunk) {
      std::string chunk(kChunk, ' ');
      for (char& c : chunk) {
        const unsigned r = random() % 40;
        c = r < 32 ? static_cast<char>(0xC0 + r) : r < 36 ? ' ' : r == 36 ? static_cast<char>(0xB8)
            : r == 37 ? ',' : r == 38 ? '.' : '7';
      }
      out.push_back(std::move(chunk));
    }
    return out;
  }();
  return chunks;
}

void BM_LangManagerRoundTrip(benchmark::State& state) {
  static LangManager manager;
  const auto& chunks = RussianChunks();
  std::vector<char> utf8(kChunk * 2 + 1), back(kChunk + 1);
  for (auto _ : state) {
    for (const std::string& chunk : chunks) {
      manager.to_utf8(utf8.data(), static_cast<int32_t>(utf8.size()), chunk.c_str(), 18);
      manager.from_utf8(back.data(), static_cast<int32_t>(back.size()), utf8.data(), 18);
      benchmark::DoNotOptimize(back.data());
    }
  }
  if (std::memcmp(back.data(), chunks.back().data(), kChunk) != 0) state.SkipWithError("round trip");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_LangManagerRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t Iconv(iconv_t cd, const char* in, size_t in_size, char* out, size_t out_size) {
  char* in_p = const_cast<char*>(in);
  char* out_p = out;
  iconv(cd, &in_p, &in_size, &out_p, &out_size);
  return static_cast<size_t>(out_p - out);
}

void BM_IconvRoundTrip(benchmark::State& state) {
  iconv_t to = iconv_open("UTF-8", "CP1251");
  iconv_t from = iconv_open("CP1251", "UTF-8");
  const auto& chunks = RussianChunks();
  std::vector<char> utf8(kChunk * 2 + 1), back(kChunk + 1);
  for (auto _ : state) {
    for (const std::string& chunk : chunks) {
      const size_t n = Iconv(to, chunk.data(), chunk.size(), utf8.data(), utf8.size());
      Iconv(from, utf8.data(), n, back.data(), back.size());
      benchmark::DoNotOptimize(back.data());
    }
  }
  if (std::memcmp(back.data(), chunks.back().data(), kChunk) != 0) state.SkipWithError("round trip");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotalBytes));
  iconv_close(to);
  iconv_close(from);
}
BENCHMARK(BM_IconvRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
