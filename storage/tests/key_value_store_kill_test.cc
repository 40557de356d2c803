// Kill tests of the key-value stores: closing a changed ".edb" store killed at every write point
// leaves the store whole (the old values or the new ones, never a mix or a cut file); failing with
// a full disc or an I/O error, a failed change or close says so and no value is cut.
#include "storage/key_value_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/process.h"
#include "platform/tests/crash_points.h"

namespace {

class StoreKillTest : public ::testing::Test {
 protected:
  StoreKillTest()
      : dir_(::testing::TempDir() + "kv_kill_" + std::to_string(brz::CurrentProcessId()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()),
        control_("users", dir_.c_str(), nullptr) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    udb_DataContainer_easy store(32, 128);
    EXPECT_EQ(store.open_store(&control_, "rg"), 1);
    for (int i = 0; i < 40; ++i) store.set_value(("user" + std::to_string(i)).c_str(), "old");
    EXPECT_TRUE(store.close_store());
    old_ = Bytes();
  }
  ~StoreKillTest() override { std::filesystem::remove_all(dir_); }

  std::string Bytes() {
    std::ifstream in(dir_ + "/rg.edb", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Prepare() {
    std::filesystem::remove(dir_ + "/rg.$$$");
    std::ofstream(dir_ + "/rg.edb", std::ios::binary | std::ios::trunc) << old_;
  }
  // Every value of the store changed and one key added, then the store closed; false when a
  // change or the close failed.
  bool Change() {
    udb_DataContainer_easy store(32, 128);
    if (store.open_store(&control_, "rg") != 1) return false;
    bool changed = true;
    for (int i = 0; i < 40; ++i) {
      changed = store.set_value(("user" + std::to_string(i)).c_str(), std::string(200, 'n').c_str()) && changed;
    }
    changed = store.set_value("added", "1") && changed;
    return store.close_store() && changed;
  }
  // "old" when the store holds the old values, "new" when the new ones, "some" when every value is
  // one of the two, else what is wrong.
  std::string State() {
    udb_DataContainer_easy store(32, 128);
    if (store.open_store(&control_, "rg", true) != 1) return "not opened";
    int olds = 0;
    int news = 0;
    char value[256];
    for (int i = 0; i < 40; ++i) {
      store.get_value(("user" + std::to_string(i)).c_str(), value, sizeof value);
      olds += std::string(value) == "old";
      news += std::string(value) == std::string(200, 'n');
    }
    const bool added = store.get_value("added", nullptr, 0);
    store.close_store();
    if (olds == 40 && !added) return "old";
    if (news == 40 && added) return "new";
    if (olds + news == 40) return "some";
    return std::to_string(olds) + " old, " + std::to_string(news) + " new values";
  }

  std::string dir_;
  udb_control_easy control_;
  std::string old_;
};

TEST_F(StoreKillTest, ClosingAChangedStoreLeavesItWholeAtEveryWritePoint) {
  auto whole = [&](int64_t n) {
    const std::string state = State();
    EXPECT_TRUE(state == "old" || state == "new") << "point " << n << ": " << state;
    return state == "old" || state == "new";
  };
  const int64_t points = crash_points::ForEachCrashPoint([&] { Prepare(); }, [&] { return Change(); }, whole);
  EXPECT_GT(points, 1);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      Prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, [&] { return Change(); });
      EXPECT_TRUE(run.reached) << n;
      // A change that failed is left out (each value is the old or the new one); a store that
      // could not be written back stays the whole old one.
      const std::string state = State();
      if (run.result) {
        EXPECT_EQ(state, "new") << "point " << n << " error " << error;
      } else {
        EXPECT_TRUE(state == "old" || state == "some") << "point " << n << " error " << error << ": " << state;
      }
    }
  }
}

}  // namespace
