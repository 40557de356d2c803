// The program folder of the site tests: the setup file of the program's template (every required
// key, installed run), the template set of pages/templates when the source tree has it, the
// working folders, talk/ and db/ (empty, or with the demonstration edition), in a folder carrying
// the process id; and the engine started on it through engine_front.
#ifndef BRZ_SITE_TESTS_PROGRAM_FIXTURE_H_
#define BRZ_SITE_TESTS_PROGRAM_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "model/demo_edition_builder.h"
#include "platform/process.h"
#include "site/engine_front.h"

namespace site_test {

namespace sfs = std::filesystem;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  sfs::create_directories(sfs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The repository (the tests run with BRZ_SOURCE_DIR set), else the folder above this file's.
inline std::string SourceDir() {
  const char* dir = std::getenv("BRZ_SOURCE_DIR");
  if (dir != nullptr && dir[0] != '\0') return dir;
  return sfs::path(__FILE__).parent_path().parent_path().parent_path().string();
}

// Replaces every "@NAME@" of the text.
inline std::string Configure(std::string text, const std::string& name, const std::string& value) {
  const std::string key = "@" + name + "@";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

// Every file below a folder (relative names).
inline std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> out;
  if (!sfs::exists(folder)) return out;
  for (const auto& entry : sfs::recursive_directory_iterator(folder)) {
    out.push_back(sfs::relative(entry.path(), folder).string());
  }
  return out;
}

// The exit code of tools/check-page on the files, its output in *report (2: the check's tools are
// missing).
inline int CheckPages(const std::vector<std::string>& files, const std::string& report_file, std::string* report) {
  brz::SpawnRequest request;
  request.argv = {"/usr/bin/python3", SourceDir() + "/tools/check-page"};
  request.argv.insert(request.argv.end(), files.begin(), files.end());
  request.output_file = report_file;
  request.error_file = report_file + ".err";
  std::string error;
  const int32_t pid = brz::SpawnProcess(request, &error);
  if (pid < 0) {
    *report = error;
    return -1;
  }
  int32_t code = -1;
  if (!brz::WaitProcess(pid, 120000, &code)) {
    brz::StopProcess(pid, 1000);
    *report = "check-page did not end";
    return -1;
  }
  *report = ReadFile(report_file) + ReadFile(report_file + ".err");
  return code;
}

// Every file below a folder with its bytes.
inline std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const std::string& name : FilesBelow(folder)) {
    const sfs::path path = sfs::path(folder) / name;
    out[name] = sfs::is_symlink(path) ? "link:" + sfs::read_symlink(path).string()
                : sfs::is_regular_file(path) ? ReadFile(path.string())
                                             : "folder";
  }
  return out;
}

class ProgramTest : public testing::Test {
 protected:
  ProgramTest() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    root_ = (sfs::path(testing::TempDir()) / ("site_" + std::to_string(brz::CurrentProcessId()) + "_" +
                                              info->test_suite_name() + "_" + info->name()))
                .string();
    sfs::remove_all(root_);
    program_ = root_ + "/program";
    sfs::create_directories(root_ + "/run");
    sfs::permissions(root_ + "/run", sfs::perms::owner_all);
    old_runtime_ = std::getenv("XDG_RUNTIME_DIR") != nullptr ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    unsetenv("REMOTE_ADDR");
    unsetenv("REQUEST_METHOD");
    unsetenv("SERVER_NAME");
    MakeProgram();
  }
  ~ProgramTest() override {
    front_.stop();
    if (old_runtime_.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
    sfs::remove_all(root_);
  }

  void MakeProgram() {
    const std::string source = SourceDir();
    std::string setup = ReadFile(source + "/site/program/brz9x.ini.in");
    ASSERT_FALSE(setup.empty()) << "no setup file template in " << source;
    setup = Configure(Configure(setup, "PROGRAM_FOLDER", program_), "HOME_URL", "brazenhall.invalid");
    WriteFile(program_ + "/brz9x.ini", setup);
    const std::string templates = source + "/pages/templates";
    has_templates_ = sfs::exists(templates + "/patrns/brz_image.htm");
    if (sfs::exists(templates)) {
      for (const auto& entry : sfs::recursive_directory_iterator(templates)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        const sfs::path target = sfs::path(program_) / sfs::relative(entry.path(), templates);
        sfs::create_directories(target.parent_path());
        sfs::copy_file(entry.path(), target, sfs::copy_options::overwrite_existing);
      }
    }
    for (const char* folder : {"temp", "users", "users/admin", "users/reg", "users/temp", "users/archive",
                               "day_temp", "day_log", "log", "fatal", "talk", "db"}) {
      sfs::create_directories(program_ + "/" + folder);
    }
  }

  // A demonstration edition of `companies` companies in db/ (made anew) from the sources (empty:
  // the project's demo/); false with the builder's message.
  bool BuildDemoDatabase(int64_t companies, std::string* error, const std::string& sources = "") {
    sfs::remove_all(program_ + "/db");
    demo_edition_options options;
    options.sources = sources.empty() ? SourceDir() + "/demo" : sources;
    options.database = program_ + "/db";
    options.companies = companies;
    demo_edition_summary summary;
    return build_demo_edition(options, &summary, error);
  }

  // The demonstration edition of 12 companies in db/.
  void MakeDemoDatabase() {
    std::string error;
    ASSERT_TRUE(BuildDemoDatabase(12, &error)) << error;
  }

  bool Start(const std::string& start_request = "", bool server = false,
             brz9_win_shell_abs* window = nullptr) {
    engine_start_options options;
    options.window = window;
    options.program_folder = program_;
    options.probe_drive = false;
    options.drive = brz::DriveKind::kFixed;
    options.start_request = start_request;
    options.server_road = server;
    return front_.start(options);
  }

  std::string Log() const { return ReadFile(program_ + "/log/brz9.log"); }
  std::string Temp() const { return program_ + "/temp"; }

  std::string root_;
  std::string program_;
  std::string old_runtime_;
  bool has_templates_ = false;
  engine_front front_;
};

}  // namespace site_test

#endif  // BRZ_SITE_TESTS_PROGRAM_FIXTURE_H_
