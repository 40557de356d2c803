// Tests of the work-file claims of a session: requests killed while their work files exist leave
// nothing behind once a later request of the session has run, a live request's files are never
// taken, and a session outlives any number of killed requests.
#include "users/usr_base_work_claims.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/process.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "users/brz9_2007_user.h"
#include "users/tests/fake_users_module.h"
#include "users/usr_http.h"

namespace {

using users_test::FakeUsersModule;
using users_test::Sandbox;

namespace stdfs = std::filesystem;

class WorkClaimsTest : public ::testing::Test {
 protected:
  WorkClaimsTest() : module_(box_) {
    Prim_User user(&module_);
    int32_t code = -1;
    EXPECT_TRUE(user.new_temp_user(&code)) << code;
    token_ = user.session_code();
    folder_ = user.tmp_folder();
  }

  // Fills a block past its first page, so that it has its work file.
  static bool Spill(ExDataBlock* block) {
    if (block == nullptr || block->Reset(1) != 0) return false;
    for (int i = 0; i <= ExDBSet::kPageSize; ++i) {
      if (block->FixGetMem() == nullptr) return false;
    }
    return true;
  }
  // A request of the session that takes two blocks besides its settings block and fills them past
  // their first page, so that their work files exist; with signal files it says it is ready and
  // waits for "go". Then it dies as a killed process does.
  int32_t StartRequest(const std::string& ready, const std::string& go) {
    return brz::ForkChild([&] {
      Prim_User user(&module_);
      int32_t code = -1;
      if (!user.resume_session(token_.c_str(), &code)) return 1;
      const int a = user.OcupateBlock();
      const int b = user.OcupateBlock();
      if (a < 0 || b < 0 || !Spill(user.Block(a)) || !Spill(user.Block(b))) return 2;
      if (go.empty()) brz::KillSelf();
      std::ofstream(ready) << user.tmp_folder();
      while (!stdfs::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      brz::KillSelf();
    });
  }
  static void AwaitFile(const std::string& path) {
    for (int i = 0; i < 5000 && !stdfs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(stdfs::exists(path)) << path;
  }
  static void AwaitKilled(int32_t pid) {
    int32_t code = -1;
    ASSERT_TRUE(brz::WaitProcess(pid, 60000, &code));
    EXPECT_EQ(code, 128 + 9) << "the request did not get to its kill";
  }
  // The work files and claim files in the session folder.
  std::set<std::string> Scratch() const {
    std::set<std::string> out;
    for (const auto& entry : stdfs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".$$$") || name.ends_with(kWorkClaimSuffix)) out.insert(name);
    }
    return out;
  }
  // A whole request of the session; the name of its first work file.
  std::string Request() {
    Prim_User user(&module_);
    int32_t code = -1;
    EXPECT_TRUE(user.resume_session(token_.c_str(), &code)) << code;
    EXPECT_EQ(std::string(user.session_code()), token_);
    char first[kDbSetNameSize];
    return stdfs::path(user.dbSet_file_name(first, 0)).filename().string();
  }

  Sandbox box_;
  FakeUsersModule module_;
  std::string token_;
  std::string folder_;
};

TEST_F(WorkClaimsTest, KilledRequestsLeaveNothingOnceALaterRequestRan) {
  const std::string go = box_.path("go");
  const int32_t first = StartRequest(box_.path("first"), go);
  ASSERT_GT(first, 0);
  AwaitFile(box_.path("first"));
  const int32_t second = StartRequest(box_.path("second"), go);
  ASSERT_GT(second, 0);
  AwaitFile(box_.path("second"));
  const std::set<std::string> live = Scratch();
  EXPECT_EQ(live, (std::set<std::string>{"bx.lck", "bx0001.$$$", "bx0002.$$$", "bx00_.lck", "bx00_0001.$$$",
                                         "bx00_0002.$$$"}));
  // A request beside the two live ones takes a prefix of its own and leaves theirs alone.
  EXPECT_EQ(Request(), "bx01_0000.$$$");
  EXPECT_EQ(Scratch(), live);

  { std::ofstream(go) << "go"; }
  AwaitKilled(first);
  AwaitKilled(second);
  EXPECT_EQ(Scratch(), live) << "the killed requests' files are there until the next request";
  // The next request removes them and works under the first prefix again.
  EXPECT_EQ(Request(), "bx0000.$$$");
  EXPECT_EQ(Scratch(), std::set<std::string>{});
}

TEST_F(WorkClaimsTest, AClosedSessionLetsItsClaimGoWhileItsUserLives) {
  brz9_2007_user user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.resume_session(token_.c_str(), &code)) << code;
  const int block = user.OcupateBlock();
  ASSERT_TRUE(Spill(user.Block(block)));
  EXPECT_EQ(Scratch(), (std::set<std::string>{"bx.lck", "bx0001.$$$"}));
  user.FreeBlock(block);
  user.close_session();
  EXPECT_EQ(Scratch(), std::set<std::string>{});
  // The next session of the same user object claims anew.
  ASSERT_TRUE(user.resume_session(token_.c_str(), &code)) << code;
  EXPECT_EQ(Scratch(), (std::set<std::string>{"bx.lck"}));
}

TEST_F(WorkClaimsTest, TheScratchFolderGoesWithItsClaimAndWithAKilledRequest) {
  {
    brz9_2007_user user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.resume_session(token_.c_str(), &code)) << code;
    const std::string scratch = work_scratch_folder(user);
    EXPECT_EQ(scratch, folder_ + "/bx.wrk");
    stdfs::create_directory(scratch);
    std::ofstream(scratch + "/uni_guide.$px") << "x";
    user.close_session();
    EXPECT_FALSE(stdfs::exists(scratch));
  }
  const int32_t pid = brz::ForkChild([&] {
    Prim_User user(&module_);
    int32_t code = -1;
    if (!user.resume_session(token_.c_str(), &code)) return 1;
    const std::string scratch = work_scratch_folder(user);
    stdfs::create_directory(scratch);
    std::ofstream(scratch + "/uni_guide.$hp") << "x";
    brz::KillSelf();
  });
  ASSERT_GT(pid, 0);
  AwaitKilled(pid);
  ASSERT_TRUE(stdfs::exists(folder_ + "/bx.wrk/uni_guide.$hp"));
  EXPECT_EQ(Request(), "bx0000.$$$");
  EXPECT_FALSE(stdfs::exists(folder_ + "/bx.wrk"));
  EXPECT_EQ(Scratch(), std::set<std::string>{});
}

TEST_F(WorkClaimsTest, TheSessionOutlivesThreeHundredKilledRequests) {
  for (int i = 0; i < 300; ++i) {
    const int32_t pid = StartRequest("", "");
    ASSERT_GT(pid, 0);
    AwaitKilled(pid);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(Request(), "bx0000.$$$");
  EXPECT_EQ(Scratch(), std::set<std::string>{});
}

}  // namespace
