// Tests of log_message: the line's form, its length limit and the two outputs.
#include "storage/log_message.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/tests/file_set_test_support.h"
#include "text/log_file.h"

namespace {

using fileset_test::FileSetTest;

class LogMessageTest : public FileSetTest {
 protected:
  void TearDown() override {
    // The log file is set through a free function, not through the log_message object, so a test's
    // setting would outlast the test. It is reset here, ahead of the base fixture's own teardown.
    Brz_SetLogFile(nullptr);
    FileSetTest::TearDown();
  }
};

TEST_F(LogMessageTest, LinesCarryTheNameTextsAndNumber) {
  log_message log;
  log.message("plain");
  // The name is set after the first message, so "plain" shows the form without a "[name] " prefix.
  log.set_name("map");
  log.message("one");
  log.message2("Err. create or open file: ", "a/b.c");
  log.message_num("Unexpected file no: ", 128);
  // Both numbers need 64 bits: -5000000000 does not fit in 32, and 18446744073709551615 is 2^64 -
  // 1, which would print as -1 if it were taken as signed.
  log.message_num("n=", -5000000000);
  log.sort_progress(4, 18446744073709551615u);
  EXPECT_EQ(recorder_.lines, (std::vector<std::string>{
                                 "plain", "[map] one", "[map] Err. create or open file: a/b.c",
                                 "[map] Unexpected file no: 128", "[map] n=-5000000000",
                                 "[map] sort: step = 4, max = 18446744073709551615"}));
}

TEST_F(LogMessageTest, LongNamesAndLinesAreCut) {
  log_message log;
  log.set_name(std::string(100, 'n').c_str());
  EXPECT_EQ(std::string(log.name()), std::string(63, 'n'));
  log.message2(std::string(600, 'a').c_str(), std::string(600, 'b').c_str());
  ASSERT_EQ(recorder_.lines.size(), 1u);
  // The prefix takes 1 + 63 + 2 = 66 characters and the first text 600, so 1023 - 66 - 600 = 357
  // characters of the second text remain.
  const std::string expected = "[" + std::string(63, 'n') + "] " + std::string(600, 'a') +
                               std::string(1023 - 66 - 600, 'b');
  EXPECT_EQ(recorder_.lines[0], expected);
}

TEST_F(LogMessageTest, OutputsFollowTheFlags) {
  const std::string log_path = Path("run.log");
  Brz_SetLogFile(log_path.c_str());
  Brz_SetLogFileON(1);
  log_message log;
  log.set_name("set");
  log.set_outputs(0, 0);
  log.message("silent");
  log.set_outputs(0, 1);
  log.message("to the log");
  log.set_outputs(1, 1);
  log.message("to both");
  // The first flag of set_outputs governs the recorded lines and the second the log file, so only
  // the (1, 1) message arrives here.
  EXPECT_EQ(recorder_.lines, std::vector<std::string>{"[set] to both"});
  std::ifstream in(log_path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("silent"), std::string::npos);
  EXPECT_NE(text.str().find("[set] to the log\r\n"), std::string::npos);
  EXPECT_NE(text.str().find("[set] to both\r\n"), std::string::npos);
}

}  // namespace
