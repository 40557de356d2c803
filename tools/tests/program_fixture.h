// The program folder of the end-to-end tests: assembled by the build's own script into the test's
// folder (with an empty db/ or a small demonstration database), the headless driver run on it, the
// engine's log, and the pages' check (tools/check-page).
#ifndef BRZ_TOOLS_TESTS_PROGRAM_FIXTURE_H_
#define BRZ_TOOLS_TESTS_PROGRAM_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/service_harness.h"

namespace brz_test {

// How a program folder is assembled.
struct ProgramOptions {
  bool demo = false;        // db/ with a demonstration database (else empty)
  int32_t companies = 12;   // of that many companies
  std::string home_url;     // the host of the home address ("": the pseudo host)
  bool cgi = false;         // the CGI front as <program>/brz9_cgi
};

// Assembles a program folder at the (absolute) path.
inline ::testing::AssertionResult AssembleProgram(const std::string& program, const ProgramOptions& options) {
  brz::SpawnRequest cmake;
  cmake.argv = {BRZ_CMAKE_COMMAND, "-DSOURCE_DIR=" BRZ_SOURCE_ROOT, "-DPROGRAM=" + program};
  if (!options.home_url.empty()) cmake.argv.push_back("-DHOME_URL=" + options.home_url);
  if (options.demo) {
    cmake.argv.push_back("-DDEMO_BUILDER=" BRZ_DEMO_BUILDER);
    cmake.argv.push_back("-DDEMO_COMPANIES=" + std::to_string(options.companies));
  }
  if (options.cgi) cmake.argv.push_back("-DCGI=" BRZ_CGI_PROGRAM);
  cmake.argv.insert(cmake.argv.end(), {"-P", BRZ_ASSEMBLE_SCRIPT});
  cmake.output_file = program + ".assemble.out";
  cmake.error_file = program + ".assemble.err";
  int32_t code = -1;
  ::testing::AssertionResult ran = RunProgram(cmake, 300000, &code);
  if (!ran) return ran;
  if (code != 0) {
    return ::testing::AssertionFailure() << "the program folder was not assembled (" << code << ")\n"
                                         << FileTail(cmake.error_file);
  }
  return ::testing::AssertionSuccess();
}

// One run of a program: its exit code and outputs.
struct ProgramRun {
  int32_t code = -1;
  std::string out;
  std::string err;
};

inline ProgramRun RunWith(const std::string& folder, const std::string& stem, brz::SpawnRequest request,
                   const std::string& input = "") {
  if (!input.empty()) {
    WriteFile(folder + "/" + stem + ".in", input);
    request.input_file = folder + "/" + stem + ".in";
  }
  request.output_file = folder + "/" + stem + ".out";
  request.error_file = folder + "/" + stem + ".err";
  ProgramRun run;
  EXPECT_TRUE(RunProgram(request, 120000, &run.code));
  run.out = ReadFile(request.output_file);
  run.err = ReadFile(request.error_file);
  return run;
}

// Runs the headless driver with the arguments (and the text on its standard input).
inline ProgramRun Drive(const std::string& folder, const std::vector<std::string>& args, const std::string& input = "") {
  static int count = 0;
  brz::SpawnRequest request;
  request.argv = {BRZ_DRIVE_PROGRAM};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  return RunWith(folder, "drive" + std::to_string(++count), request, input);
}

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The engine's log of a program folder.
inline std::string EngineLog(const std::string& program) { return ReadFile(program + "/log/brz9.log"); }

// The names in a folder.
inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : stdfs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  return names;
}

// tools/check-page on the page's bytes (written into the folder under the name).
inline ::testing::AssertionResult PagePasses(const std::string& folder, const std::string& name,
                                             const std::string& page) {
  const std::string path = folder + "/" + name;
  WriteFile(path, page);
  brz::SpawnRequest check;
  check.argv = {BRZ_SOURCE_ROOT "/tools/check-page", path};
  check.output_file = path + ".check";
  check.error_file = path + ".check.err";
  int32_t code = -1;
  ::testing::AssertionResult ran = RunProgram(check, 120000, &code);
  if (!ran) return ran;
  if (code != 0) {
    return ::testing::AssertionFailure() << "tools/check-page " << path << " gave " << code << ":\n"
                                         << ReadFile(check.output_file) << ReadFile(check.error_file);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace brz_test

#endif  // BRZ_TOOLS_TESTS_PROGRAM_FIXTURE_H_
