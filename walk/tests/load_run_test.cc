// The load run: nginx and fcgiwrap on loopback serve the CGI front over a demonstration database,
// and wrk drives it at 50 connections for 60 s with a mix of home pages, searches, list pages,
// profiles and guide pages in 200 sessions, half of them saving user lists (walk/tests/
// load_run.lua), while every tenth CGI process seen is killed at a random moment. Afterwards every
// answer is a whole page except those of killed processes, every session still opens, every user
// list is whole, the day log holds a whole record for every answered request, and the temporary
// folders hold nothing beyond the live sessions' folders and their files (load_run_leftovers.h).
// Throughput and latency are printed, with the build of the CGI front.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/cgi_session.h"
#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"
#include "walk/tests/load_run_leftovers.h"
#include "walk/tests/load_run_tools.h"

namespace brz_test {
namespace {

constexpr int kSessions = 200;
constexpr int kCompanies = 40;

class LoadRunTest : public CgiSessionTest {};

TEST_F(LoadRunTest, FiftyConnectionsForAMinuteWithKilledProcessesLoseNothing) {
#if defined(__SANITIZE_ADDRESS__)
  // Under the sanitizers a CGI process takes seconds: the run would measure the sanitizers and
  // time out behind fcgiwrap's eight children. The hostile walk is the sanitizer run.
  GTEST_SKIP() << "the load run is for the plain build";
#endif
  StartServer(kCompanies);
  // The sessions, each with the database open and a result list of all companies.
  const std::vector<std::string> tokens = OpenSessions(kSessions);
  ASSERT_FALSE(HasFailure());
  std::vector<std::string> bodies;
  for (const std::string& token : tokens) bodies.push_back("SSr=" + token + "&usr_data=ALL_Cmp");
  std::string sessions;
  const std::vector<HttpAnswer> lists = web_.FetchAll(std::vector<std::string>(kSessions, kCgiScript), bodies, true);
  for (int i = 0; i < kSessions; ++i) {
    const std::string list = HiddenField(lists[i].body, "CHFL");
    ASSERT_FALSE(list.empty()) << lists[i].body;
    sessions += tokens[i] + "\t" + list + "\t" + (i % 2 == 0 ? "1" : "0") + "\t" + std::to_string(kCompanies) + "\n";
  }
  WriteFile(folder_ / "sessions.tsv", sessions);
  const int64_t records_before = DayLogRecords(program_);
  ASSERT_GE(records_before, 3 * kSessions) << "the day log does not record the requests";
  const int64_t cancelled_before = AnswersWithStatus(web_.AccessLog(), 499);
  const int64_t served_before = AnswersWithStatus(web_.AccessLog(), 200);

  CgiKiller killer(program_ + "/brz9_cgi", 10);
  killer.Start();
  brz::SpawnRequest wrk;
  wrk.argv = {"wrk", "-t4", "-c50", "-d60s", "--timeout", "60s", "--latency",
              "-s", BRZ_SOURCE_ROOT "/walk/tests/load_run.lua", web_.Url(kCgiScript), "--",
              folder_ / "sessions.tsv", folder_ / "results.tsv"};
  wrk.output_file = folder_ / "wrk.out";
  wrk.error_file = folder_ / "wrk.err";
  int32_t code = -1;
  const ::testing::AssertionResult ran = RunProgram(wrk, 180000, &code);
  killer.Stop();
  ASSERT_TRUE(ran) << "wrk is needed (tools/install-deps)";
  ASSERT_EQ(code, 0) << ReadFile(wrk.error_file) << ReadFile(wrk.output_file);
  // The requests wrk gave up when its time was over (nginx logs them 499) may still be answered
  // by their CGI processes: they end within their timeout.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const int64_t cancelled = AnswersWithStatus(web_.AccessLog(), 499) - cancelled_before;
  // nginx also sends the answers that came after wrk had stopped counting.
  const int64_t served = AnswersWithStatus(web_.AccessLog(), 200) - served_before;
  const int64_t records_during = DayLogRecords(program_) - records_before;

  std::map<std::string, std::string> results;
  std::set<std::string> saved;
  std::map<int, int64_t> statuses;
  for (const std::string& line : Lines(ReadFile(folder_ / "results.tsv"))) {
    const std::vector<std::string> parts = [&] {
      std::vector<std::string> out;
      size_t at = 0;
      for (size_t tab = line.find('\t'); tab != std::string::npos; at = tab + 1, tab = line.find('\t', at)) {
        out.push_back(line.substr(at, tab - at));
      }
      out.push_back(line.substr(at));
      return out;
    }();
    if (parts[0] == "saved") saved.insert(parts[1]);
    else if (parts[0] == "status") statuses[std::stoi(parts[1])] = std::stoll(parts[2]);
    else if (parts.size() == 2) results[parts[0]] = parts[1];
  }
  ASSERT_FALSE(results.empty()) << ReadFile(wrk.output_file) << ReadFile(wrk.error_file);
  const int64_t requests = std::stoll(results["requests"]);
  const double seconds = std::stod(results["duration_us"]) / 1e6;
#if defined(NDEBUG)
  const char* const build = "optimised (NDEBUG)";
#else
  const char* const build = "debug";
#endif
  std::printf("[load] CGI front %s, %s build\n", BRZ_CGI_PROGRAM, build);
  std::printf("[load] %lld requests in %.1f s: %.1f requests/s; p50 %.1f ms, p99 %.1f ms; CGI processes seen %d, "
              "killed %d; statuses:",
              static_cast<long long>(requests), seconds, requests / seconds, std::stod(results["p50_us"]) / 1000,
              std::stod(results["p99_us"]) / 1000, killer.seen(), killer.killed());
  for (const auto& [status, count] : statuses) std::printf(" %d=%lld", status, static_cast<long long>(count));
  std::printf("; lists saved %zu\n", saved.size());

  // Every answer is a whole page, but for the processes killed: nginx answers their requests 502.
  EXPECT_GT(killer.killed(), 0);
  // A process lives a few milliseconds, about as long as a look through /proc takes: the killer
  // sees a share of them, which depends on the machine, but it sees new ones all through the run.
  const std::vector<int> tens = killer.seen_by_tens();
  EXPECT_GE(tens.size(), 6u) << "the killer stopped seeing the CGI processes";
  for (size_t ten = 0; ten < tens.size() && ten < 6; ++ten) {
    EXPECT_GT(tens[ten], 0) << "the killer saw no new CGI process in the seconds from " << ten * 10;
  }
  int64_t answered = 0;
  for (const auto& [status, count] : statuses) {
    if (status == 200) answered = count;
    else EXPECT_EQ(status, 502) << count << " answers of " << status;
  }
  // A process killed while its answer is on its way leaves a connection nginx closes before the
  // page's length (a read error of wrk): those count with the 502s against the processes killed.
  // No page is ever cut short or empty.
  EXPECT_LE(statuses[502] + std::stoll(results["errors"]), killer.killed());
  EXPECT_EQ(results["not_page"], "0");
  EXPECT_EQ(results["empty"], "0");
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog().substr(0, 4000);
  EXPECT_FALSE(saved.empty());

  // Every session still opens, with its database.
  bodies.clear();
  for (const std::string& token : tokens) bodies.push_back("SSr=" + token + "&usr_data=HOME");
  const std::vector<HttpAnswer> again = web_.FetchAll(std::vector<std::string>(kSessions, kCgiScript), bodies, true);
  for (int i = 0; i < kSessions; ++i) {
    EXPECT_EQ(again[i].status, 200);
    EXPECT_EQ(SessionToken(again[i].body), tokens[i]) << "session " << i << " did not open again";
    EXPECT_FALSE(IsPanelPage(again[i].body)) << "session " << i << " lost its database";
  }

  // Every user list of the saving sessions is whole: the catalogue lists every title that was
  // reported saved, and each list opens with every company. The catalogue is a guide of 24 lines
  // a page: it is read page by page through its navigator, as a user pages it. The sessions are
  // asked side by side, each session one request at a time.
  std::set<std::string> listed;
  std::vector<std::vector<std::string>> numbers(kSessions);
  size_t most = 0;
  std::vector<int> savers;
  for (int i = 0; i < kSessions; i += 2) savers.push_back(i);
  static const std::regex entry("get_itm\\(ulist,(\\d+)\\)");
  static const std::regex title("(t\\d+x\\d+)");
  static const std::regex hidden("<INPUT TYPE=\"HIDDEN\" NAME=\"(\\w+)\" VALUE=\"([^\"]*)\"");
  std::vector<int> paging = savers;
  bodies.clear();
  for (int i : paging) bodies.push_back("SSr=" + tokens[i] + "&usr_data=ULIST");
  for (int page = 0; !paging.empty() && page < 1000; ++page) {
    const std::vector<HttpAnswer> guides = web_.FetchAll(std::vector<std::string>(bodies.size(), kCgiScript), bodies, true);
    std::vector<int> more;
    bodies.clear();
    for (size_t s = 0; s < paging.size(); ++s) {
      const std::string& guide = guides[s].body;
      std::vector<std::string>& of_session = numbers[paging[s]];
      for (auto it = std::sregex_iterator(guide.begin(), guide.end(), entry); it != std::sregex_iterator(); ++it) {
        if (std::find(of_session.begin(), of_session.end(), (*it)[1].str()) == of_session.end()) {
          of_session.push_back((*it)[1].str());
        }
      }
      for (auto it = std::sregex_iterator(guide.begin(), guide.end(), title); it != std::sregex_iterator(); ++it) {
        listed.insert((*it)[1].str());
      }
      most = std::max(most, of_session.size());
      if (guide.find("IpLLNextPg") == std::string::npos) continue;
      std::string next = "SSr=" + tokens[paging[s]];
      for (auto it = std::sregex_iterator(guide.begin(), guide.end(), hidden); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].str();
        if (name != "usr_data" && name != "SSr") next += "&" + name + "=" + (*it)[2].str();
      }
      more.push_back(paging[s]);
      bodies.push_back(next + "&usr_data=IpLLNextPg");
    }
    paging = more;
  }
  EXPECT_TRUE(paging.empty()) << "the catalogue's pages did not end";
  const std::string whole = "из<SPAN class='tEx'>&nbsp;" + std::to_string(kCompanies) + "&nbsp;</SPAN>";
  size_t opened = 0;
  for (size_t round = 0; round < most; ++round) {
    std::vector<std::string> opens;
    std::vector<std::string> names;
    for (int i : savers) {
      if (round >= numbers[i].size()) continue;
      opens.push_back("SSr=" + tokens[i] + "&ZONE=ULIST&usr_data=get_itm(ulist," + numbers[i][round] + ")");
      names.push_back("session " + std::to_string(i) + " list " + numbers[i][round]);
    }
    const std::vector<HttpAnswer> shown = web_.FetchAll(std::vector<std::string>(opens.size(), kCgiScript), opens, true);
    for (size_t k = 0; k < shown.size(); ++k) {
      ++opened;
      EXPECT_TRUE(Holds(shown[k].body, whole)) << names[k] << " is not whole\n" << shown[k].body.substr(0, 3000);
    }
  }
  std::printf("[load] user lists opened afterwards: %zu\n", opened);
  for (const std::string& title : saved) EXPECT_EQ(listed.count(title), 1u) << "saved list " << title << " is gone";

  // The day log holds a whole record for each request answered; a killed process may have
  // written its record before it was killed, and a request wrk gave up may have been answered.
  EXPECT_GE(records_during, answered);
  EXPECT_GE(served, answered);
  EXPECT_LE(records_during, served + killer.killed() + cancelled);
  std::printf("[load] day-log records of the run %lld, answered %lld (served %lld), killed %d, given up by wrk %lld\n",
              static_cast<long long>(records_during), static_cast<long long>(answered),
              static_cast<long long>(served), killer.killed(), static_cast<long long>(cancelled));

  // Nothing is left in the temporary folders but the live sessions' folders and their files.
  std::vector<LiveSession> live;
  for (const std::string& token : tokens) live.push_back(LiveSessionOf(token));
  const std::vector<std::string> leftovers = TemporaryLeftovers(program_, live);
  std::string shown;
  for (size_t i = 0; i < leftovers.size() && i < 40; ++i) shown += "\n  " + leftovers[i];
  EXPECT_TRUE(leftovers.empty()) << leftovers.size() << " leftovers in the temporary folders:" << shown;
}

}  // namespace
}  // namespace brz_test
