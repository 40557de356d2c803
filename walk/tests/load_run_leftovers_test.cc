// Tests of the load run's check of the temporary folders: a tree holding only the live sessions'
// folders and the files a session keeps passes, and each kind of leftover is found on its own.
#include "walk/tests/load_run_leftovers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

constexpr char kLive[] = "2026-12-19/23/34/__02ccbc9e";
constexpr char kSession[] = "day_temp/2026-12-19/23/34/__02ccbc9e/02ccbce2";
constexpr char kUser[] = "users/temp/2026-12-19/23/34/__02ccbc9e";

class LoadRunLeftoversTest : public ::testing::Test {
 protected:
  // The program folder with one live session: its session state, a result list with its order
  // file, a guide's long list, and a user list.
  void SetUp() override {
    for (const std::string folder : {"temp", kSession, kUser}) stdfs::create_directories(folder_ / folder);
    for (const std::string file : {"session.bin", "session.key", "02cd83a7._ux", "02cdf2f7.L$$"}) {
      WriteFile(folder_ / (std::string(kSession) + "/" + file), "x");
    }
    for (const std::string file : {"user.ini", "user.ini$-bak", "_ulist.all", "02cd83a7.ord", "02ce57bc._ux",
                                   "02ce57bc.ord"}) {
      WriteFile(folder_ / (std::string(kUser) + "/" + file), "x");
    }
  }
  std::vector<std::string> Leftovers() const { return TemporaryLeftovers(folder_.path(), {{kLive, "02ccbce2"}}); }

  TestFolder folder_{"load_run_leftovers"};
};

TEST_F(LoadRunLeftoversTest, TheLiveSessionsFilesAreNoLeftovers) {
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(LoadRunLeftoversTest, EveryOtherEntryIsFoundOnItsOwn) {
  const std::string session = kSession;
  const std::string user = kUser;
  for (const std::string& stray : {std::string("temp/rq-123-0000abcd/"), std::string("temp/notes.txt"),
                                  session + "/bx0000.$$$", session + "/bx00_.lck", session + "/session.bin.123-0.new",
                                  session + "/older/", std::string("day_temp/2026-12-19/23/34/__02cc0000/"),
                                  std::string("day_temp/2026-12-19/23/34/__02ccbc9e/02cc0001/"),
                                  std::string("users/temp/2026-12-19/23/35/"), user + "/02cd0000.ord",
                                  user + "/user.ini.7-1.new", user + "/02CD83A7._ux", session + "/uni_guide.$hp",
                                  session + "/bx.wrk/"}) {
    const std::string path = folder_ / stray;
    if (stray.ends_with("/")) {
      stdfs::create_directories(path);
      WriteFile(path + "/inside", "x");
    } else {
      WriteFile(path, "x");
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{stray}) << stray;
    stdfs::remove_all(path);
  }
}

}  // namespace
}  // namespace brz_test
