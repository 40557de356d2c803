// Tests of the user lists: filling one from a temporary list, restoring the company numbers of a
// rebuilt edition (companies moved, some removed, and a map out of order), and user lists saved
// by a process killed at random moments leaving only whole list files.
#include "users/user_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/company_map.h"
#include "platform/process.h"
#include "platform/program_path.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "users/temp_list.h"
#include "users/tests/demo_edition_fixture.h"
#include "users/tests/fake_users_module.h"
#include "users/ulist_guide.h"
#include "users/usr_http.h"

namespace {

using Numbers = std::vector<int32_t>;
using users_test::FakeUsersModule;
using users_test::Sandbox;

constexpr char kSaverFolderVariable[] = "BRZ_LIST_SAVER_FOLDER";
constexpr int32_t kBigList = 100000;

class UserListTest : public ::testing::Test {
 protected:
  UserListTest() : module_(box_), user_(&module_) {
    int32_t code = -1;
    EXPECT_TRUE(user_.new_temp_user(&code));
  }
  // Every record of a map.
  static std::vector<zeq_map_record> Records(zeq_map* map) {
    std::vector<zeq_map_record> records;
    char bytes[kMapItemSize];
    for (int64_t n = 0; map->copy_entry(n, bytes); ++n) records.push_back(zeq_map_record::decode(bytes));
    return records;
  }
  static zeq_map_record Record(const char* label, int32_t id) {
    zeq_map_record record{};
    StrCheckCopy(record.SrcBase, label, sizeof record.SrcBase);
    record.ID = id;
    return record;
  }
  // A temporary list of the numbers.
  std::unique_ptr<brz9_temp_list> Temp(const Numbers& numbers) {
    auto list = std::make_unique<brz9_temp_list>(nullptr, &user_, nullptr, "def");
    for (int32_t n : numbers) list->add_number(n);
    return list;
  }
  static Numbers Items(unilist_abs* list) {
    Numbers out;
    for (list_item_abs* item = list->first(); item != nullptr; item = list->next()) {
      out.push_back(static_cast<list_item_ILong*>(item)->value());
    }
    return out;
  }
  // The user list of the companies of edition A saved in the user folder; its file name.
  std::string SaveUserList(zeq_map* map, const Numbers& numbers) {
    auto temp = Temp(numbers);
    brz9_user_list list(nullptr, &user_, map);
    EXPECT_TRUE(list.fill_from_temp_list(temp.get()));
    char name[kListNameSize] = {};
    EXPECT_EQ(list.save_new_file(user_.user_folder(), name, nullptr, 0, nullptr), 1);
    return std::string(name) + kListFileSuffix;
  }
  // The numbers that the saved user list gives with a map.
  Numbers Restore(const std::string& file, zeq_map* map) {
    brz9_user_list list(nullptr, &user_, map);
    EXPECT_EQ(list.open_in_folder(user_.user_folder(), file.c_str(), nullptr), 1);
    auto target = Temp({});
    EXPECT_TRUE(target->begin_new());
    EXPECT_TRUE(list.restore_numbers(target.get()));
    return Items(target.get());
  }

  Sandbox box_;
  FakeUsersModule module_;
  Prim_User user_;
};

TEST_F(UserListTest, ARestoreInARebuiltEditionGivesTheNewNumbersAndLeavesOutTheRemoved) {
  users_test::DemoContext demo(box_.path());
  ASSERT_NE(demo.database(), nullptr);
  zeq_map* first = demo.database()->get_map();
  ASSERT_NE(first, nullptr);
  // Companies 3, 6, 8 and 12 of the first edition (map indexes 2, 5, 7, 11).
  const std::string file = SaveUserList(first, {2, 5, 7, 11, 999});  // 999 is not in the map
  brz9_user_list saved(nullptr, &user_, first);
  ASSERT_EQ(saved.open_in_folder(user_.user_folder(), file.c_str(), nullptr), 1);
  std::vector<std::string> texts;
  for (list_item_abs* item = saved.first(); item != nullptr; item = saved.next()) {
    texts.push_back(static_cast<brz9_ext_id*>(item)->text());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"DEMO:3", "DEMO:6", "DEMO:8", "DEMO:12"}));
  EXPECT_EQ(Restore(file, first), (Numbers{2, 5, 7, 11}));

  // The rebuilt edition: companies 6 and 12 removed, new ones before and between the others.
  std::vector<zeq_map_record> records;
  for (const zeq_map_record& record : Records(first)) {
    if (record.ID != 6 && record.ID != 12) records.push_back(record);
  }
  for (const zeq_map_record& added : {Record("DEMO", -4), Record("AAAA", 3), Record("NEW", 1), Record("DEMO", 7000)}) {
    records.push_back(added);
  }
  const std::string rebuilt = box_.path("rebuilt");
  std::filesystem::create_directories(rebuilt);
  ASSERT_TRUE(write_company_map(rebuilt.c_str(), &records));
  zeq_map second;
  ASSERT_TRUE(second.open(rebuilt.c_str()));
  const Numbers expected{static_cast<int32_t>(second.find("DEMO", 3)), static_cast<int32_t>(second.find("DEMO", 8))};
  EXPECT_EQ(expected, (Numbers{5, 9}));  // DEMO -4, DEMO 1, NEW 1, DEMO 2, AAAA 3, DEMO 3, 4, 5, 7, 8
  EXPECT_EQ(Restore(file, &second), expected);
}

TEST_F(UserListTest, AMapOutOfOrderIsSearchedInsteadOfDroppingCompanies) {
  std::vector<zeq_map_record> records;
  for (int32_t id = 1; id <= 40; ++id) records.push_back(Record("DEMO", id));
  const std::string folder = box_.path("edition");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(write_company_map(folder.c_str(), &records));
  zeq_map sorted;
  ASSERT_TRUE(sorted.open(folder.c_str()));
  const std::string file = SaveUserList(&sorted, {4, 9});  // DEMO 5 and DEMO 10
  sorted.close();

  // The companies 4 and 31 change places in the map file: the merge alone would lose 5 and 10.
  std::string map_file;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) map_file = entry.path();
  std::string bytes = users_test::ReadFile(map_file);
  auto at = [&bytes](int32_t id) {
    char key[20] = "DEMO";
    EncodeInt32(key + 16, id);
    return bytes.find(std::string(key, 20));
  };
  const size_t a = at(4), b = at(31);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  const std::string record_a = bytes.substr(a, kMapItemSize);
  bytes.replace(a, kMapItemSize, bytes.substr(b, kMapItemSize));
  bytes.replace(b, kMapItemSize, record_a);
  users_test::WriteFile(map_file, bytes);
  zeq_map swapped;
  ASSERT_TRUE(swapped.open(folder.c_str()));
  EXPECT_EQ(Restore(file, &swapped), (Numbers{4, 9}));
}

TEST_F(UserListTest, AListFilledOutOfOrderIsSortedForTheRestore) {
  std::vector<zeq_map_record> records;
  for (int32_t id = 1; id <= 10; ++id) records.push_back(Record("DEMO", id));
  const std::string folder = box_.path("edition");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(write_company_map(folder.c_str(), &records));
  zeq_map map;
  ASSERT_TRUE(map.open(folder.c_str()));
  EXPECT_EQ(Restore(SaveUserList(&map, {7, 2, 5}), &map), (Numbers{2, 5, 7}));
  brz9_user_list list(nullptr, &user_, nullptr);
  auto temp = Temp({1});
  EXPECT_FALSE(list.fill_from_temp_list(temp.get()));  // no map
}

// Started by the next test as a child process: saves 100,000-item user lists into the folder
// named by the environment until it is killed, keeping its last few.
TEST_F(UserListTest, DISABLED_ChildSavesBigListsUntilKilled) {
  const char* folder = std::getenv(kSaverFolderVariable);
  ASSERT_NE(folder, nullptr);
  std::vector<std::string> mine;
  for (;;) {
    brz9_user_list list(nullptr, &user_, nullptr);
    ASSERT_TRUE(list.begin_new());
    brz9_ext_id id;
    char record[brz9_ext_id::kSize] = "DEMO";
    for (int32_t n = 1; n <= kBigList; ++n) {
      EncodeInt32(record + brz9_ext_id::kSignSize, n);
      id.set_from_record(record);
      ASSERT_TRUE(list.append(&id));
    }
    char path[kListPathSize] = {};
    ASSERT_EQ(list.save_new_file(folder, nullptr, path, 0, nullptr), 1);
    mine.push_back(path);
    if (mine.size() > 3) {
      std::filesystem::remove(mine.front());
      mine.erase(mine.begin());
    }
  }
}

// The names of the lists being written into the folder (their temporary files).
std::set<std::string> TemporaryFiles(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.find(".new") != std::string::npos) names.insert(name);
  }
  return names;
}

// True once a list is being written into the folder under a temporary name that is not one of
// those left before; false after a minute.
bool ChildIsSaving(const std::string& folder, const std::set<std::string>& left) {
  for (int waited = 0; waited < 60000; ++waited) {
    for (const std::string& name : TemporaryFiles(folder)) {
      if (left.count(name) == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST_F(UserListTest, AProcessKilledWhileSavingLeavesOnlyWholeListFiles) {
  char program[kListPathSize] = {};
  ASSERT_GT(GetProgramPath(program, sizeof program), 0u);
  const std::string folder = user_.user_folder();
  std::mt19937 random(20261219);
  int cut_saves = 0;
  for (int kill = 0; kill < 50; ++kill) {
    brz::SpawnRequest request;
    request.argv = {program, "--gtest_also_run_disabled_tests",
                    "--gtest_filter=UserListTest.DISABLED_ChildSavesBigListsUntilKilled"};
    request.environment = {std::string(kSaverFolderVariable) + "=" + folder};
    request.output_file = box_.path("child.out");
    std::string error;
    const std::set<std::string> left = TemporaryFiles(folder);
    const int32_t pid = brz::SpawnProcess(request, &error);
    ASSERT_GT(pid, 0) << "the saving child did not start: " << error;
    // The child spends most of its time filling a list in memory, and a loaded machine may take a
    // while to start it: the kill comes at a random moment of a save.
    ASSERT_TRUE(ChildIsSaving(folder, left)) << "the saving child wrote nothing within a minute\n"
                                       << users_test::ReadFile(box_.path("child.out"));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
    int32_t code = 0;
    ASSERT_FALSE(brz::WaitProcess(pid, 0, &code)) << "the child ended by itself: " << code << "\n"
                                                  << users_test::ReadFile(box_.path("child.out"));
    ASSERT_TRUE(brz::StopProcess(pid, 0));
    // A save cut short leaves its temporary file (the next save clears it).
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().find(".new") != std::string::npos) {
        ++cut_saves;
        break;
      }
    }
  }
  EXPECT_GT(cut_saves, 0) << "no kill came while a list was written";
  // Every list file opens whole.
  std::vector<std::string> lists;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, kListFileSuffix) == 0) lists.push_back(name);
  }
  ASSERT_FALSE(lists.empty()) << "no child saved a list";
  for (const std::string& name : lists) {
    brz9_user_list list(nullptr, &user_, nullptr);
    ASSERT_EQ(list.open_in_folder(folder.c_str(), name.c_str(), nullptr), 1) << name;
    ASSERT_EQ(list.item_block()->FixGetMaxUsedNum(), kBigList - 1) << name;
    EXPECT_STREQ(static_cast<brz9_ext_id*>(list.first())->text(), "DEMO:1");
  }
  // The next save clears what the killed saves left; a rebuilt catalogue lists only whole lists.
  brz9_user_list one(nullptr, &user_, nullptr);
  ASSERT_TRUE(one.begin_new());
  ASSERT_EQ(one.save_new_file(folder.c_str(), nullptr, nullptr, 0, nullptr), 1);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
  }
  brz9_ulist_guide guide(&user_);
  guide.delete_catalogue();
  int32_t entries = 0;
  int32_t item = -1;
  for (bool more = guide.first(&item); more; more = guide.next(&item)) {
    uint8_t language = 0;
    char title[kCatalogueTitleSize] = {};
    char file[kListPathSize] = {};
    ASSERT_TRUE(guide.get_list_entry(item, &language, title, sizeof title, file, sizeof file));
    brz9_user_list listed(nullptr, &user_, nullptr);
    EXPECT_EQ(listed.open_file(file, nullptr), 1) << file;
    ++entries;
  }
  EXPECT_EQ(entries, static_cast<int32_t>(lists.size()) + 1);
}

}  // namespace
