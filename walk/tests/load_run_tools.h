// Tools of the load runs through nginx and fcgiwrap: a killer of CGI processes, the day log's
// whole records, the access log's answers by status, a page's hidden fields, wrk's results file.
#ifndef BRZ_WALK_TESTS_LOAD_RUN_TOOLS_H_
#define BRZ_WALK_TESTS_LOAD_RUN_TOOLS_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"

namespace brz_test {

// Kills every n-th process of the program it sees, after a random delay of up to 30 ms; counts
// the processes seen (in all and in each ten seconds since its start) and killed. One thread looks for the processes, another kills them when
// their delay is over, so that the look goes on while a kill waits.
class CgiKiller {
 public:
  CgiKiller(std::string program, int every) : program_(std::move(program)), every_(every) {}
  ~CgiKiller() { Stop(); }

  void Start() {
    started_ = std::chrono::steady_clock::now();
    looking_ = std::thread([this] { Look(); });
    killing_ = std::thread([this] { Kill(); });
  }
  void Stop() {
    stop_ = true;
    if (looking_.joinable()) looking_.join();
    if (killing_.joinable()) killing_.join();
  }
  int seen() const { return seen_; }
  int killed() const { return killed_; }
  // The processes first seen in each ten seconds since the start, the last ten seconds the last.
  std::vector<int> seen_by_tens() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return by_tens_;
  }

 private:
  using Due = std::pair<std::chrono::steady_clock::time_point, std::pair<int32_t, int64_t>>;

  void Look() {
    std::mt19937 random(12345);
    // A process is its pid with its start time: the pids come round again in a long run.
    std::set<std::pair<int32_t, int64_t>> known;
    while (!stop_) {
      std::error_code error;
      for (const auto& entry : stdfs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int32_t pid = std::stoi(name);
        const int64_t started = StartTime(pid);
        if (started < 0 || known.count({pid, started}) != 0) continue;
        std::error_code ignored;
        if (stdfs::read_symlink(entry.path() / "exe", ignored).string() != program_) continue;
        known.insert({pid, started});
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t ten = static_cast<size_t>((now - started_) / std::chrono::seconds(10));
        if (by_tens_.size() <= ten) by_tens_.resize(ten + 1);
        ++by_tens_[ten];
        if (++seen_ % every_ != 0) continue;
        pending_.push(Due{now + std::chrono::microseconds(random() % 30000), {pid, started}});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // The start time of the process (in clock ticks since boot), or -1 when there is none.
  static int64_t StartTime(int32_t pid) {
    // Read with plain calls: a process that ends meanwhile makes the read fail, not throw.
    char bytes[1024];
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    if (got <= 0) return -1;
    const std::string stat(bytes, static_cast<size_t>(got));
    // The name in parentheses may hold blanks; the fields after it are plain.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
      if (n == 22) return std::stoll(field);
    }
    return -1;
  }

  void Kill() {
    while (!stop_) {
      std::pair<int32_t, int64_t> process{0, 0};
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pending_.empty() && pending_.top().first <= std::chrono::steady_clock::now()) {
          process = pending_.top().second;
          pending_.pop();
        }
      }
      if (process.first == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        continue;
      }
      // A process that ended in the meantime is not killed: its pid may be another's by now.
      const int32_t pid = process.first;
      if (StartTime(pid) != process.second) continue;
      brz::SpawnRequest kill;
      kill.argv = {"kill", "-KILL", std::to_string(pid)};
      kill.error_file = "/dev/null";
      int32_t code = -1;
      if (RunProgram(kill, 10000, &code) && code == 0) ++killed_;
    }
  }

  std::string program_;
  int every_;
  std::thread looking_;
  std::thread killing_;
  std::chrono::steady_clock::time_point started_;
  mutable std::mutex mutex_;
  std::vector<int> by_tens_;
  std::priority_queue<Due, std::vector<Due>, std::greater<Due>> pending_;
  std::atomic<bool> stop_{false};
  std::atomic<int> seen_{0};
  std::atomic<int> killed_{0};
};

// The value of a hidden field of a page ("" when none).
inline std::string HiddenField(const std::string& page, const std::string& name) {
  std::smatch match;
  const std::regex field("name=\"" + name + "\"[^>]*value=\"([^\"]*)\"", std::regex::icase);
  return std::regex_search(page, match, field) ? match[1].str() : std::string();
}

// The files below a folder whose names end with the suffix.
inline std::vector<std::string> FilesEndingWith(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> out;
  std::error_code error;
  for (const auto& entry : stdfs::recursive_directory_iterator(folder, error)) {
    const std::string path = entry.path().string();
    if (entry.is_regular_file() && path.size() >= suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(path);
    }
  }
  return out;
}

// The whole records of the day log below the program folder ("$ON" ... "$OFF"); a record cut
// short is a test failure.
inline int64_t DayLogRecords(const std::string& program) {
  int64_t records = 0;
  for (const std::string& file : FilesEndingWith(program, ".lg2")) {
    int open = 0;
    for (const std::string& line : Lines(ReadFile(file))) {
      if (line.rfind("$ON ", 0) == 0) {
        EXPECT_EQ(open, 0) << file << ": a record without its end";
        open = 1;
      } else if (line.rfind("$OFF", 0) == 0) {
        EXPECT_EQ(open, 1) << file << ": an end without its record";
        open = 0;
        ++records;
      }
    }
    EXPECT_EQ(open, 0) << file << ": the last record has no end";
  }
  return records;
}

// The lines of an access log with the status.
inline int64_t AnswersWithStatus(const std::string& log, int status) {
  int64_t count = 0;
  for (const std::string& line : Lines(log)) count += Holds(line, "\" " + std::to_string(status) + " ") ? 1 : 0;
  return count;
}

// The results file of a wrk script: "status\t<code>\t<count>" lines into statuses, "saved\t<t>"
// into saved, "example\t<text>" into examples, other "<key>\t<value>" lines into values.
struct WrkResults {
  std::map<std::string, std::string> values;
  std::map<int, int64_t> statuses;
  std::set<std::string> saved;
  std::vector<std::string> examples;
};
inline WrkResults ReadWrkResults(const std::string& path) {
  WrkResults out;
  for (const std::string& line : Lines(ReadFile(path))) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; at = tab + 1, tab = line.find('\t', at)) {
      parts.push_back(line.substr(at, tab - at));
    }
    parts.push_back(line.substr(at));
    if (parts[0] == "saved" && parts.size() == 2) out.saved.insert(parts[1]);
    else if (parts[0] == "example" && parts.size() >= 2) out.examples.push_back(line.substr(8));
    else if (parts[0] == "status" && parts.size() == 3) out.statuses[std::stoi(parts[1])] = std::stoll(parts[2]);
    else if (parts.size() == 2) out.values[parts[0]] = parts[1];
  }
  return out;
}

}  // namespace brz_test

#endif  // BRZ_WALK_TESTS_LOAD_RUN_TOOLS_H_
