// The hostile walk: the engine, started in this process on the demonstration database, answers
// every command, sub-command and routing field the dispatcher knows in every zone it knows, with
// every request field the engine reads set from each class of hostile values; on the desktop road
// every command with every class, on the server road (a start per request, as the CGI front does)
// every command once and every class many times. Each answer page is checked with html5lib (one
// process for all pages): no element, attribute or script that a value made. No file outside the
// working folders is made or changed, and nothing appears at a path a value named.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "site/tests/program_fixture.h"
#include "tools/tests/page_text.h"
#include "walk/tests/dispatcher_names.h"
#include "walk/tests/hostile_values.h"
#include "walk/tests/tree_snapshot.h"

namespace brz_walk {
namespace {

constexpr char kOpenDatabase[] = "usr_data=OPENDB(disk,e00000001)";
// Arguments given to each command.
constexpr int kArguments = 6;
// Fields the walker sets itself, because their value chooses the road of the request (CMD and
// procX17 divert it before the dispatcher; a product-step number answers it at once); each is
// walked as an item of its own.
const std::set<std::string> kRoutingFields = {"usr_data", "ZONE", "CMD", "procX17", "fun_id", "SSr", "PrimSSr",
                                              "cF_new_prod_name"};
// The folders of the test's root that the engine may write to.
const std::vector<std::string> kWritable = {"program/temp", "program/users", "program/day_temp", "program/day_log",
                                            "program/log", "program/fatal", "run", "xdg", "pages"};

// One thing the walk posts: a command, a CMD sub-command or a routing field.
struct walk_item {
  std::string label;
  std::string command;  // usr_data command ("": none)
  std::string field;    // a routing field that carries the value ("": none)
};

std::string Encoded(const hostile_class& kind, const std::string& value) {
  return kind.raw ? value : brz_test::EncodeAll(value);
}

class HostileWalkTest : public site_test::ProgramTest {
 protected:
  void SetUp() override {
    names_ = ReadDispatcherNames(site_test::SourceDir());
    // The walk is only as good as the names it found.
    for (const char* command : {"VCo", "OPENDB", "SAVELIST", "HOME", "CHANGE_Division", "exec_KillSel", "GoToPg"}) {
      ASSERT_EQ(names_.commands.count(command), 1u) << command;
    }
    for (const char* zone : {"LIST", "SGUIDE", "PS", "ULIST", "PROFILE", "DIALOG"}) {
      ASSERT_EQ(names_.zones.count(zone), 1u) << zone;
    }
    ASSERT_EQ(names_.sub_commands.count("CHBCODES"), 1u);
    for (const char* field : {"SearchText", "CHFL", "crit_ULOP", "gdKWFld", "u_UName"}) {
      ASSERT_EQ(names_.fields.count(field), 1u) << field;
    }
    for (const std::string& command : names_.commands) items_.push_back({command, command, ""});
    for (const std::string& sub : names_.sub_commands) items_.push_back({"CMD=" + sub, "", "CMD"});
    for (const std::string& field : kRoutingFields) {
      if (field != "ZONE") items_.push_back({field + "=", "", field});
    }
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

  // The request of an item with the class's values: every field the engine reads, the zone, the
  // command with its arguments. `turn` picks among the class's values, field by field.
  std::string Request(const walk_item& item, const hostile_class& kind, const std::string& zone, size_t turn) {
    const bool big = kind.name == "100 KB";
    auto value = [&](size_t slot) -> std::string {
      // A 100 KB value goes into a few fields of each request, so that requests stay small.
      if (big && (slot + turn) % 40 != 0) return "x";
      return kind.values[(slot + turn) % kind.values.size()];
    };
    std::string request = "ZONE=" + brz_test::EncodeAll(zone);
    size_t slot = 0;
    for (const std::string& field : names_.fields) {
      if (kRoutingFields.count(field) == 0) request += "&" + field + "=" + Encoded(kind, value(slot));
      ++slot;
    }
    if (!item.command.empty()) {
      std::string command = item.command + "(";
      for (int i = 0; i < kArguments; ++i) {
        command += (i > 0 ? "," : "") + (big && i > 0 ? std::string("1") : value(turn + static_cast<size_t>(i) * 40));
      }
      command += ")";
      request += "&usr_data=" + (kind.raw ? item.command + "(" + value(turn) + ")" : brz_test::EncodeAll(command));
    }
    if (!item.field.empty()) {
      std::string text = value(turn);
      if (item.field == "CMD") text = item.label.substr(4) + (item.label == "CMD=JXW" ? text : "");
      request += "&" + item.field + "=" + Encoded(kind, text);
      if (item.field == "procX17") request += "&fun_id=" + Encoded(kind, value(turn + 1));
    }
    return request;
  }

  // The writable folders, the list of missing talk texts (talk/<module>_<language>.txt) and the
  // templates compiled beside their sources (patrns/<name>.bin beside <name>.htm).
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
    std::printf("[walk] %d requests, %zu items, %zu value classes, %zu zones, %zu fields\n", pages_, items_.size(),
                classes_.size(), names_.zones.size(), names_.fields.size());
  }

  dispatcher_names names_;
  std::vector<walk_item> items_;
  std::vector<hostile_class> classes_;
  std::string canary_;
  std::string old_folder_;
  std::map<std::string, std::string> saved_environment_;
  std::string manifest_;
  int pages_ = 0;
};

// The page check itself: each planted page gives a finding, each page that holds the values only
// as text, attribute values or script strings gives none.
TEST(HostileWalkPageCheckTest, FindsWhatAValueMadeAndNothingElse) {
  const std::string folder = ::testing::TempDir() + "brz_walk_check_" + std::to_string(brz::CurrentProcessId());
  sfs::create_directories(folder);
  const struct {
    const char* name;
    std::string page;
    bool finding;
  } cases[] = {
      {"element", "<p><brzel brzattr>x</brzel></p>", true},
      {"attribute", "<img src=x brzattr onerror=brzmark(1)>", true},
      {"script", "<script>var a='';brzmark(3)</script>", true},
      {"handler", "<a href=# onclick=\"f('');brzmark(9);//')\">x</a>", true},
      {"address", "<a href=\" javascript:brzmark(14)\">x</a>", true},
      {"markup in a script string", "<script>document.write('<img src=x brzattr onerror=brzmark(1)>')</script>", true},
      {"not UTF-8", "<p>\xC0\xBC</p>", true},
      {"escaped text", "<p>&lt;brzel brzattr&gt;brzmark(1)</p>", false},
      {"attribute value", "<input value=\"&#34;&gt;&lt;img src=x brzattr onerror=brzmark(1)&gt;\">", false},
      {"script string", "<script>var a='\\x3Cimg brzattr\\x3E\\';brzmark(9);//'; /* brzmark() */ // brzmark()\n</script>", false},
      {"handler string", "<a href=# onclick=\"f('\\';brzmark(9);//')\">x</a>", false},
      {"http link", "<a href=\"http://x/?javascript:brzmark(14)\">x</a>", false},
  };
  std::string manifest;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string file = folder + "/" + std::to_string(i) + ".htm";
    site_test::WriteFile(file, "<html><head><title>t</title></head><body>" + cases[i].page + "</body></html>");
    manifest += file + "\t" + cases[i].name + "\n";
  }
  site_test::WriteFile(folder + "/manifest.tsv", manifest);
  brz::SpawnRequest check;
  check.argv = {"/usr/bin/python3", site_test::SourceDir() + "/walk/tests/hostile_walk_pages.py", folder + "/manifest.tsv"};
  check.output_file = folder + "/check.out";
  check.error_file = folder + "/check.err";
  std::string error;
  const int32_t pid = brz::SpawnProcess(check, &error);
  ASSERT_GT(pid, 0) << error;
  int32_t code = -1;
  ASSERT_TRUE(brz::WaitProcess(pid, 60000, &code));
  ASSERT_NE(code, 2) << site_test::ReadFile(folder + "/check.err");
  const std::string found = "\n" + site_test::ReadFile(folder + "/check.out");
  for (const auto& c : cases) {
    EXPECT_EQ(found.find("\n" + std::string(c.name) + "\t") != std::string::npos, c.finding) << c.name << "\n" << found;
  }
  sfs::remove_all(folder);
}

// Every item with every class on the desktop road, the zones taken in turn, so that every zone
// meets every class; the database is opened again whenever a request closed it.
TEST_F(HostileWalkTest, EveryCommandAndZoneWithEveryValueClassOnTheDesktopRoad) {
  ASSERT_TRUE(Start()) << front_.reason();
  ASSERT_FALSE(IsPanel(Answer(kOpenDatabase, "open")));
  // What the start made (compiled templates, talk texts) is not the walk's.
  const tree_snapshot before = TakeSnapshot(root_);
  const std::vector<std::string> zones(names_.zones.begin(), names_.zones.end());
  size_t turn = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    const walk_item& item = items_[i];
    for (size_t k = 0; k < classes_.size(); ++k) {
      const hostile_class& kind = classes_[k];
      const std::string& zone = zones[(i + k) % zones.size()];
      const std::string label = item.label + " [" + kind.name + "] ZONE=" + zone + " #" + std::to_string(turn);
      const std::string page = Answer(Request(item, kind, zone, turn), label);
      Keep(page, label);
      if (!front_.started()) {
        ADD_FAILURE() << "the engine stopped after " << label;
        ASSERT_TRUE(Start()) << front_.reason();
      }
      if (IsPanel(page)) Answer(kOpenDatabase, "open again");
      ++turn;
    }
  }
  front_.stop();
  CheckAfterWalk(before);
}

// The server road: every request starts the engine anew with the request as its start request, as
// the CGI front does, in one session. Every item once (its class taken in turn) and every class
// with every zone.
TEST_F(HostileWalkTest, EveryCommandOnceAndEveryClassInEveryZoneOnTheServerRoad) {
  setenv("REMOTE_ADDR", "127.0.0.1", 1);
  ASSERT_TRUE(Start("", true)) << front_.reason();
  const std::string token = brz_test::SessionToken(site_test::ReadFile(front_.first_page()));
  front_.stop();
  ASSERT_FALSE(token.empty());
  auto serve = [&](const std::string& request, const std::string& label) {
    const std::string text = "SSr=" + token + "&" + request;
    if (!Start(text, true)) {
      ADD_FAILURE() << "the engine did not start for " << label << ": " << front_.reason();
      return std::string();
    }
    const std::string page = Answer(text, label);
    front_.stop();
    return page;
  };
  ASSERT_FALSE(IsPanel(serve(kOpenDatabase, "open")));
  const tree_snapshot before = TakeSnapshot(root_);
  const std::vector<std::string> zones(names_.zones.begin(), names_.zones.end());
  struct run {
    const walk_item* item;
    const hostile_class* kind;
    const std::string* zone;
  };
  std::vector<run> runs;
  for (size_t i = 0; i < items_.size(); ++i) {
    runs.push_back({&items_[i], &classes_[i % classes_.size()], &zones[i % zones.size()]});
  }
  for (size_t z = 0; z < zones.size(); ++z) {
    for (size_t k = 0; k < classes_.size(); ++k) {
      runs.push_back({&items_[(z * 7 + k * 13) % items_.size()], &classes_[k], &zones[z]});
    }
  }
  size_t turn = 0;
  for (const auto& [item, kind, zone_name] : runs) {
    const std::string& zone = *zone_name;
    const std::string label = item->label + " [" + kind->name + "] ZONE=" + zone + " #" + std::to_string(turn);
    const std::string page = serve(Request(*item, *kind, zone, turn), label);
    Keep(page, label);
    if (IsPanel(page)) serve(kOpenDatabase, "open again");
    ++turn;
  }
  CheckAfterWalk(before);
}

}  // namespace
}  // namespace brz_walk
