// Tests of the producer: two processes appending to one day file at once leave whole records
// that the statistics count in full, and its files are replaced whole, also at every write point of
// a run that is killed or fails there.
#include "users/lg2_producer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "platform/process.h"
#include "platform/program_path.h"
#include "platform/tests/crash_points.h"
#include "users/brz9_statistics2.h"
#include "users/lg2_day_file.h"
#include "users/lg2_process.h"
#include "users/tests/stat_fixture.h"

namespace {

using users_test::CompanyEvent;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::SearchEvent;
using users_test::StatDayLog;
using users_test::StatRecordWriter;
using users_test::TreeOf;

constexpr int kRecordsEach = 500;
constexpr char kChildRoot[] = "BRZ_STAT_CHILD_ROOT";
constexpr char kChildUser[] = "BRZ_STAT_CHILD_USER";

// Run by the test below in two processes at once: 500 records of one user, each a page event
// with a long value and a company event, written on the real clock.
TEST(DayLogWriterChild, AppendsRecords) {
  const char* root = std::getenv(kChildRoot);
  const char* user = std::getenv(kChildUser);
  if (root == nullptr || user == nullptr) GTEST_SKIP() << "run by ConcurrentAppendsStayWhole";
  brz9_Events names;
  const std::string zone(2000, 'z');
  for (int i = 0; i < kRecordsEach; ++i) {
    StatRecordWriter writer;
    writer.open_session_log(user, &names);
    writer.put_event(kEvPg);
    writer.put_value(kLgKeyType, "LIST");
    writer.put_value(kLgKeyZone, zone.c_str());
    writer.put_event(kEvVCo);
    writer.put_value(kLgKeySrcBase, "AB");
    writer.put_long(kLgKeyId, 5);
    writer.close_session_log(root);
  }
}

TEST(DayLogProducerTest, ConcurrentAppendsStayWhole) {
  Sandbox box;
  StatDayLog log(box);
  char program[4096];
  ASSERT_GT(GetProgramPath(program, sizeof program), 0u);
  std::vector<int32_t> children;
  for (const char* user : {"alice", "bob"}) {
    brz::SpawnRequest request;
    request.argv = {program, "--gtest_filter=DayLogWriterChild.AppendsRecords"};
    request.environment = {std::string(kChildRoot) + "=" + log.module.day_log_,
                           std::string(kChildUser) + "=" + user};
    request.output_file = box.path(std::string(user) + ".out");
    std::string error;
    const int32_t pid = brz::SpawnProcess(request, &error);
    ASSERT_GT(pid, 0) << error;
    children.push_back(pid);
  }
  for (int32_t pid : children) {
    int32_t code = -1;
    ASSERT_TRUE(brz::WaitProcess(pid, 120000, &code));
    EXPECT_EQ(code, 0);
  }
  // Today's file (a run across midnight would split the records over two days).
  std::string text;
  for (const std::string& entry : TreeOf(log.module.day_log_ + "/day_log")) {
    if (entry.size() > 4 && entry.substr(entry.size() - 4) == ".lg2")
      text += ReadFile(log.module.day_log_ + "/day_log/" + entry);
  }
  const std::regex record(
      "\\$ON \\d{4}-\\d\\d-\\d\\d\\[\\d\\d:\\d\\d:\\d\\d\\] \\? (alice|bob)\r\n"
      " ev=Pg;type=LIST;_Zone=z{2000};\r\n ev=VCo;SrcBase=AB;id=5;\r\n\\$OFF "
      "\\[\\d\\d:\\d\\d:\\d\\d\\]\r\n");
  size_t whole = 0;
  size_t covered = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), record);
       it != std::sregex_iterator(); ++it) {
    ++whole;
    covered += static_cast<size_t>(it->length());
  }
  EXPECT_EQ(whole, 2u * kRecordsEach);
  EXPECT_EQ(covered, text.size());  // nothing between or inside the records

  SystemTime now{};
  GetSystemTime(&now);
  ASSERT_TRUE(log.Produce(now.year));
  brz9_statistics2 stats(&log.module, nullptr, "AB", 5, 0, -1);
  int32_t total = 0;
  for (int32_t month = 1; month <= 12; ++month) {
    if (stats.load(true, now.year, month)) total += stats.count_events(kEvVCo);
  }
  EXPECT_EQ(total, 2 * kRecordsEach);
  lg2_info info(&log.module);
  ASSERT_TRUE(info.open_year(now.year));
  for (const char* user : {"alice", "bob"}) {
    int64_t first = -1;
    int64_t last = -1;
    ASSERT_TRUE(info.find_range(&first, &last, 1, -1, 12, 255, kLgyUser, user, -1));
    EXPECT_EQ(last - first + 1, kRecordsEach) << user;
  }
}

TEST(DayLogProducerTest, DayFilesConvertAndRerunsReplaceWhole) {
  Sandbox box;
  StatDayLog log(box);
  log.Record(2007, 3, 5, 9, 41, "ivan petrov",
             {SearchEvent("pipes"), CompanyEvent(kEvCoInList, "AB", 5)});
  log.Record(2007, 3, 5, 9, 42, "ivan petrov", {});
  ASSERT_TRUE(log.Produce(2007));
  const std::string lgx = log.DayLogFile("2007-03-05/2007-03-05.lgx");
  lg2_day_file day;
  ASSERT_TRUE(day.open(lgx.c_str()));
  brz9_Events names;
  lg2_process reader(&names);
  reader.attach(day.records(), day.texts());
  ASSERT_TRUE(reader.read_record(0));
  EXPECT_STREQ(reader.user(), "ivan petrov");
  EXPECT_STREQ(reader.address(), "?");
  ASSERT_EQ(reader.last_event_index(), 1);
  EXPECT_EQ(reader.event_code(0), kEvTblKWSearch);
  char key[kLg2KeyNameSize] = {};
  EXPECT_STREQ(reader.first_pair(0, key), "PS");
  EXPECT_STREQ(key, "type");
  ASSERT_TRUE(reader.read_record(1));
  EXPECT_EQ(reader.last_event_index(), -1);
  EXPECT_FALSE(reader.read_record(2));
  day.close();

  // A second run gives the same bytes and leaves no work or temporary files behind.
  const std::string before = ReadFile(log.DayLogFile("2007.lgy"));
  const auto tree = TreeOf(box.path());
  ASSERT_TRUE(log.Produce(2007));
  EXPECT_EQ(ReadFile(log.DayLogFile("2007.lgy")), before);
  EXPECT_EQ(TreeOf(box.path()), tree);
  EXPECT_FALSE(log.Produce(0));
  lg2_producer off("#off", 2007, &log.pool);
  EXPECT_FALSE(off.run());
}

// The bytes of every file below the folder, by relative path.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : TreeOf(folder)) {
    if (name.back() != '/') files[name] = ReadFile(folder + "/" + name);
  }
  return files;
}

// A rerun over a day with one more record, looked at at every write point: each file the run
// rewrites holds its old bytes or its new ones (or is missing where a run made it anew), and a
// run failing at a point with a full disc or an I/O error says so and leaves the old files.
TEST(DayLogProducerTest, RerunsKilledOrFailingAtAnyPointLeaveWholeFiles) {
  Sandbox box;
  StatDayLog log(box);
  log.Record(2007, 3, 5, 9, 41, "ivan petrov", {SearchEvent("pipes"), CompanyEvent(kEvCoInList, "AB", 5)});
  ASSERT_TRUE(log.Produce(2007));
  const std::string root = log.DayLogFile("");
  const auto old_files = FilesOf(root);
  log.Record(2007, 3, 5, 9, 42, "anna", {SearchEvent("valves")});
  const auto added = FilesOf(root);
  ASSERT_TRUE(log.Produce(2007));
  const auto new_files = FilesOf(root);
  // The state before the rerun: the old statistics and the added record.
  auto restore = [&] {
    for (const auto& [name, bytes] : new_files) {
      if (added.count(name) == 0) std::filesystem::remove(root + "/" + name);
    }
    for (const auto& [name, bytes] : added) users_test::WriteFile(root + "/" + name, bytes);
  };
  auto whole = [&](int64_t n) {
    bool ok = true;
    for (const auto& [name, bytes] : new_files) {
      if (added.count(name) != 0 && added.at(name) == bytes) continue;
      const std::string path = root + "/" + name;
      const bool there = std::filesystem::exists(path);
      const std::string now = there ? ReadFile(path) : "";
      const bool fine = now == bytes || (there ? added.count(name) != 0 && now == added.at(name) : added.count(name) == 0);
      EXPECT_TRUE(fine) << "point " << n << ": " << name << " holds " << now.size() << " bytes";
      ok = ok && fine;
    }
    return ok;
  };
  restore();
  const int64_t points = crash_points::ObserveEachPoint([&] { return log.Produce(2007); }, whole);
  EXPECT_GT(points, 0);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      restore();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, [&] { return log.Produce(2007); });
      EXPECT_TRUE(run.reached);
      EXPECT_TRUE(whole(n));
      if (run.result) {
        EXPECT_EQ(FilesOf(root), new_files) << "point " << n;
      }
      // Nor does a failing run leave a temporary file behind.
      for (const auto& [name, bytes] : FilesOf(root)) {
        EXPECT_TRUE(new_files.count(name) != 0 || added.count(name) != 0) << "point " << n << ": " << name << " is left";
      }
    }
  }
}

}  // namespace
