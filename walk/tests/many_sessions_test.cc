// Many users at once: nginx and fcgiwrap (16 CGI processes at a time) on loopback serve the CGI
// front over a demonstration database, and wrk drives it at 200 connections for 60 s over 40
// sessions, every one with its database open (walk/tests/many_sessions.lua): the home page,
// searches, list pages, profiles, the user lists' guide and list saves, the requests of each
// session side by side on several connections, and a new visitor now and then. Every answer is
// the page its request asked for, of the session asked, and never the database panel; afterwards
// every session opens again with its database, no session or temporary user is left half made, no
// file half written, and the day log holds whole records. The second run does the same while
// CGI processes are killed at random moments: at most one answer of 502 or one broken connection for
// each process killed, and nothing else broken. The figures are printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/cgi_session.h"
#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"
#include "users/session_folders.h"
#include "walk/tests/load_run_tools.h"

namespace brz_test {
namespace {

constexpr int kSessions = 40;
constexpr int kCompanies = 40;

class ManySessionsTest : public CgiSessionTest {
 protected:
  // The server and the sessions, each with the demonstration database open; every fourth saves
  // user lists.
  void StartSessions() {
    web_.set_cgi_children(16);
    StartServer(kCompanies);
    tokens_ = OpenSessions(kSessions);
    ASSERT_FALSE(HasFailure());
    std::string sessions;
    for (int i = 0; i < kSessions; ++i) sessions += tokens_[i] + "\t" + (i % 4 == 0 ? "1" : "0") + "\n";
    WriteFile(folder_ / "sessions.tsv", sessions);
  }

  // The run of 60 s; with `kill`, every eighth CGI process is killed at a random moment.
  void Run(bool kill) {
    const int64_t records_before = DayLogRecords(program_);
    const size_t logged_before = Lines(web_.AccessLog()).size();
    CgiKiller killer(program_ + "/brz9_cgi", 8);
    if (kill) killer.Start();
    brz::SpawnRequest wrk;
    wrk.argv = {"wrk", "-t200", "-c200", "-d60s", "--timeout", "60s", "--latency",
                "-s", BRZ_SOURCE_ROOT "/walk/tests/many_sessions.lua", web_.Url(kCgiScript), "--",
                folder_ / "sessions.tsv", folder_ / "results.tsv", "1", "200"};
    wrk.output_file = folder_ / "wrk.out";
    wrk.error_file = folder_ / "wrk.err";
    int32_t code = -1;
    const ::testing::AssertionResult ran = RunProgram(wrk, 180000, &code);
    killer.Stop();
    ASSERT_TRUE(ran) << "wrk is needed (tools/install-deps)";
    ASSERT_EQ(code, 0) << ReadFile(wrk.error_file) << ReadFile(wrk.output_file);
    // Requests wrk gave up at its end may still be answered; what killed processes left must have
    // stood a few seconds before a request counts it as theirs.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    const int64_t logged = static_cast<int64_t>(Lines(web_.AccessLog()).size() - logged_before);
    const int64_t records_during = DayLogRecords(program_) - records_before;

    const WrkResults results = ReadWrkResults(folder_ / "results.tsv");
    ASSERT_FALSE(results.values.empty()) << ReadFile(wrk.output_file) << ReadFile(wrk.error_file);
    auto value = [&](const char* key) {
      const auto found = results.values.find(key);
      return found == results.values.end() ? -1 : std::stoll(found->second);
    };
    const int64_t requests = value("requests");
    std::printf("[many] %s: %lld requests in %.1f s over %d sessions and 200 connections; p50 %.1f ms, p99 %.1f ms; "
                "answers:", kill ? "with killed processes" : "no process killed", static_cast<long long>(requests),
                value("duration_us") / 1e6, kSessions, value("p50_us") / 1000.0, value("p99_us") / 1000.0);
    for (const auto& [status, count] : results.statuses) std::printf(" %d=%lld", status, static_cast<long long>(count));
    std::printf("; cut short %lld, connections broken %lld; CGI processes seen %d, killed %d; lists saved %zu\n",
                static_cast<long long>(value("not_page")), static_cast<long long>(value("errors")), killer.seen(),
                killer.killed(), results.saved.size());
    std::string examples;
    for (size_t i = 0; i < results.examples.size() && i < 12; ++i) examples += "\n  " + results.examples[i];
    EXPECT_EQ(value("wrong"), 0) << "answers that are not the page asked for:" << examples;
    EXPECT_EQ(value("empty"), 0);
    EXPECT_EQ(value("timeouts"), 0);
    EXPECT_FALSE(results.saved.empty());
    int64_t answered = 0;
    for (const auto& [status, count] : results.statuses) {
      if (status == 200) answered = count;
      else if (!kill || status != 502) ADD_FAILURE() << count << " answers of " << status;
    }
    if (kill) {
      EXPECT_GT(killer.killed(), 0);
      const auto bad = results.statuses.find(502);
      // A process killed while nginx passes its answer on leaves a connection that nginx closes
      // in the middle of the answer (a read error of wrk): the page's length tells that it is not
      // whole, so no page is ever taken cut short.
      EXPECT_LE((bad == results.statuses.end() ? 0 : bad->second) + value("errors"), killer.killed());
      EXPECT_EQ(value("not_page"), 0);
    } else {
      EXPECT_EQ(value("not_page"), 0);
      EXPECT_EQ(value("errors"), 0);
    }
    // A request nginx took has one record at the most (those wrk gave up at its end too).
    EXPECT_LE(records_during, logged);
    EXPECT_GE(records_during, answered);
    EXPECT_FALSE(EngineReported()) << web_.ErrorLog().substr(0, 4000);

    // Every session opens again with its database.
    std::vector<std::string> bodies;
    for (const std::string& token : tokens_) bodies.push_back("SSr=" + token + "&usr_data=HOME");
    const std::vector<HttpAnswer> again = web_.FetchAll(std::vector<std::string>(kSessions, kCgiScript), bodies, true);
    int reopened = 0;
    for (int i = 0; i < kSessions; ++i) {
      EXPECT_EQ(again[i].status, 200);
      EXPECT_EQ(SessionToken(again[i].body), tokens_[i]) << "session " << i << " did not open again";
      EXPECT_FALSE(IsPanelPage(again[i].body)) << "session " << i << " lost its database";
      reopened += again[i].status == 200 && SessionToken(again[i].body) == tokens_[i] && !IsPanelPage(again[i].body);
    }
    std::printf("[many] sessions checked afterwards %d, opened with their database %d; day-log records %lld\n",
                kSessions, reopened, static_cast<long long>(records_during));
    const std::vector<std::string> left = HalfMade();
    std::string shown;
    for (size_t i = 0; i < left.size() && i < 30; ++i) shown += "\n  " + left[i];
    EXPECT_TRUE(left.empty()) << left.size() << " half-made or half-written entries:" << shown;
  }

  // Below the session and temporary-user folders: files half written, claims and work files
  // (no request runs now), session folders without session.key or session.bin, temporary users
  // without user.ini or without their session.
  std::vector<std::string> HalfMade() const {
    std::vector<std::string> found;
    const std::string day_temp = program_ + "/day_temp";
    const std::string temp_users = program_ + "/users/temp";
    for (const std::string& root : {day_temp, temp_users}) {
      std::error_code error;
      for (stdfs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string rel = stdfs::relative(it->path(), root).string();
        const std::string name = it->path().filename().string();
        const stdfs::path parts(rel);
        const int depth = static_cast<int>(std::distance(parts.begin(), parts.end()));
        if (name.ends_with(".new") || name.ends_with(".lck") || name.ends_with(".$$$")) found.push_back(it->path());
        if (!it->is_directory()) continue;
        const std::string path = it->path().string();
        if (root == day_temp && depth == 5 &&
            !(stdfs::exists(path + "/" + kSessionKeyName) && stdfs::exists(path + "/" + kSessionBinName))) {
          found.push_back(path + " (half session)");
        }
        if (root == temp_users && depth == 4) {
          if (!stdfs::exists(path + "/user.ini")) found.push_back(path + " (no user.ini)");
          const std::string sessions = day_temp + "/" + rel;
          if (!stdfs::is_directory(sessions) || stdfs::is_empty(sessions)) found.push_back(path + " (no session)");
        }
      }
    }
    return found;
  }

  std::vector<std::string> tokens_;
};

TEST_F(ManySessionsTest, TwoHundredConnectionsOverFortySessionsAnswerEachItsOwnPage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the many-sessions load run is for the plain build (under the sanitizers a CGI process takes seconds)";
#endif
  StartSessions();
  if (HasFatalFailure()) return;
  Run(false);
}

TEST_F(ManySessionsTest, TwoHundredConnectionsWithKilledProcessesLoseNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the many-sessions load run is for the plain build (under the sanitizers a CGI process takes seconds)";
#endif
  StartSessions();
  if (HasFatalFailure()) return;
  Run(true);
}

}  // namespace
}  // namespace brz_test
