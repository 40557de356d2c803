// The hostile walk: the engine, started in this process on the demonstration database, answers
// every command, sub-command and routing field the dispatcher knows in every zone it knows, with
// every request field the engine reads set from each class of hostile values; on the desktop road
// every command with every class, on the server road (a start per request, as the CGI front does)
// every command once and every class many times. Each answer page is checked with html5lib (one
// process for all pages): no element, attribute or script that a value made. No file outside the
// working folders is made or changed, and nothing appears at a path a value named.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/process.h"
#include "site/tests/program_fixture.h"
#include "tools/tests/page_text.h"
#include "walk/tests/dispatcher_names.h"
#include "walk/tests/hostile_walk_fixture.h"

namespace brz_walk {
namespace {

// Arguments given to each command.
constexpr int kArguments = 6;
// Fields the walker sets itself, because their value chooses the road of the request (CMD and
// procX17 divert it before the dispatcher; a product-step number answers it at once); each is
// walked as an item of its own.
const std::set<std::string> kRoutingFields = {"usr_data", "ZONE", "CMD", "procX17", "fun_id", "SSr", "PrimSSr",
                                              "cF_new_prod_name"};

// One thing the walk posts: a command, a CMD sub-command or a routing field.
struct walk_item {
  std::string label;
  std::string command;  // usr_data command ("": none)
  std::string field;    // a routing field that carries the value ("": none)
};

class HostileWalkTest : public HostileWalkFixture {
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
    HostileWalkFixture::SetUp();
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

  // The checks that follow a walk, and its size.
  void CheckWalk(const tree_snapshot& before) {
    CheckAfterWalk(before);
    std::printf("[walk] %d requests, %zu items, %zu value classes, %zu zones, %zu fields\n", pages_, items_.size(),
                classes_.size(), names_.zones.size(), names_.fields.size());
  }

  dispatcher_names names_;
  std::vector<walk_item> items_;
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
  CheckWalk(before);
}

// The server road: every request starts the engine anew with the request as its start request, as
// the CGI front does, in one session. Every item once (its class taken in turn) and every class
// with every zone.
TEST_F(HostileWalkTest, EveryCommandOnceAndEveryClassInEveryZoneOnTheServerRoad) {
  const std::string token = StartSession();
  ASSERT_FALSE(token.empty());
  auto serve = [&](const std::string& request, const std::string& label) {
    return Serve("SSr=" + token + "&" + request, label);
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
  CheckWalk(before);
}

}  // namespace
}  // namespace brz_walk
