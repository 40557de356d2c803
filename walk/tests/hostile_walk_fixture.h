// The fixture of the hostile walks: the demonstration database in a program folder of the test's
// own, the environment folders (XDG, HOME, the working folder) inside the test's root, the answer
// of one request on either road, the pages kept for the page check (hostile_walk_pages.py, one
// python3-html5lib process for all pages of a walk) and the checks that follow a walk: the pages,
// nothing made or changed outside the working folders, nothing at the canary path, no value in the
// list of missing talk texts, no sanitizer's runtime error in the log.
#ifndef BRZ_WALK_TESTS_HOSTILE_WALK_FIXTURE_H_
#define BRZ_WALK_TESTS_HOSTILE_WALK_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "site/tests/program_fixture.h"
#include "tools/tests/page_text.h"
#include "walk/tests/chromium_page_check.h"
#include "walk/tests/hostile_values.h"
#include "walk/tests/tree_snapshot.h"

namespace brz_walk {

inline constexpr char kOpenDatabase[] = "usr_data=OPENDB(disk,e00000001)";
// The folders of the test's root that the engine may write to.
inline const std::vector<std::string> kWritable = {"program/temp", "program/users", "program/day_temp",
                                                   "program/day_log", "program/log", "program/fatal", "run",
                                                   "xdg", "pages", "chromium", "program/unsent_mail"};

// A value of the class as it goes into a request.
inline std::string Encoded(const hostile_class& kind, const std::string& value) {
  return kind.raw ? value : brz_test::EncodeAll(value);
}

class HostileWalkFixture : public site_test::ProgramTest {
 protected:
  void SetUp() override {
    canary_ = "/tmp/brz-walk-canary-" + std::to_string(brz::CurrentProcessId());
    classes_ = HostileClasses(canary_);
    for (const char* folder : {"xdg/data", "xdg/config", "xdg/cache", "cwd", "pages"}) {
      sfs::create_directories(root_ + "/" + folder);
    }
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME"}) {
      const char* old = std::getenv(name);
      saved_environment_[name] = old != nullptr ? old : "";
    }
    setenv("XDG_DATA_HOME", (root_ + "/xdg/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/xdg/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ + "/xdg/cache").c_str(), 1);
    setenv("HOME", (root_ + "/xdg").c_str(), 1);
    old_folder_ = sfs::current_path().string();
    sfs::current_path(root_ + "/cwd");
    MakeDemoDatabase();
  }
  void TearDown() override {
    front_.stop();
    // The pages stay for a look when the walk failed (the fixture removes its folder).
    if (HasFailure()) {
      const std::string kept = root_ + "_pages";
      std::error_code ignored;
      sfs::remove_all(kept, ignored);
      sfs::copy(root_ + "/pages", kept, sfs::copy_options::recursive, ignored);
      std::printf("[walk] the pages are kept in %s\n", kept.c_str());
    }
    sfs::current_path(old_folder_);
    for (const auto& [name, value] : saved_environment_) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    unsetenv("REMOTE_ADDR");
    std::error_code ignored;
    sfs::remove_all(canary_, ignored);
  }

  // The writable folders, the list of missing talk texts (talk/<module>_<language>.txt), the
  // templates compiled beside their sources (patrns/<name>.bin beside <name>.htm), the region
  // scripts and the edition checks' passes kept beside those (patrns/region_script_<n>.kept,
  // patrns/edition_checks_<n>.kept).
  std::vector<std::string> WritableNow() const {
    std::vector<std::string> writable = kWritable;
    for (const std::string& name : site_test::FilesBelow(program_ + "/talk")) {
      if (name.find('/') == std::string::npos && name.size() > 4 && name.substr(name.size() - 4) == ".txt") {
        writable.push_back("program/talk/" + name);
      }
    }
    for (const std::string& name : site_test::FilesBelow(program_ + "/patrns")) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".bin" &&
          sfs::exists(program_ + "/patrns/" + name.substr(0, name.size() - 4) + ".htm")) {
        writable.push_back("program/patrns/" + name);
      }
      const bool kept = name.rfind("region_script_", 0) == 0 || name.rfind("edition_checks_", 0) == 0;
      if (kept && name.size() > 5 && name.substr(name.size() - 5) == ".kept") {
        writable.push_back("program/patrns/" + name);
      }
    }
    return writable;
  }

  // Answers the request on the running engine; the page (the site's own answer without its header
  // when it wrote one), or "" with a test failure when there was none.
  std::string Answer(const std::string& request, const std::string& label) {
    const std::string path = front_.answer(request);
    const std::string outside = front_.take_outside_answer();
    if (!outside.empty()) {
      const size_t body = outside.find("\r\n\r\n");
      return body == std::string::npos ? outside : outside.substr(body + 4);
    }
    if (path.empty()) {
      ADD_FAILURE() << "no answer: " << label;
      return "";
    }
    return site_test::ReadFile(path);
  }

  // The server road: a session started with a first request; its token ("" with a failure).
  std::string StartSession() {
    setenv("REMOTE_ADDR", "127.0.0.1", 1);
    if (!Start("", true)) {
      ADD_FAILURE() << front_.reason();
      return "";
    }
    const std::string token = brz_test::SessionToken(site_test::ReadFile(front_.first_page()));
    front_.stop();
    EXPECT_FALSE(token.empty());
    return token;
  }

  // Answers a request of the session on the server road: the engine starts anew with the request
  // as its start request, as the CGI front does, answers it and stops.
  std::string Serve(const std::string& text, const std::string& label) {
    if (!Start(text, true)) {
      ADD_FAILURE() << "the engine did not start for " << label << ": " << front_.reason();
      return std::string();
    }
    const std::string page = Answer(text, label);
    front_.stop();
    return page;
  }

  // Keeps the page for the page check.
  void Keep(const std::string& page, const std::string& label) {
    const std::string file = root_ + "/pages/" + std::to_string(++pages_) + ".htm";
    site_test::WriteFile(file, page);
    manifest_ += file + "\t" + label + "\n";
  }

  static bool IsPanel(const std::string& page) { return page.find("dbStck_n") != std::string::npos; }

  // Runs the page check over the kept pages; its findings, one a line ("" when none).
  std::string CheckKeptPages() {
    const std::string manifest = root_ + "/pages/manifest.tsv";
    site_test::WriteFile(manifest, manifest_);
    brz::SpawnRequest check;
    check.argv = {"/usr/bin/python3", site_test::SourceDir() + "/walk/tests/hostile_walk_pages.py", manifest};
    check.output_file = root_ + "/pages/check.out";
    check.error_file = root_ + "/pages/check.err";
    std::string error;
    const int32_t pid = brz::SpawnProcess(check, &error);
    if (pid < 1) return "the page check did not start: " + error;
    int32_t code = -1;
    if (!brz::WaitProcess(pid, 300000, &code)) {
      brz::StopProcess(pid, 1000);
      return "the page check did not end";
    }
    const std::string found = site_test::ReadFile(check.output_file);
    if (code != 0 && found.empty()) return "the page check failed: " + site_test::ReadFile(check.error_file);
    return found;
  }

  // The kept pages loaded in headless Chromium; its findings, one a line ("" when none).
  std::string CheckKeptPagesInChromium() {
    std::vector<chromium_page> pages;
    std::istringstream lines(manifest_);
    for (std::string line; std::getline(lines, line);) {
      const size_t tab = line.find('\t');
      pages.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return ChromiumFindings(root_ + "/chromium", pages);
  }

  // The findings of the page check, one line each for the first of each kind, with the count.
  static std::string Summary(const std::string& findings, size_t* count) {
    std::map<std::string, std::string> first;
    std::map<std::string, size_t> counts;
    *count = 0;
    std::istringstream lines(findings);
    for (std::string line; std::getline(lines, line);) {
      ++*count;
      const size_t tab = line.find('\t');
      const size_t second = line.find('\t', tab + 1);
      const std::string label = line.substr(0, tab);
      const std::string item = label.substr(0, label.find(" ["));
      const std::string problem = line.substr(tab + 1, second - tab - 1).substr(0, 60);
      const std::string key = item + " | " + problem;
      if (counts[key]++ == 0) first[key] = line;
    }
    std::string out;
    for (const auto& [key, line] : first) out += "(" + std::to_string(counts[key]) + "x) " + line.substr(0, 400) + "\n";
    return out;
  }

  // The checks that follow a walk: the pages, the folders, the paths the values named.
  void CheckAfterWalk(const tree_snapshot& before) {
    size_t problems = 0;
    const std::string findings = CheckKeptPages();
    EXPECT_EQ(findings, "") << Summary(findings, &problems) << problems << " findings in " << pages_ << " pages";
    EXPECT_EQ(ChangesOutside(before, TakeSnapshot(root_), WritableNow()), std::vector<std::string>{});
    // The list of missing talk texts is the program's own log; no value reaches it.
    for (const std::string& name : site_test::FilesBelow(program_ + "/talk")) {
      const std::string text = site_test::ReadFile(program_ + "/talk/" + name);
      for (const char* planted : {"brzattr", "brzmark", "brzel", "passwd", canary_.c_str()}) {
        EXPECT_EQ(text.find(planted), std::string::npos) << "talk/" << name << " holds " << planted;
      }
    }
    EXPECT_FALSE(sfs::exists(canary_)) << canary_;
    EXPECT_TRUE(sfs::is_empty(root_ + "/cwd")) << "files made in the working folder of the process";
    const std::string log = Log();
    EXPECT_EQ(log.find("runtime error"), std::string::npos);
  }

  std::vector<hostile_class> classes_;
  std::string canary_;
  std::string old_folder_;
  std::map<std::string, std::string> saved_environment_;
  std::string manifest_;
  int pages_ = 0;
};

}  // namespace brz_walk

#endif  // BRZ_WALK_TESTS_HOSTILE_WALK_FIXTURE_H_
