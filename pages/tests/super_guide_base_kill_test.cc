// Kill tests of the super guide's file: a save over the session's file killed at every write
// point, or failing there with a full disc or an I/O error, leaves the old guide or the new one,
// whole, and a failed save says so.
#include "pages/super_guide_base.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/tests/site_fixtures.h"
#include "platform/process.h"
#include "platform/tests/crash_points.h"
#include "storage/ex_db_set.h"

namespace {

namespace sfs = std::filesystem;

constexpr int kNewValues = 400;

class SuperGuideKillTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = (sfs::temp_directory_path() / ("supergd_kill_" + std::to_string(brz::CurrentProcessId()))).string();
    sfs::remove_all(folder_);
    sfs::create_directories(folder_);
    pool_ = std::make_unique<ExDBSet>(folder_.c_str());
    ASSERT_TRUE(Save(1));
    old_ = module_test::ReadFile(folder_ + "/" + kSuperGuideFileName);
  }
  void TearDown() override {
    pool_.reset();
    sfs::remove_all(folder_);
  }
  // A guide of the group 'b', its sub-group and `values` values.
  bool Save(int values) {
    brz9_2007_super_guide_base data;
    if (!data.begin(pool_.get()) || !data.add_position("b", 18, "Products") ||
        !data.add_position("b.b]00000000", 18, "chosen")) {
      return false;
    }
    for (int i = 1; i <= values; ++i) {
      char code[32];
      std::snprintf(code, sizeof code, "b.b]00000000.%.8d", i);
      if (!data.add_position(code, 2, ("value " + std::to_string(i)).c_str())) return false;
    }
    return data.save_file(folder_.c_str(), kSuperGuideFileName);
  }
  void Prepare() { module_test::WriteFile(folder_ + "/" + kSuperGuideFileName, old_); }
  // The number of values of the guide on disc; -1 when it does not open or a value is unsound.
  int Values() {
    brz9_2007_super_guide_base data;
    if (!data.open_file(folder_.c_str(), kSuperGuideFileName)) return -1;
    const int32_t sub = data.find("b.b]00000000");
    if (sub < 0) return -1;
    int values = 0;
    int32_t child = -1;
    for (bool more = data.first_child(&child, sub); more; more = data.next_child(&child)) {
      uint8_t language = 2;
      char name[64];
      if (!data.name(child, &language, name, sizeof name)) return -1;
      ++values;
    }
    return values;
  }

  std::string folder_;
  std::unique_ptr<ExDBSet> pool_;
  std::string old_;
};

TEST_F(SuperGuideKillTest, SavingOverTheFileLeavesAWholeGuideAtEveryWritePoint) {
  auto whole = [&](int64_t n) {
    const int values = Values();
    EXPECT_TRUE(values == 1 || values == kNewValues) << "point " << n << ": " << values << " values";
    return values == 1 || values == kNewValues;
  };
  const int64_t points = crash_points::ForEachCrashPoint([&] { Prepare(); }, [&] { return Save(kNewValues); }, whole);
  EXPECT_GT(points, 1);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      Prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, [&] { return Save(kNewValues); });
      EXPECT_TRUE(run.reached) << n;
      EXPECT_EQ(Values(), run.result ? kNewValues : 1) << "point " << n << " error " << error;
    }
  }
}

}  // namespace
