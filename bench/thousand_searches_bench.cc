// A thousand searches in one session, on the desktop road (the engine in this process, as the
// driver and the window run it) and on the CGI road (one brz9_cgi process a request, as fcgiwrap
// runs it): the wall and CPU time of the first ten requests against the last ten (median and
// spread), the machine's load, and the files of the user's and the session's folders after ten
// searches and after a thousand. A session whose folders or request time grow with its age shows
// here. Counters: first10_* and last10_* in ms (median, min, max; wall and CPU), files_10/bytes_10
// and files_1000/bytes_1000 of the user and session folders, load_1min at start and end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/demo_bench_args.h"
#include "bench/demo_program_fixture.h"
#include "platform/process.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kSearches = 1000;
const char* const kWords[] = {"DEMO", "511893"};

struct Spread {
  double median = 0, low = 0, high = 0;
};
Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return {};
  return {values[values.size() / 2], values.front(), values.back()};
}

struct FolderSize {
  int64_t files = 0;
  int64_t bytes = 0;
};
FolderSize SizeOf(const stdfs::path& folder) {
  FolderSize size;
  std::error_code error;
  for (const auto& entry : stdfs::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    ++size.files;
    size.bytes += static_cast<int64_t>(entry.file_size());
  }
  return size;
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

// The CPU seconds of this process's waited-for children (user and system, from /proc).
double ChildrenCpuSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  // After the name: state is field 3; cutime and cstime are fields 16 and 17.
  if (fields.size() < 15) return 0;
  return (std::stod(fields[13]) + std::stod(fields[14])) / 100.0;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The times of the requests and the folder sizes after the tenth and the last one.
struct Run {
  std::vector<double> wall, cpu;
  FolderSize user_10, session_10, user_all, session_all;
  double load_start = 0, load_end = 0;
};

void Report(benchmark::State& state, const Run& run) {
  const size_t n = run.wall.size();
  if (n < 20) {
    state.SkipWithError("too few requests answered");
    return;
  }
  auto ms = [](Spread s, const char* prefix, benchmark::State& st) {
    st.counters[std::string(prefix) + "_med_ms"] = s.median * 1000;
    st.counters[std::string(prefix) + "_min_ms"] = s.low * 1000;
    st.counters[std::string(prefix) + "_max_ms"] = s.high * 1000;
  };
  ms(SpreadOf({run.wall.begin(), run.wall.begin() + 10}), "first10_wall", state);
  ms(SpreadOf({run.wall.end() - 10, run.wall.end()}), "last10_wall", state);
  ms(SpreadOf({run.cpu.begin(), run.cpu.begin() + 10}), "first10_cpu", state);
  ms(SpreadOf({run.cpu.end() - 10, run.cpu.end()}), "last10_cpu", state);
  state.counters["user_files_10"] = static_cast<double>(run.user_10.files);
  state.counters["user_bytes_10"] = static_cast<double>(run.user_10.bytes);
  state.counters["user_files_1000"] = static_cast<double>(run.user_all.files);
  state.counters["user_bytes_1000"] = static_cast<double>(run.user_all.bytes);
  state.counters["session_files_10"] = static_cast<double>(run.session_10.files);
  state.counters["session_bytes_10"] = static_cast<double>(run.session_10.bytes);
  state.counters["session_files_1000"] = static_cast<double>(run.session_all.files);
  state.counters["session_bytes_1000"] = static_cast<double>(run.session_all.bytes);
  state.counters["load_start"] = run.load_start;
  state.counters["load_end"] = run.load_end;
}

// The desktop road: the engine of this process answers the searches of its local user.
void BM_ThousandSearchesDesktop(benchmark::State& state) {
  demo_bench::DemoDatabase data{"thousand_searches_bench"};
  demo_bench::DemoProgram program{data};
  if (!program.ready) {
    state.SkipWithError(program.error.c_str());
    return;
  }
  const stdfs::path folder = data.folder / "program";
  for (auto _ : state) {
    Run run;
    run.load_start = LoadAverage();
    for (int i = 0; i < kSearches; ++i) {
      const std::string request = std::string("CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=") + kWords[i % 2];
      const auto start = std::chrono::steady_clock::now();
      const double cpu = CpuSeconds();
      const std::string file = program.front.answer(request);
      run.cpu.push_back(CpuSeconds() - cpu);
      run.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (file.empty()) {
        state.SkipWithError("a search was not answered");
        return;
      }
      if (i == 9) {
        run.user_10 = SizeOf(folder / "users");
        run.session_10 = SizeOf(folder / "day_temp");
      }
    }
    run.user_all = SizeOf(folder / "users");
    run.session_all = SizeOf(folder / "day_temp");
    run.load_end = LoadAverage();
    Report(state, run);
  }
}

// The CGI road: a program folder assembled as the server runs it, and one CGI process a request
// of one session.
void BM_ThousandSearchesCgi(benchmark::State& state) {
  const stdfs::path folder = stdfs::temp_directory_path() /
                             ("thousand_searches_cgi_" + std::to_string(brz::CurrentProcessId()));
  const std::string program = (folder / "program").string();
  stdfs::create_directories(folder);
  brz::SpawnRequest assemble;
  assemble.argv = {BRZ_CMAKE_COMMAND, "-DSOURCE_DIR=" + demo_bench::SourceRoot(), "-DPROGRAM=" + program,
                   "-DHOME_URL=127.0.0.1", "-DDEMO_BUILDER=" BRZ_DEMO_BUILDER,
                   "-DDEMO_COMPANIES=" + std::to_string(demo_bench::g_companies), "-DCGI=" BRZ_CGI_PROGRAM,
                   "-P", demo_bench::SourceRoot() + "/tools/assemble-program.cmake"};
  assemble.output_file = (folder / "assemble.out").string();
  assemble.error_file = (folder / "assemble.err").string();
  std::string error;
  int32_t code = -1;
  const int32_t pid = brz::SpawnProcess(assemble, &error);
  if (pid < 0 || !brz::WaitProcess(pid, 600000, &code) || code != 0) {
    state.SkipWithError("the program folder was not assembled");
    return;
  }
  std::string token;
  auto ask = [&](const std::string& body, double* cpu) {
    std::ofstream(folder / "request", std::ios::binary) << body;
    brz::SpawnRequest cgi;
    cgi.argv = {program + "/brz9_cgi"};
    cgi.environment = {"REQUEST_METHOD=POST", "CONTENT_TYPE=application/x-www-form-urlencoded",
                       "CONTENT_LENGTH=" + std::to_string(body.size()), "SCRIPT_NAME=/Scripts/brz9.exe",
                       "SERVER_NAME=127.0.0.1", "SERVER_PORT=80", "REMOTE_ADDR=127.0.0.1", "QUERY_STRING=",
                       "GATEWAY_INTERFACE=CGI/1.1", "SERVER_PROTOCOL=HTTP/1.1"};
    cgi.input_file = (folder / "request").string();
    cgi.output_file = (folder / "answer").string();
    cgi.error_file = (folder / "answer.err").string();
    const double before = ChildrenCpuSeconds();
    int32_t exit_code = -1;
    const int32_t child = brz::SpawnProcess(cgi, &error);
    const bool ran = child > 0 && brz::WaitProcess(child, 60000, &exit_code);
    if (cpu != nullptr) *cpu = ChildrenCpuSeconds() - before;
    const std::string page = demo_bench::ReadWholeFile((folder / "answer").string());
    return ran && page.find("</HTML>") != std::string::npos ? page : std::string();
  };
  const std::string home = ask("usr_data=HOME", nullptr);
  static const std::regex pattern("SSr\\.value='([^']+)'");
  std::smatch match;
  if (!std::regex_search(home, match, pattern)) {
    state.SkipWithError("no session");
    return;
  }
  token = match[1].str();
  ask("SSr=" + token + "&usr_data=OPENDB(disk,e00000001)", nullptr);
  for (auto _ : state) {
    Run run;
    run.load_start = LoadAverage();
    for (int i = 0; i < kSearches; ++i) {
      const auto start = std::chrono::steady_clock::now();
      double cpu = 0;
      const std::string page =
          ask("SSr=" + token + "&CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" + kWords[i % 2], &cpu);
      run.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      run.cpu.push_back(cpu);
      if (page.empty()) {
        state.SkipWithError("a search was not answered");
        return;
      }
      if (i == 9) {
        run.user_10 = SizeOf(program + "/users");
        run.session_10 = SizeOf(program + "/day_temp");
      }
    }
    run.user_all = SizeOf(program + "/users");
    run.session_all = SizeOf(program + "/day_temp");
    run.load_end = LoadAverage();
    Report(state, run);
  }
  std::error_code ignored;
  stdfs::remove_all(folder, ignored);
}

BENCHMARK(BM_ThousandSearchesDesktop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandSearchesCgi)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A smaller edition than the other benchmarks' million: the folders and the time per request
  // are what is measured, not the search of a large edition.
  demo_bench::g_companies = 20000;
  return demo_bench::RunDemoBenchmarks(argc, argv);
}
