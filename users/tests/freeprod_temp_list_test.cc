// Tests of the free-products list: its kind, the order taken from the search's ranking or, without
// one, from the list, and a search into a list that is saved, opened and shown.
#include "users/freeprod_temp_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/editions.h"
#include "model/free_products_writer.h"
#include "storage/ex_data_block.h"
#include "users/tests/fake_users_module.h"
#include "users/usr_http.h"

namespace {

using users_test::FakeUsersModule;
using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;

// A relevance search that finds the documents given in `hits` (those within the index) and
// ranks them in the reverse of the list's order; the ranking is spent when written. Without a
// search it can be given a ranking by hand (ready).
class ReverseRanking : public fp_relevance_search_abs {
 public:
  bool search_relevant(fp_Ex_kwd_search_abs* search, int32_t, KeyWord_user*, const char*) override {
    ready = false;
    if (!search->on_search_begin()) return false;
    for (int32_t n : hits) {
      if (n > search->hit_count()) continue;
      search->on_hit(n);
      ready = true;
    }
    search->on_search_end();
    return ready;
  }
  bool results_to_block(fp_Ex_kwd_search_abs* search, ExDataBlock* target, ExDataBlock* candidates,
                        list_item_abs* prototype) override {
    asked = search;
    if (!ready) return false;
    ready = false;
    const int32_t size = prototype->item_size();
    if (target->Reset(static_cast<uint32_t>(size + 1)) != 0) return false;
    for (int32_t i = candidates->FixGetMaxUsedNum(); i >= 0; --i) {
      const char* item = candidates->FixJumpTo(i);
      char* record = target->FixGetMem();
      record[0] = 0;
      prototype->copy_raw(record + 1, item);
    }
    return true;
  }
  std::vector<int32_t> hits;
  bool ready = false;
  fp_Ex_kwd_search_abs* asked = nullptr;
};

// Installs a relevance search for the test and puts the one before back.
class Installed {
 public:
  explicit Installed(fp_relevance_search_abs* search) : before_(set_fp_relevance_search(search)) {}
  ~Installed() { set_fp_relevance_search(before_); }

 private:
  fp_relevance_search_abs* before_;
};

// A search object with nothing behind it.
class IdleSearch : public fp_Ex_kwd_search_abs {
 public:
  IdleSearch() : fp_Ex_kwd_search_abs(nullptr, true, 2) {}
  bool on_search_begin() override { return true; }
  int32_t hit_count() override { return -1; }
  void on_hit(int32_t) override {}
  void on_search_end() override {}
  void forward_to_receiver(int32_t) override {}
};

class FreeprodTempListTest : public ::testing::Test {
 protected:
  FreeprodTempListTest() : clock_(2024, 1, 2, 3, 4, 5), module_(box_), user_(&module_) {
    int32_t code = -1;
    EXPECT_TRUE(user_.new_temp_user(&code));
  }

  // Saves the list and opens it again.
  void SaveAndOpen(freeprod_temp_list* list) {
    char path[kListPathSize] = {};
    ASSERT_EQ(list->save_new_file(box_.path().c_str(), nullptr, path, 0, nullptr), 1);
    ASSERT_EQ(list->open_file(path, nullptr), 1);
    path_ = path;
  }
  static std::vector<int32_t> Shown(freeprod_temp_list* list) {
    std::vector<int32_t> out;
    if (list->write_order_file() != 1) return {-1};
    for (int32_t i = 0; i <= list->order_count(); ++i) {
      uint8_t mark = 9;
      list_item_abs* item = list->order_item(i, &mark);
      EXPECT_EQ(mark, 0);
      out.push_back(static_cast<list_item_ILong*>(item)->value());
    }
    return out;
  }

  Sandbox box_;
  FixedClock clock_;
  FakeUsersModule module_;
  Prim_User user_;
  std::string path_;
};

TEST_F(FreeprodTempListTest, OrderFromTheRankingElseInListOrder) {
  IdleSearch search;
  freeprod_temp_list list(nullptr, &user_, &search);
  ASSERT_TRUE(list.begin_new());
  for (int32_t n : {10, 20, 30}) ASSERT_TRUE(list.add_item_number(n));
  SaveAndOpen(&list);
  EXPECT_EQ(ReadFile(path_).substr(32, 19), std::string("free products list") + '\0');

  EXPECT_EQ(Shown(&list), (std::vector<int32_t>{10, 20, 30}));  // no relevance search installed
  ReverseRanking ranking;
  Installed installed(&ranking);
  ranking.ready = true;
  EXPECT_EQ(Shown(&list), (std::vector<int32_t>{30, 20, 10}));
  EXPECT_EQ(ranking.asked, &search);
  EXPECT_EQ(Shown(&list), (std::vector<int32_t>{10, 20, 30}));  // the ranking was spent

  freeprod_temp_list without_search(nullptr, &user_, nullptr);
  ASSERT_TRUE(without_search.begin_new());
  ASSERT_TRUE(without_search.add_item_number(7));
  ASSERT_TRUE(without_search.add_item_number(3));
  SaveAndOpen(&without_search);
  ranking.ready = true;
  EXPECT_EQ(Shown(&without_search), (std::vector<int32_t>{7, 3}));
  EXPECT_TRUE(ranking.ready);
}

TEST_F(FreeprodTempListTest, SearchIntoTheListThenSaveOpenAndShow) {
  const std::string edition = box_.path("e00000001");
  std::filesystem::create_directories(edition);
  std::string error;
  ASSERT_TRUE(write_free_products_ex(edition, 18, {{"steel", 7}, {"pipes", 3}, {"steel pipes", 1}}, &error))
      << error;
  brz_editions_mgr editions(nullptr, nullptr, nullptr, nullptr, box_.path().c_str(), nullptr);
  free_products_ex products(&editions, true, 18);
  ASSERT_TRUE(products.open(18));

  freeprod_temp_list list(nullptr, &user_, &products);
  ReverseRanking ranking;
  Installed installed(&ranking);
  ranking.hits = {1, 2, 3};  // 3 lies outside the index
  ASSERT_TRUE(products.search(&list, nullptr, nullptr, "steel"));
  std::vector<int32_t> items;
  for (list_item_abs* item = list.first(); item != nullptr; item = list.next()) {
    items.push_back(static_cast<list_item_ILong*>(item)->value());
  }
  EXPECT_EQ(items, (std::vector<int32_t>{1, 2}));
  SaveAndOpen(&list);
  EXPECT_EQ(Shown(&list), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(ranking.asked, &products);

  // A search that finds nothing empties the list.
  ranking.hits.clear();
  ASSERT_FALSE(products.search(&list, nullptr, nullptr, "copper"));
  EXPECT_EQ(list.first(), nullptr);
}

}  // namespace
