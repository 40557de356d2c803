// The desktop road's page cost: what a request costs on top of the work its page shows, with the
// engine in this process as the headless driver and the window run it (warm, one session, the
// edition open).
//
// Cases, each timed in the same run as its peer, alternated (the side going first changes every
// round), R rounds:
// - a search for a rare word and for a very common word over all data: the search alone (the
//   phrase to the company numbers in an in-memory list, run_search_into) against the whole
//   SEARCHNOW request (the search, the result list and its page);
// - a profile page: the whole VCo request of a company;
// - a list page: the next page of the common word's result list (a partial answer);
// - with --few, the same two sides for a phrase meant to find about as few companies in every
//   edition: the demonstration editions repeat their 5,000 source companies, so a word's hits
//   grow with the edition ("Lakin" 48 at 10k, 4,800 at 1M), while the names of later copies end in
//   the copy's number: --few=Marks at 10k and --few="Marks 22" at 1M find 6 and 3.
// For each: median, min and max of wall and CPU (thread) milliseconds, the machine's load at start
// and end, and the hits of the searches. The session's data language is English. A request that
// writes no page stops the run. A request is timed until its page has been read; the space of the
// files it removed is freed after that, untimed, as the window frees it while its view lays the
// page out.
//
//   desktop_road_bench [--companies=N] [--rounds=R] [--rare=WORD] [--common=WORD] [--few=PHRASE]
//                      [--only=CASE]
//
// For profiles: --only keeps the cases whose name begins with CASE ("rare", "common", "profile",
// "list", "few").
// BRZ_BENCH_DATABASE names a database folder made by tools/brz_build_demo (else one of N companies
// is built in the temporary folder); the words default to "Lakin" and "and".
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/paired_rounds.h"
#include "bench/demo_bench_args.h"
#include "bench/demo_edition_fixture.h"
#include "bench/demo_program_fixture.h"
#include "bench/number_list.h"
#include "model/search_receiver.h"
#include "model/source_labels.h"
#include "platform/after_answer.h"
#include "platform/removed_files.h"
#include "storage/coding.h"

namespace {

constexpr uint8_t kEnglish = 2;

using bench_lists::NumberList;

double Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

struct Samples {
  std::vector<double> wall, cpu;
};

using paired_rounds::Spread;
using paired_rounds::SpreadOf;

// One timed side: false when it did not do its work (no page, no hit).
using Side = std::function<bool()>;

bool Time(const Side& side, Samples* samples) {
  const double w0 = Now(CLOCK_MONOTONIC), c0 = Now(CLOCK_THREAD_CPUTIME_ID);
  const bool done = side();
  samples->wall.push_back(Now(CLOCK_MONOTONIC) - w0);
  samples->cpu.push_back(Now(CLOCK_THREAD_CPUTIME_ID) - c0);
  return done;
}

void Print(const char* name, const Samples& s) {
  const Spread w = SpreadOf(s.wall), c = SpreadOf(s.cpu);
  std::printf("%-28s | wall %9.3f [%9.3f %9.3f] | cpu %9.3f [%9.3f %9.3f]\n", name, w.median * 1000, w.low * 1000,
              w.high * 1000, c.median * 1000, c.low * 1000, c.high * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t rounds = demo_bench::ParseCount(demo_bench::TakeArgument(&argc, argv, "--rounds=", "30").c_str());
  const std::string rare = demo_bench::TakeArgument(&argc, argv, "--rare=", "Lakin");
  const std::string common = demo_bench::TakeArgument(&argc, argv, "--common=", "and");
  const std::string only = demo_bench::TakeArgument(&argc, argv, "--only=", "");
  const std::string few = demo_bench::TakeArgument(&argc, argv, "--few=", "");
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--companies=", 12) == 0) demo_bench::g_companies = demo_bench::ParseCount(argv[i] + 12);
  }
  if (int64_t n = demo_bench::ParseCount(std::getenv("BRZ_BENCH_COMPANIES"))) demo_bench::g_companies = n;
  if (rounds == 0 || demo_bench::g_companies == 0) {
    std::fprintf(stderr,
                 "usage: desktop_road_bench [--companies=N] [--rounds=R] [--rare=WORD] [--common=WORD] "
                 "[--few=PHRASE] [--only=CASE]\n");
    return 2;
  }

  demo_bench::DemoDatabase data{"desktop_road_bench"};
  demo_bench::DemoProgram program{data, false};
  if (!program.ready) {
    std::fprintf(stderr, "%s\n", program.error.c_str());
    return 1;
  }
  // English data: the words of the English companies and of the English product names.
  program.front.answer("usr_data=ChangeDataLang&DataLanguage=en");
  brz9_2007* site = program.site();
  NumberList list;
  auto search_alone = [&](const std::string& word) {
    return [&, word] {
      list.numbers.clear();
      site->run_search_into(&list, kEnglish, word.c_str(), "co_Full");
      return !list.numbers.empty();
    };
  };
  std::string page;
  auto request = [&](const std::string& text) {
    return [&, text] {
      const std::string file = program.front.answer(text);
      page = file.empty() ? std::string() : demo_bench::ReadWholeFile(file);
      return page.find("</HTML>") != std::string::npos;
    };
  };
  auto partial = [&](const std::string& text) {
    return [&, text] { return !program.front.answer(text).empty(); };
  };
  const std::string searchnow = "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=";
  const std::string profile = "usr_data=VCo(" + std::string(kDemoSourceLabel) + ",";

  size_t hits_rare = 0, hits_common = 0, hits_few = 0;
  search_alone(rare)();
  hits_rare = list.numbers.size();
  search_alone(common)();
  hits_common = list.numbers.size();
  if (!few.empty()) {
    search_alone(few)();
    hits_few = list.numbers.size();
  }

  struct Case {
    const char* name;
    Side side;
    Samples samples;
  };
  std::vector<Case> pairs[5];
  pairs[0] = {{"rare word: search alone", search_alone(rare), {}},
              {"rare word: SEARCHNOW", request(searchnow + rare), {}}};
  pairs[1] = {{"common word: search alone", search_alone(common), {}},
              {"common word: SEARCHNOW", request(searchnow + common), {}}};
  if (!few.empty()) {
    pairs[4] = {{"few hits: search alone", search_alone(few), {}},
                {"few hits: SEARCHNOW", request(searchnow + few), {}}};
  }
  int64_t company = 0;
  pairs[2] = {{"profile: VCo page", [&] {
                 company = (company * 7919 + 1) % demo_bench::g_companies;
                 return request(profile + std::to_string(company + 1) + ",)")();
               }, {}}};
  // The list page: the common word's result list (named in the page of its search, which is not
  // timed), its second page as a partial answer.
  std::string list_name;
  pairs[3] = {{"list page: NextPg", [&] {
                 return partial("procX17=brz&fun_id=brz|brz&usr_data=NextPg&ZONE=LIST&CHFL=" + list_name +
                                "&CLPg0=0")();
               }, {}}};
  auto name_the_list = [&] {
    const std::string key = "NAME=\"CHFL\" VALUE=\"";
    const size_t at = page.find(key);
    list_name = at == std::string::npos ? std::string()
                                        : page.substr(at + key.size(), page.find('"', at + key.size()) - at - key.size());
    return !list_name.empty();
  };

  // One round of every chosen case; a round that is not kept only asks for the pages.
  auto run_round = [&](int64_t r, bool keep) {
    for (auto& pair : pairs) {
      if (pair.empty() || (!only.empty() && std::strncmp(pair[0].name, only.c_str(), only.size()) != 0)) continue;
      for (size_t k = 0; k < pair.size(); ++k) {
        Case& c = pair[(k + static_cast<size_t>(r)) % pair.size()];
        if (&pair == &pairs[3] && !(request(searchnow + common)() && name_the_list())) {
          std::fprintf(stderr, "the common word's list has no name\n");
          return false;
        }
        Samples dropped;
        if (!Time(c.side, keep ? &c.samples : &dropped)) {
          std::fprintf(stderr, "%s: no answer\n", c.name);
          return false;
        }
        // After each answer, as the window does once it has handed the page to its view.
        brz::DoWorkLeftAfterAnswer();
        brz::fs::LetRemovedFilesGo();
      }
    }
    return true;
  };
  // The pages' templates compiled by a first round, then settled with the user's list catalogue as an
  // installed desktop's are.
  if (!run_round(0, false)) return 1;
  program.settle_installed_files();
  const double load_start = LoadAverage();
  for (int64_t r = 0; r < rounds; ++r) {
    if (!run_round(r, true)) return 1;
  }
  const double load_end = LoadAverage();

  std::printf("%lld companies, %lld rounds, alternated; \"%s\" %zu hits, \"%s\" %zu hits",
              static_cast<long long>(demo_bench::g_companies), static_cast<long long>(rounds), rare.c_str(), hits_rare,
              common.c_str(), hits_common);
  if (!few.empty()) std::printf(", \"%s\" %zu hits", few.c_str(), hits_few);
  std::printf("; load %.2f -> %.2f\n", load_start, load_end);
  std::printf("%-28s | %-34s | %-34s\n", "ms: median [min max]", "wall", "cpu");
  for (const auto& pair : pairs) {
    for (const Case& c : pair) {
      if (!c.samples.wall.empty()) Print(c.name, c.samples);
    }
  }
  return 0;
}
