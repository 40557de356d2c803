// Converts 100 MB of Russian Windows-1251 text to UTF-8, and that UTF-8 back, with the system's
// converter and with the C library's iconv on the same data, in one run: the two sides of each
// direction take turns for several rounds (bench/paired_rounds.h) and the table gives median and
// spread, wall and processor time. Before the timing both sides' outputs are compared byte for
// byte in both directions; a difference ends the run with an error.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/paired_rounds.h"
#include "text/code_page_converter.h"

namespace {

constexpr size_t kTotalBytes = 100u << 20;
constexpr size_t kChunk = 64u << 10;  // the converter works on NUL-terminated texts of this size
constexpr uint8_t kRussian = 18;
constexpr int kRounds = 7;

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

size_t Iconv(iconv_t cd, const char* in, size_t in_size, char* out, size_t out_size) {
  char* in_p = const_cast<char*>(in);
  char* out_p = out;
  iconv(cd, &in_p, &in_size, &out_p, &out_size);
  return static_cast<size_t>(out_p - out);
}

// Both directions of both converters over the chunks, each output kept for the comparison.
struct Converters {
  LangManager manager;
  iconv_t to = iconv_open("UTF-8", "CP1251");
  iconv_t from = iconv_open("CP1251", "UTF-8");
  std::vector<std::string> utf8;  // iconv's UTF-8 of each chunk: the input of the way back
  std::vector<char> out = std::vector<char>(kChunk * 2 + 1);

  ~Converters() {
    iconv_close(to);
    iconv_close(from);
  }
  void OursToUtf8(size_t i) {
    manager.to_utf8(out.data(), static_cast<int32_t>(out.size()), RussianChunks()[i].c_str(), kRussian);
  }
  size_t IconvToUtf8(size_t i) {
    const std::string& chunk = RussianChunks()[i];
    return Iconv(to, chunk.data(), chunk.size(), out.data(), out.size());
  }
  void OursFromUtf8(size_t i) {
    manager.from_utf8(out.data(), static_cast<int32_t>(out.size()), utf8[i].c_str(), kRussian);
  }
  size_t IconvFromUtf8(size_t i) { return Iconv(from, utf8[i].data(), utf8[i].size(), out.data(), out.size()); }
};

// Fills c->utf8 and checks that the two sides agree byte for byte on every chunk both ways.
bool SameBytes(Converters* c, std::string* error) {
  const auto& chunks = RussianChunks();
  for (size_t i = 0; i < chunks.size(); ++i) {
    c->utf8.emplace_back(c->out.data(), c->IconvToUtf8(i));
    c->OursToUtf8(i);
    if (c->utf8.back() != c->out.data()) {
      *error = "the UTF-8 differs from iconv's in chunk " + std::to_string(i);
      return false;
    }
    const std::string back(c->out.data(), c->IconvFromUtf8(i));
    c->OursFromUtf8(i);
    if (back != chunks[i] || back != c->out.data()) {
      *error = "the Windows-1251 back differs from iconv's in chunk " + std::to_string(i);
      return false;
    }
  }
  return true;
}

void BM_ConverterBesideIconv(benchmark::State& state) {
  static Converters c;
  std::string error;
  if (!SameBytes(&c, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const size_t n = RussianChunks().size();
  for (auto _ : state) {
    std::vector<paired_rounds::Side> to_utf8 = {
        {"iconv CP1251 -> UTF-8", [&] { for (size_t i = 0; i < n; ++i) benchmark::DoNotOptimize(c.IconvToUtf8(i)); return true; }},
        {"LangManager::to_utf8", [&] { for (size_t i = 0; i < n; ++i) c.OursToUtf8(i); benchmark::ClobberMemory(); return true; }},
    };
    paired_rounds::Run("100 MB of Russian text to UTF-8 (x first < 1: faster than iconv)", kRounds, &to_utf8);
    std::vector<paired_rounds::Side> from_utf8 = {
        {"iconv UTF-8 -> CP1251", [&] { for (size_t i = 0; i < n; ++i) benchmark::DoNotOptimize(c.IconvFromUtf8(i)); return true; }},
        {"LangManager::from_utf8", [&] { for (size_t i = 0; i < n; ++i) c.OursFromUtf8(i); benchmark::ClobberMemory(); return true; }},
    };
    paired_rounds::Run("its UTF-8 back to Windows-1251", kRounds, &from_utf8);
    const double to_speedup = paired_rounds::Median(to_utf8[0].wall) / paired_rounds::Median(to_utf8[1].wall);
    const double from_speedup = paired_rounds::Median(from_utf8[0].wall) / paired_rounds::Median(from_utf8[1].wall);
    std::printf("  the converter is %.2fx as fast as iconv to UTF-8, %.2fx back (goal >= 3)\n", to_speedup,
                from_speedup);
    state.counters["to_utf8_x_iconv"] = to_speedup;
    state.counters["from_utf8_x_iconv"] = from_speedup;
  }
}
BENCHMARK(BM_ConverterBesideIconv)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
