// Times the guides on the demonstration database of a million companies, over two long levels
// of the products guide built by fill_from_codes from a ";" list of codes, as a search result
// makes them (level 0: the edition's 1,057 six-digit product codes, free products whose rows have
// no count columns; level 1: its 1,020 industry group and industry codes, four company counts a
// row):
// - FirstBuild: the level's list built;
// - PageRequest: a page of the level requested through the request road (the partial answer of
//   the body zone: open the list, load the page, the rows with their company counts, the HTML
//   written to the answer file);
// - PageChange: IpLLNextPg through the same road, page after page (back to the first at the end);
// - PageDirect: the guide's own page writing of the first page (open, load, counts, HTML) into
//   memory, without the request road;
// - PageFromMemory (the floor): the same page's rows written from their contents held in memory;
// - OpenWidestPlace: the open click on England (the demo geography's widest node, 327 towns) with
//   the United Kingdom open, through the request road; England is closed again between the runs
//   (not timed).
// Each kind gives median_ms and median_cpu_ms (the process's processor time) as counters.
// - PageKindsInTurns: PageFromMemory, PageDirect, PageRequest and PageChange of a level in turns,
//   round after round, with median and spread of each and the road's kinds over the floor.
//
//   guide_bench [--companies=N] [benchmark flags]
//
// BRZ_BENCH_DATABASE names a database folder made by tools/brz_build_demo to use instead of
// building one; BRZ_SOURCE_DIR the repository root (demo/ and pages/templates).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bench/demo_bench_args.h"
#include "bench/demo_edition_fixture.h"
#include "bench/demo_program_fixture.h"
#include "bench/paired_rounds.h"
#include "html/html_sream.h"
#include "html/output_sream.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/integra_classifier.h"
#include "model/integra_scheme.h"
#include "pages/guide_row.h"
#include "pages/products_guide.h"
#include "site/brz9_2007.h"

namespace {

using demo_bench::Clock;
using demo_bench::Seconds;

constexpr int32_t kRuns = 200;
constexpr int32_t kBuildRuns = 20;
constexpr int32_t kPlaceRuns = 50;
constexpr char kPartial[] = "procX17=brz&fun_id=brz|brz&usr_data=";

// Keeps every text written to it.
class StringSink : public OutputSream {
 public:
  void write(const char* text, int32_t /*deferred_id*/) override { text_ += text != nullptr ? text : ""; }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A hidden field's value in a partial answer (its quotes escaped in the script's string); "" when
// absent.
std::string Hidden(const std::string& answer, const char* name) {
  std::smatch m;
  const std::regex field(std::string("NAME=\\\\\"") + name + "\\\\\" VALUE=\\\\\"([0-9a-fA-F]*)\\\\\"");
  return std::regex_search(answer, m, field) ? m[1].str() : std::string();
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
  return text;
}

std::string Node(int32_t node) {
  char text[16];
  std::snprintf(text, sizeof text, "%.8d", static_cast<int>(node));
  return text;
}

// The wall and processor seconds of a step.
struct Spent {
  double seconds = 0;
  double cpu_seconds = 0;
};

template <typename Step>
Spent Measure(Step step) {
  const auto start = Clock::now();
  const std::clock_t cpu_start = std::clock();
  step();
  Spent spent;
  spent.cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  spent.seconds = Seconds(start);
  return spent;
}

// A long level of the products guide: the ";" list of its codes and the guide holding its list.
struct Level {
  explicit Level(const char* level_name) : name(level_name) {}

  const char* name;
  std::string codes;
  int32_t code_count = 0;
  std::unique_ptr<all_products_guide> guide;
  int32_t lines = 0;
  int32_t pages = 0;
};

struct Fixture {
  demo_bench::DemoDatabase data{"guide_bench"};
  demo_bench::DemoProgram program{data};
  engine_front& front = program.front;
  // 0: the six-digit codes (free products: no count columns); 1: the industry groups and
  // industries (four count columns a row).
  Level levels[2] = {Level("six-digit product codes"), Level("industry group and industry codes")};
  // The geography: England's node, and the list and page showing it closed.
  int32_t england = -1;
  std::string place_fields;
  std::string error;
  bool ready = false;

  Fixture() {
    if (!program.ready) {
      error = program.error;
      return;
    }
    brz9_2007* site = program.site();
    // The products guide in the body zone, as the request that opens it shows it.
    front.answer("usr_data=sbox_to_PS");
    brz9_integrated_products* products = site->get_products();
    if (products == nullptr) {
      error = "no product classification";
      return;
    }
    std::set<std::string> codes[2];
    // Every item of the classifier (the free products are not listed items).
    const int32_t last = products->classifier() != nullptr ? products->classifier()->last_index() : -1;
    for (int32_t item = 0; item <= last; ++item) {
      char code[64];
      if (!products->code(code, sizeof code, item) || code[0] == '\0') continue;
      const char level = products->level_of_item(item);
      if (std::strlen(code) == 6 && std::strspn(code, "0123456789") == 6) codes[0].insert(code);
      if (level == '5' || level == '6') codes[1].insert(code);
    }
    for (int32_t k = 0; k < 2; ++k) {
      Level& level = levels[k];
      for (const std::string& code : codes[k]) {
        if (!level.codes.empty()) level.codes += ';';
        level.codes += code;
      }
      level.code_count = static_cast<int32_t>(codes[k].size());
      level.guide = BuildLevel(level);
      if (level.guide == nullptr) {
        error = std::string("the level of the ") + level.name + " was not built";
        return;
      }
      level.lines = level.guide->header().last + 1;
      level.pages = (level.lines + level.guide->page_lines() - 1) / level.guide->page_lines();
      std::fprintf(stderr, "%d %s, a level of %d lines (%d pages)\n", level.code_count, level.name, level.lines,
                   level.pages);
      if (level.lines < 1000) {
        error = std::string("the level of the ") + level.name + " holds fewer than 1,000 lines";
        return;
      }
    }
    // The geography with the United Kingdom open.
    brz9_geo* geo = site->get_geo();
    const int32_t gb = geo != nullptr ? geo->find("GB") : -1;
    england = geo != nullptr ? geo->find("GBENG") : -1;
    if (gb < 0 || england < 0) {
      error = "no GB or GBENG in the geography";
      return;
    }
    const std::string first = demo_bench::ReadWholeFile(front.answer("usr_data=INITIAL&ZONE=GEO"));
    const std::string page = demo_bench::ReadWholeFile(
        front.answer(std::string(kPartial) + "OPNCLOS" + Node(gb) + "&ZONE=GEO&LSID=" + FullHidden(first, "LSID") +
                     "&FITM=0&ITMOP=" + FullHidden(first, "ITMOP")));
    if (Count(page, "OPNCLOS" + Node(england)) == 0) {
      error = "England is not on the page with the United Kingdom open";
      return;
    }
    place_fields = "&ZONE=GEO&LSID=" + Hidden(page, "LSID") + "&FITM=0&ITMOP=" + Hidden(page, "ITMOP");
    ready = true;
  }

  // A hidden field of a whole page.
  static std::string FullHidden(const std::string& page, const char* name) {
    std::smatch m;
    const std::regex field(std::string("NAME=\"") + name + "\" VALUE=\"([0-9a-fA-F]*)\"");
    return std::regex_search(page, m, field) ? m[1].str() : std::string();
  }

  // A new guide with the level of the codes built; null when the build failed.
  std::unique_ptr<all_products_guide> BuildLevel(const Level& level) {
    brz9_2007* site = program.site();
    site->products_scheme()->set_scheme(site->product_scheme_code());
    auto guide = std::make_unique<all_products_guide>(site, site, site->rotation());
    if (!guide->fill_from_codes(level.codes.c_str()) || !guide->has_list()) return nullptr;
    return guide;
  }

  // The request of a page of the level through the partial road: the answer, the seconds and
  // the processor seconds.
  std::string Request(const Level& level, const std::string& command, int32_t page, Spent* spent) {
    // The pages as the guide shows them: the last one is a whole page ending at the last line.
    const int32_t per_page = level.guide->page_lines();
    const int32_t first = std::max(0, std::min(page * per_page, level.lines - per_page));
    const int32_t shown = std::min(per_page, level.lines);
    const std::string request = kPartial + command + "&ZONE=PS&LSID=" + Hex(level.guide->list_id()) +
                                "&FITM=" + Hex(static_cast<uint32_t>(first)) + "&ITMOP=" + Hex(static_cast<uint32_t>(shown));
    std::string file;
    *spent = Measure([&] { file = front.answer(request); });
    return demo_bench::ReadWholeFile(file);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The timing of a run of one kind: the median wall and processor times as counters.
class Times {
 public:
  void add(benchmark::State& state, const Spent& spent) {
    state.SetIterationTime(spent.seconds);
    wall_.push_back(spent.seconds);
    cpu_.push_back(spent.cpu_seconds);
  }
  void report(benchmark::State& state) {
    if (wall_.empty()) return;
    std::sort(wall_.begin(), wall_.end());
    std::sort(cpu_.begin(), cpu_.end());
    state.counters["median_ms"] = wall_[wall_.size() / 2] * 1000;
    state.counters["median_cpu_ms"] = cpu_[cpu_.size() / 2] * 1000;
  }

 private:
  std::vector<double> wall_, cpu_;
};

Fixture* Ready(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ready) {
    state.SkipWithError(f.error.c_str());
    return nullptr;
  }
  return &f;
}

// A page answer of the level holds a whole page of rows (the last page too: it ends at the
// level's last line) and the level's hidden fields.
bool HoldsPage(const Level& level, const std::string& answer) {
  return static_cast<int32_t>(Count(answer, "guide_td_CONTENT")) == std::min(level.guide->page_lines(), level.lines) &&
         Hidden(answer, "LSID") == Hex(level.guide->list_id());
}

void BM_FirstBuild(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  const Level& level = f->levels[state.range(0)];
  Times times;
  for (auto _ : state) {
    std::unique_ptr<all_products_guide> built;
    const Spent spent = Measure([&] { built = f->BuildLevel(level); });
    if (built == nullptr || built->header().last + 1 != level.lines) {
      state.SkipWithError("a build did not give the level");
      return;
    }
    times.add(state, spent);
  }
  times.report(state);
}
BENCHMARK(BM_FirstBuild)->ArgName("level")->Arg(0)->Arg(1)->Iterations(kBuildRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PageRequest(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  const Level& level = f->levels[state.range(0)];
  Times times;
  int32_t page = 0;
  for (auto _ : state) {
    Spent spent;
    // A request of the guide's zone without a page command: the shown page written anew.
    const std::string answer = f->Request(level, "", page, &spent);
    if (!HoldsPage(level, answer)) {
      state.SkipWithError("a page answer without its rows");
      return;
    }
    times.add(state, spent);
    page = (page + 7) % level.pages;
  }
  times.report(state);
}
BENCHMARK(BM_PageRequest)->ArgName("level")->Arg(0)->Arg(1)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PageChange(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  const Level& level = f->levels[state.range(0)];
  Times times;
  int32_t page = 0;
  for (auto _ : state) {
    const bool last = page + 1 >= level.pages;
    Spent spent;
    const std::string answer = f->Request(level, last ? "IpLLFirstPg" : "IpLLNextPg", page, &spent);
    page = last ? 0 : page + 1;
    if (!HoldsPage(level, answer)) {
      state.SkipWithError("a page answer without its rows");
      return;
    }
    times.add(state, spent);
  }
  times.report(state);
}
BENCHMARK(BM_PageChange)->ArgName("level")->Arg(0)->Arg(1)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PageDirect(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  const Level& level = f->levels[state.range(0)];
  brz9_2007* site = f->program.site();
  HTML_Sream context(site->module()->text_converter(), "", "", "", nullptr);
  StringSink sink;
  Times times;
  for (auto _ : state) {
    sink.clear();
    const Spent spent = Measure([&] {
      level.guide->set_page_command(kPageFirst);
      level.guide->write_page(&context, &sink);
    });
    if (static_cast<int32_t>(Count(sink.text(), "guide_td_CONTENT")) != level.guide->page_lines()) {
      state.SkipWithError("the page was not written");
      return;
    }
    times.add(state, spent);
  }
  times.report(state);
}
BENCHMARK(BM_PageDirect)->ArgName("level")->Arg(0)->Arg(1)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first page of a level as its rows are written from memory: the lines' contents, read once,
// the list's header and the navigator's scripts.
struct MemoryPage {
  std::vector<std::unique_ptr<list_item_content>> contents;
  long_list_header header{};
  int32_t count = 0;
  char scripts[2][kGuideScriptSize] = {};

  // Reads the guide's first page; false when it did not load.
  bool load(all_products_guide* guide) {
    if (!guide->open_long_list(guide->folder(), guide->list_id()) || !guide->load_page(kPageFirst)) return false;
    for (int32_t i = 0; i < guide->page_line_count(); ++i) {
      auto content = std::make_unique<list_item_content>(guide->header().kind);
      content->reset(guide->page_line(i));
      if (guide->fill_content(content.get())) contents.push_back(std::move(content));
    }
    header = guide->header();
    count = guide->page_line_count();
    guide->close_long_list();
    guide->command_script(scripts[0], kGuideScriptSize, "IpLLNextPg", true, false);
    guide->command_script(scripts[1], kGuideScriptSize, "IpLLLastPg", true, false);
    return true;
  }

  // The page's navigators, table and rows, as the guide writes them.
  void write(all_products_guide* guide, HTML_Sream* context, StringSink* sink) const {
    guide->write_navigator(context, sink, true, header.first + 1, header.first + count, header.last + 1, "", "",
                           scripts[0], scripts[1]);
    guide->write_table_head(context, sink);
    for (size_t i = 0; i < contents.size(); ++i) {
      const guide_row row(guide, *contents[i], i == 0, i + 1 == contents.size());
      guide->write_row(context, sink, row);
    }
    guide->write_table_tail(context, sink);
    guide->write_navigator(context, sink, false, header.first + 1, header.first + count, header.last + 1, "", "",
                           scripts[0], scripts[1]);
  }
};

void BM_PageFromMemory(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  brz9_2007* site = f->program.site();
  all_products_guide& guide = *f->levels[state.range(0)].guide;
  MemoryPage memory;
  if (!memory.load(&guide)) {
    state.SkipWithError("the level's first page did not load");
    return;
  }
  HTML_Sream context(site->module()->text_converter(), "", "", "", nullptr);
  StringSink sink;
  Times times;
  for (auto _ : state) {
    sink.clear();
    const Spent spent = Measure([&] {
      memory.write(&guide, &context, &sink);
    });
    if (Count(sink.text(), "guide_td_CONTENT") != memory.contents.size()) {
      state.SkipWithError("the rows were not written");
      return;
    }
    times.add(state, spent);
  }
  times.report(state);
}
BENCHMARK(BM_PageFromMemory)->ArgName("level")->Arg(0)->Arg(1)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The page of a level four ways in turns, round after round (bench/paired_rounds.h: median and
// spread, wall and processor time): its rows written from memory (the floor), the guide's own
// page writing, a page request and a page change through the request road. Every answer is
// checked untimed before the next run.
void BM_PageKindsInTurns(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  const Level& level = f->levels[state.range(0)];
  brz9_2007* site = f->program.site();
  all_products_guide& guide = *level.guide;
  MemoryPage memory;
  if (!memory.load(&guide)) {
    state.SkipWithError("the level's first page did not load");
    return;
  }
  HTML_Sream context(site->module()->text_converter(), "", "", "", nullptr);
  StringSink sink;
  std::string answer_file;
  int32_t request_page = 0;
  int32_t change_page = 0;
  // Each kind checks what its run before wrote.
  auto memory_check = [&] {
    const bool ok = sink.text().empty() || Count(sink.text(), "guide_td_CONTENT") == memory.contents.size();
    if (!ok) state.SkipWithError("the rows were not written");
    sink.clear();
    return ok;
  };
  auto direct_check = [&] {
    const bool ok = sink.text().empty() ||
                    static_cast<int32_t>(Count(sink.text(), "guide_td_CONTENT")) == guide.page_lines();
    if (!ok) state.SkipWithError("the page was not written");
    sink.clear();
    return ok;
  };
  auto answer_check = [&] {
    const bool ok = answer_file.empty() || HoldsPage(level, demo_bench::ReadWholeFile(answer_file));
    if (!ok) state.SkipWithError("a page answer without its rows");
    answer_file.clear();
    return ok;
  };
  auto request = [&](const std::string& command, int32_t page) {
    const int32_t per_page = guide.page_lines();
    const int32_t first = std::max(0, std::min(page * per_page, level.lines - per_page));
    const int32_t shown = std::min(per_page, level.lines);
    return kPartial + command + "&ZONE=PS&LSID=" + Hex(guide.list_id()) + "&FITM=" +
           Hex(static_cast<uint32_t>(first)) + "&ITMOP=" + Hex(static_cast<uint32_t>(shown));
  };
  for (auto _ : state) {
    std::vector<paired_rounds::Side> sides = {
        {"rows written from memory", [&] {
           memory.write(&guide, &context, &sink);
           return true;
         }, memory_check},
        {"the guide's own page writing", [&] {
           guide.set_page_command(kPageFirst);
           guide.write_page(&context, &sink);
           return true;
         }, direct_check},
        {"page request, request road", [&] {
           answer_file = f->front.answer(request("", request_page));
           request_page = (request_page + 7) % level.pages;
           return true;
         }, answer_check},
        {"page change, request road", [&] {
           const bool last = change_page + 1 >= level.pages;
           answer_file = f->front.answer(request(last ? "IpLLFirstPg" : "IpLLNextPg", change_page));
           change_page = last ? 0 : change_page + 1;
           return true;
         }, answer_check},
    };
    if (!paired_rounds::Run(std::string("a page of the ") + level.name + " (" + std::to_string(level.lines) + " lines)",
                            kRuns, &sides) ||
        !answer_check())
      break;
    const double floor = paired_rounds::Median(sides[0].wall);
    std::printf("  page request %.2fx the rows from memory, page change %.2fx (goal <= 3)\n",
                paired_rounds::Median(sides[2].wall) / floor, paired_rounds::Median(sides[3].wall) / floor);
    state.counters["request_x_memory"] = paired_rounds::Median(sides[2].wall) / floor;
    state.counters["change_x_memory"] = paired_rounds::Median(sides[3].wall) / floor;
  }
}
BENCHMARK(BM_PageKindsInTurns)->ArgName("level")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenWidestPlace(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  Times times;
  const std::string click = "OPNCLOS" + Node(f->england);
  for (auto _ : state) {
    std::string file;
    const Spent spent = Measure([&] { file = f->front.answer(kPartial + click + f->place_fields); });
    const std::string opened = demo_bench::ReadWholeFile(file);
    const std::string list = Hidden(opened, "LSID");
    if (list.empty() || Count(opened, "guide_td_CONTENT") < 20) {
      state.SkipWithError("England did not open");
      return;
    }
    times.add(state, spent);
    // Closed again for the next run (the list the open click made, England on its first page).
    const std::string closed = demo_bench::ReadWholeFile(
        f->front.answer(kPartial + click + "&ZONE=GEO&LSID=" + list + "&FITM=0&ITMOP=" + Hidden(opened, "ITMOP")));
    f->place_fields = "&ZONE=GEO&LSID=" + Hidden(closed, "LSID") + "&FITM=0&ITMOP=" + Hidden(closed, "ITMOP");
  }
  times.report(state);
}
BENCHMARK(BM_OpenWidestPlace)->Iterations(kPlaceRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return demo_bench::RunDemoBenchmarks(argc, argv); }
