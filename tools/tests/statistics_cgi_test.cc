// End-to-end test of the day log on the CGI road: two streams of CGI requests at once, each
// answered by an engine process of its own, append whole records to the one day file, and the
// producer tools/brz_lg2_index indexes every one of them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

constexpr int kRequestsEach = 500;

class StatisticsCgiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramOptions options;
    options.cgi = true;
    ASSERT_TRUE(AssembleProgram(program_, options));
  }

  // kRequestsEach home requests, one engine process each, one after the other; the failures.
  int Stream(int stream) {
    int failed = 0;
    for (int i = 0; i < kRequestsEach; ++i) {
      brz::SpawnRequest cgi;
      cgi.argv = {program_ + "/brz9_cgi"};
      cgi.environment = {"REQUEST_METHOD=GET", "QUERY_STRING=usr_data=HOME", "REMOTE_ADDR=10.0.0." + std::to_string(stream)};
      const std::string stem = folder_ / ("cgi" + std::to_string(stream));
      cgi.output_file = stem + ".out";
      cgi.error_file = stem + ".err";
      int32_t code = -1;
      const int32_t pid = brz::SpawnProcess(cgi, nullptr);
      if (pid < 0 || !brz::WaitProcess(pid, 120000, &code) || code != 0 ||
          ReadFile(cgi.output_file).rfind("Content-type: text/html", 0) != 0) {
        ++failed;
      }
    }
    return failed;
  }

  TestFolder folder_{"statistics_cgi"};
  std::string program_ = folder_ / "program";
};

TEST_F(StatisticsCgiTest, TwoEngineStreamsWriteWholeRecordsThatTheProducerIndexesAll) {
  int failed[2] = {0, 0};
  std::thread first([&] { failed[0] = Stream(1); });
  std::thread second([&] { failed[1] = Stream(2); });
  first.join();
  second.join();
  ASSERT_EQ(failed[0] + failed[1], 0) << ReadFile(folder_ / "cgi1.err") << ReadFile(folder_ / "cgi2.err");

  // Every record whole: "$ON", its event lines, "$OFF", in the day files of the run.
  int on = 0;
  int off = 0;
  int broken = 0;
  std::vector<std::string> years;
  for (const auto& entry : stdfs::recursive_directory_iterator(program_ + "/day_log")) {
    if (entry.path().extension() != ".lg2") continue;
    years.push_back(entry.path().filename().string().substr(0, 4));
    bool open = false;
    for (const std::string& line : Lines(ReadFile(entry.path().string()))) {
      if (line.rfind("$ON ", 0) == 0) {
        broken += open ? 1 : 0;
        open = true;
        ++on;
      } else if (line.rfind("$OFF [", 0) == 0) {
        broken += open ? 0 : 1;
        open = false;
        ++off;
      } else {
        broken += open && line.rfind(" ev=", 0) == 0 ? 0 : 1;
      }
    }
    broken += open ? 1 : 0;
  }
  EXPECT_EQ(on, 2 * kRequestsEach);
  EXPECT_EQ(off, 2 * kRequestsEach);
  EXPECT_EQ(broken, 0);
  ASSERT_FALSE(years.empty());

  // The producer over the year: every record converted, one "U" record each in the index.
  brz::SpawnRequest producer;
  producer.argv = {BRZ_LG2_INDEX_PROGRAM, program_, years.front()};
  ProgramRun run = RunWith(folder_.path(), "lg2_index", producer);
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_TRUE(Holds(run.out, " records " + std::to_string(2 * kRequestsEach))) << run.out;
  const std::string index = ReadFile(program_ + "/day_log/" + years.front() + ".lgy");
  ASSERT_EQ(index.size() % 84, 0u);
  int users = 0;
  for (size_t at = 0; at < index.size(); at += 84) users += index[at] == 'U' ? 1 : 0;
  EXPECT_EQ(users, 2 * kRequestsEach);
}

}  // namespace
}  // namespace brz_test
