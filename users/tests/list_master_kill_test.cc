// Kill tests of the list and order files: a named list saved over an older one, its order file
// rebuilt and a mark written back, killed at every write point or failing there with a full disc
// or an I/O error: the list file is the whole old list or the whole new one, the order file holds
// the records of one of them with marks 0 or 1, and both open.
#include "users/list_master.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/crash_points.h"
#include "users/tests/fake_users_module.h"
#include "users/temp_list.h"
#include "users/usr_http.h"

namespace {

using users_test::FakeUsersModule;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

constexpr int32_t kNewItems = 3000;

class ListKillTest : public ::testing::Test {
 protected:
  ListKillTest() : module_(box_), user_(&module_) {
    int32_t code = 0;
    EXPECT_TRUE(user_.new_temp_user(&code));
    folder_ = user_.user_folder();
    EXPECT_TRUE(Save({3, 1, 2}, false));
    old_list_ = ReadFile(Path(kListFileSuffix));
    old_order_ = ReadFile(Path(kOrderFileSuffix));
  }

  std::string Path(const char* suffix) { return folder_ + "/fz" + suffix; }
  // Saves the numbers as the list "fz" with its order file; with mark, marks the fourth record.
  bool Save(const std::vector<int32_t>& numbers, bool mark) {
    brz9_temp_list list(nullptr, &user_, nullptr, "def");
    if (!list.begin_new()) return false;
    for (int32_t n : numbers) {
      if (!list.add_number(n)) return false;
    }
    if (list.save_new_file(folder_.c_str(), nullptr, nullptr, 1, "fz") != 1) return false;
    if (list.open_file(Path(kListFileSuffix).c_str(), nullptr) != 1 || list.write_order_file() != 1) return false;
    if (mark && !list.list_master_abs::set_mark(3, 1)) return false;
    list.close_blocks();
    list.close_file();
    return true;
  }
  bool SaveNew() {
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < kNewItems; ++i) numbers.push_back(100 + i);
    return Save(numbers, true);
  }
  void Prepare() {
    WriteFile(Path(kListFileSuffix), old_list_);
    WriteFile(Path(kOrderFileSuffix), old_order_);
  }
  // What the files hold: "" when whole, else what is wrong.
  std::string Problem() {
    brz9_temp_list list(nullptr, &user_, nullptr, "def");
    int32_t last_order = -1;
    if (list.open_file(Path(kListFileSuffix).c_str(), &last_order) != 1) return "the list does not open";
    std::vector<int32_t> items;
    for (list_item_abs* item = list.first(); item != nullptr; item = list.next()) {
      items.push_back(static_cast<list_item_ILong*>(item)->value());
    }
    const bool old_items = items == std::vector<int32_t>{3, 1, 2};
    const bool new_items = items.size() == kNewItems && items.front() == 100 && items.back() == 100 + kNewItems - 1;
    if (!old_items && !new_items) return "the list holds " + std::to_string(items.size()) + " items";
    const int32_t records = list.list_master_abs::order_count() + 1;
    if (records != 0 && records != 3 && records != kNewItems) return "the order has " + std::to_string(records) + " records";
    for (int32_t i = 0; i < records; ++i) {
      uint8_t mark = 9;
      list_item_abs* item = list.list_master_abs::order_item(i, &mark);
      if (item == nullptr || mark > 1) return "order record " + std::to_string(i) + " is unsound";
    }
    list.close_blocks();
    list.close_file();
    return "";
  }

  Sandbox box_;
  FakeUsersModule module_;
  Prim_User user_;
  std::string folder_;
  std::string old_list_;
  std::string old_order_;
};

TEST_F(ListKillTest, SavingOverAListLeavesWholeFilesAtEveryWritePoint) {
  ASSERT_FALSE(old_list_.empty());
  ASSERT_FALSE(old_order_.empty());
  auto whole = [&](int64_t n) {
    const std::string problem = Problem();
    EXPECT_EQ(problem, "") << "point " << n;
    return problem.empty();
  };
  const int64_t points = crash_points::ForEachCrashPoint([&] { Prepare(); }, [&] { return SaveNew(); }, whole);
  EXPECT_GT(points, 3);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      Prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, [&] { return SaveNew(); });
      // The walk's last points remove what its killed saves left behind; a run here has none.
      if (!run.reached) continue;
      EXPECT_TRUE(whole(n)) << "error " << error;
      if (!run.result) continue;
      EXPECT_NE(ReadFile(Path(kListFileSuffix)), old_list_) << "a save reported done left the old list, point " << n;
    }
  }
}

}  // namespace
