// Kill tests of the demonstration builder: a build killed at any write or rename call leaves no
// database or a whole one that the database context opens, and the next build gets through with
// the same bytes; a full disc or an I/O error at any call is reported and leaves no database; the
// temporary folder of a killed build is removed by the next one, that of a live build is kept.
#include "model/demo_edition_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/editions.h"
#include "model/atom_environment.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/tests/company_test_support.h"
#include "model/tests/demo_small_sources.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/tests/crash_points.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"

namespace {

namespace fs = std::filesystem;

using company_test::FolderTree;

// Five companies: the four source companies and the first one again, in one container.
constexpr int64_t kCompanies = 5;

// The points a build is killed or failed at. A build of five companies makes some 2,400 write
// calls, most of them small writes into the link tables and their work blocks, and each build
// takes a tenth of a second, so not every write is taken: every rename, link and unlink (where files
// take their names or go) and the first and the last call on every file the build writes (where it
// appears, or is emptied, and where it is finished). Every file of the database and every work file
// is so cut while it is written and killed once it is whole.
std::vector<int64_t> ChosenPoints(const std::vector<crash_points::PointCall>& calls) {
  std::set<int64_t> chosen;
  std::map<std::string, std::pair<int64_t, int64_t>> files;  // file -> its first and last call
  for (int64_t n = 0; n < static_cast<int64_t>(calls.size()); ++n) {
    const crash_points::CallKind kind = calls[n].kind;
    if (kind != crash_points::CallKind::kWrite && kind != crash_points::CallKind::kTruncate) {
      chosen.insert(n);
      continue;
    }
    auto [range, fresh] = files.try_emplace(calls[n].path, n, n);
    range->second.second = n;
  }
  for (const auto& [file, range] : files) chosen.insert({range.first, range.second});
  return std::vector<int64_t>(chosen.begin(), chosen.end());
}

// Kills between two builds that check what the killed ones left.
constexpr size_t kKillsPerBuild = 8;

class DemoBuildKillTest : public company_test::FolderTest {
 protected:
  // The hundreds of builds run in a memory file system where there is one (on a loaded disc they
  // take several times as long); the kills and failures come through the file table either way.
  void SetUp() override {
    FolderTest::SetUp();
    if (fs::is_directory("/dev/shm")) {
      const std::string folder = "/dev/shm/" + fs::path(dir_).filename().string();
      fs::remove_all(dir_);
      dir_ = folder;
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      Brz_SetLogFile(Path("run.log").c_str());
    }
    sources_ = Path("src");
    company_test::WriteSmallDemoSources(sources_);
  }

  // A build with the log off, so that the write points are the builder's alone. A kill loses
  // nothing the kernel holds, so the flushes to disc are left out here (they only cost time).
  bool Build(const std::string& name) {
    Brz_SetLogFileON(0);
    brz::fs::Calls().sync = [](int) { return 0; };
    demo_edition_options options;
    options.sources = sources_;
    options.database = Path(name);
    options.companies = kCompanies;
    demo_edition_summary summary;
    error_.clear();
    const bool built = build_demo_edition(options, &summary, &error_);
    brz::fs::Calls().sync = brz::fs::RealCalls().sync;
    Brz_SetLogFileON(1);
    return built;
  }
  // The calls of a whole build of "db" (removed again).
  std::vector<crash_points::PointCall> Calls() {
    bool built = false;
    const std::vector<crash_points::PointCall> calls = crash_points::ListPoints([&] { return Build("db"); }, &built);
    EXPECT_TRUE(built) << error_;
    fs::remove_all(Path("db"));
    return calls;
  }
  // The entries of the test folder but the log, the sources and the setup file, sorted.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name != "run.log" && name != "src" && name != "db.ini") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // "" when the database folder opens as a database context at the edition its editions file
  // names, every part of the edition opens and every company loads under its number; else what
  // failed.
  std::string Opens(const std::string& name) {
    Write(Path("db.ini"), "[DB]\nfolder=" + Path(name) + "\n");
    fa_PrivIniFile setup;
    if (setup.Load(Path("db.ini").c_str()) != 1) return "the setup file";
    ExDBSet pool(dir_.c_str());
    const int nulls = LogCount("= NULL");
    zeq_database db(nullptr, &pool, &setup, 18, "DB");
    brz_editions_mgr* editions = db.get_editions();
    const std::string current = editions->cur_edition_short();
    if (current != kDemoEditionFolder) return "efolders.ini names \"" + current + "\"";
    editions->set_current_folder(current.c_str(), nullptr);
    if (!db.open_info(nullptr, editions->cur_edition_folder())) return "brz9.bin";
    const std::vector<const void*> parts = {
        db.get_registrator(), db.get_container(), db.get_map(),       db.get_pe(),
        db.get_main_link(),   db.get_kwd1_link(), db.get_kwd2_link(), db.get_rlv_link(),
        db.get_cptl(),        db.get_turn(),      db.get_geo(),       db.get_products()};
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i] == nullptr) return "part " + std::to_string(i);
    if (LogCount("= NULL") != nulls) return "a part logged as missing";
    if (db.get_map()->fsa_LastIndex() != kCompanies - 1) return "the map's size";
    zeq_company record(db.atoms());
    for (int64_t n = 0; n < kCompanies; ++n) {
      if (!read_company_at(&record, db.get_container(), db.get_map(), n) || record.Sign->ID != n + 1)
        return "company " + std::to_string(n + 1);
    }
    return "";
  }
  static std::string Where(const std::vector<crash_points::PointCall>& calls, int64_t n) {
    return "point " + std::to_string(n) + " of " + std::to_string(calls.size()) + " (" +
           (n < static_cast<int64_t>(calls.size()) ? calls[n].path : "none") + ")";
  }

  std::string sources_;
  std::string error_;
};

// Killed at the chosen points (a write cut in the middle) and once it is through: "db" is not there
// or is the whole database. After every few kills the next build removes what the killed ones left
// and makes the same bytes, and the database context opens the database and reads every company.
// (Until then what a killed build left is kept aside, so that each build makes the same calls.)
TEST_F(DemoBuildKillTest, AKilledBuildLeavesNoDatabaseOrAWholeOneAndTheNextBuildTheSame) {
  const std::vector<crash_points::PointCall> calls = Calls();
  ASSERT_TRUE(Build("whole")) << error_;
  const auto whole = FolderTree(Path("whole"));
  ASSERT_EQ(Opens("whole"), "");
  const std::string aside = Path("aside");
  fs::create_directories(aside);
  auto check = [&](const std::string& where) {
    for (const auto& e : fs::directory_iterator(aside)) fs::rename(e.path(), Path(e.path().filename().string()));
    if (!fs::exists(Path("db"))) {
      EXPECT_GT(Beside().size(), 1u) << where << ": the killed builds left nothing";
      ASSERT_TRUE(Build("db")) << where << ": the next build: " << error_;
    }
    ASSERT_EQ(FolderTree(Path("db")), whole) << where;
    ASSERT_EQ(Beside(), (std::vector<std::string>{"aside", "db", "whole"})) << where;
    ASSERT_EQ(Opens("db"), "") << where;
    fs::remove_all(Path("db"));
  };
  const std::vector<int64_t> points = ChosenPoints(calls);
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string where = Where(calls, points[i]);
    const crash_points::Outcome outcome = crash_points::KilledAtPoint(points[i], [&] { return Build("db"); });
    ASSERT_EQ(outcome, crash_points::Outcome::kKilled) << where;
    // The database is moved into place by the last call.
    ASSERT_FALSE(fs::exists(Path("db"))) << where;
    for (const std::string& name : Beside())
      if (name.rfind("db.", 0) == 0) fs::rename(Path(name), aside + "/" + name);
    if ((i + 1) % kKillsPerBuild == 0 || i + 1 == points.size()) check(where);
  }
  const int64_t total = static_cast<int64_t>(calls.size());
  ASSERT_EQ(crash_points::KilledAtPoint(total, [&] { return Build("db"); }), crash_points::Outcome::kCompleted);
  check(Where(calls, total));
  std::printf("[ points   ] killed at %zu of %lld write calls\n", points.size(), static_cast<long long>(total));
}

// A full disc or an I/O error at the chosen points: the build says so and leaves nothing.
TEST_F(DemoBuildKillTest, AFullDiscOrAnIOErrorIsReportedAndLeavesNothing) {
  const std::vector<crash_points::PointCall> calls = Calls();
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n : ChosenPoints(calls)) {
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, [&] { return Build("db"); });
      const std::string where = Where(calls, n) + " error " + std::to_string(error);
      EXPECT_TRUE(run.reached) << where;
      EXPECT_FALSE(run.result) << where << ": reported as built";
      EXPECT_EQ(Beside(), std::vector<std::string>()) << where;
      fs::remove_all(Path("db"));
    }
  }
}

// The temporary folder of a build whose process is gone is removed by the next build of the same
// database; that of a running process, or of another database, is kept.
TEST_F(DemoBuildKillTest, OnlyAKilledBuildersFolderIsRemoved) {
  const int32_t gone = brz::ForkChild([] { return 0; });
  ASSERT_GT(gone, 0);
  int32_t code = -1;
  ASSERT_TRUE(brz::WaitProcess(gone, 10000, &code));
  const int32_t running = brz::ForkChild([] {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  });
  ASSERT_GT(running, 0);
  auto folder = [&](const std::string& database, int32_t pid) {
    const std::string name = database + "." + std::to_string(pid) + "-0.new";
    fs::create_directories(Path(name + "/e00000001/pe"));
    Write(Path(name + "/e00000001/pe/logo1.gif"), "GIF89a");
    return name;
  };
  const std::string dead = folder("db", gone);
  const std::string live = folder("db", running);
  const std::string other = folder("other", gone);
  const bool built = Build("db");
  EXPECT_TRUE(brz::StopProcess(running, 100));
  ASSERT_TRUE(built) << error_;
  std::vector<std::string> expected = {"db", live, other};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Beside(), expected);
  EXPECT_FALSE(fs::exists(Path(dead)));
}

}  // namespace
