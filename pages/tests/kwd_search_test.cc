// Tests of the relevance search over written word indexes: closer and earlier words rank first,
// the first-class-only rule, unqualified candidates are not written, missing sets; and on the
// demonstration edition, free_products_ex::search into a freeprod_temp_list.
#include "pages/kwd_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "lexicon/keyword_user.h"
#include "model/kwd_index.h"
#include "pages/tests/search_test_support.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "users/freeprod_temp_list.h"
#include "users/list_items.h"
#include "users/tests/fake_users_module.h"
#include "users/usr_http.h"

namespace {

// A search object over the index "fp_ex_en" of a folder's first edition, with documents 0..last.
class FakeSearch : public fp_Ex_kwd_search_abs {
 public:
  FakeSearch(const brz_editions_mgr* editions, int32_t last) : fp_Ex_kwd_search_abs(editions, true, 2), last_(last) {}
  bool on_search_begin() override { return true; }
  int32_t hit_count() override { return last_; }
  void on_hit(int32_t item) override { hits.push_back(item); }
  void on_search_end() override { ++ended; }
  void forward_to_receiver(int32_t) override {}

  std::vector<int32_t> hits;
  int ended = 0;

 private:
  int32_t last_;
};

class KwdSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ::testing::TempDir() + "kwd_search_" + std::to_string(brz::CurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "/e00000001");
    editions_ = std::make_unique<brz_editions_mgr>(nullptr, nullptr, nullptr, nullptr, root_.c_str(), nullptr);
    keywords_ = std::make_unique<KeyWord_user>(2, root_.c_str());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Document d holds the keywords of its text in one class, positions their places from `from`.
  void Add(int32_t document, const std::string& text, int32_t class_bit, int32_t from = 0) {
    KeyWord_user words(2, root_.c_str());
    ASSERT_TRUE(words.build_keywords(text.c_str()));
    for (int32_t k = 0; k <= words.last_entry(); ++k) {
      kwd_index_word w;
      w.document = document;
      w.language = 2;
      w.word = words.entry(k).keyword;
      w.class_bit = class_bit;
      w.position = from + k;
      words_.push_back(w);
    }
  }
  void Write() {
    std::string error;
    ASSERT_TRUE(write_kwd_index(root_ + "/e00000001", "fp_ex_en", words_, &error)) << error;
  }
  // The ranked documents among the candidates, as results_to_block writes them.
  std::vector<int32_t> Ranked(kwd_search_abs* ranking, FakeSearch* search, const std::vector<int32_t>& candidates) {
    ExDataBlock candidate_block;
    ExDataBlock target;
    EXPECT_EQ(candidate_block.Create(nullptr, 4096, 4, (root_ + "/candidates.blk").c_str()), 1);
    EXPECT_EQ(target.Create(nullptr, 4096, 5, (root_ + "/target.blk").c_str()), 1);
    for (int32_t c : candidates) EncodeInt32(candidate_block.FixGetMem(), c);
    list_item_ILong prototype;
    std::vector<int32_t> out;
    if (!ranking->results_to_block(search, &target, &candidate_block, &prototype)) return {-1};
    for (int32_t i = 0; i <= target.FixGetMaxUsedNum(); ++i) {
      const char* record = target.FixJumpTo(i);
      EXPECT_EQ(record[0], 0);
      out.push_back(DecodeInt32(record + 1));
    }
    return out;
  }

  std::string root_;
  std::unique_ptr<brz_editions_mgr> editions_;
  std::unique_ptr<KeyWord_user> keywords_;
  std::vector<kwd_index_word> words_;
};

TEST_F(KwdSearchTest, CloserAndEarlierWordsRankFirstAndUnqualifiedAreNotWritten) {
  Add(0, "steel wire rope pipes", 0);           // both words, far apart
  Add(1, "steel pipes", 0);                     // both words, first and together
  Add(2, "steel", 0);                           // one word only
  Add(3, "copper tube and steel pipes", 0, 0);  // both, later
  Write();
  FakeSearch search(editions_.get(), 3);
  fp_ex_kwd_search ranking;
  ASSERT_TRUE(ranking.search_relevant(&search, 0, keywords_.get(), "steel pipes"));
  EXPECT_EQ(search.hits, (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(search.ended, 1);
  EXPECT_EQ(Ranked(&ranking, &search, {0, 1, 2, 3}), (std::vector<int32_t>{1, 0, 3}));
  // The ranking is spent once written.
  EXPECT_EQ(Ranked(&ranking, &search, {0, 1, 2, 3}), (std::vector<int32_t>{-1}));

  // A prefix finds the same documents; a word found nowhere finds nothing.
  search.hits.clear();
  ASSERT_TRUE(ranking.search_relevant(&search, 0, keywords_.get(), "stee pipe"));
  EXPECT_EQ(Ranked(&ranking, &search, {3, 2}), (std::vector<int32_t>{3}));
  EXPECT_FALSE(ranking.search_relevant(&search, 0, keywords_.get(), "brass"));
  EXPECT_EQ(Ranked(&ranking, &search, {0}), (std::vector<int32_t>{-1}));
}

TEST_F(KwdSearchTest, ClassesBeyondTheFirstQualifyOnlyWithoutFirstClassOnly) {
  Add(0, "steel pipes", 0);
  Add(1, "steel pipes", 3);  // the words only in a field of class 3
  Add(2, "steel pipes", 0);  // equal to document 0: ranks after it by number
  Write();
  FakeSearch search(editions_.get(), 2);
  fp_ex_kwd_search ranking;
  ASSERT_TRUE(ranking.search_relevant(&search, 0, keywords_.get(), "steel pipes"));
  EXPECT_EQ(search.hits, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Ranked(&ranking, &search, {2, 1, 0}), (std::vector<int32_t>{0, 2, 1}));
  ranking.set_first_class_only(true);
  search.hits.clear();
  ASSERT_TRUE(ranking.search_relevant(&search, 0, keywords_.get(), "steel pipes"));
  EXPECT_EQ(search.hits, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Ranked(&ranking, &search, {1, 2, 0}), (std::vector<int32_t>{0, 2}));
}

TEST_F(KwdSearchTest, DocumentsOutsideTheTableAndMissingSets) {
  Add(0, "steel", 0);
  Add(7, "steel", 0);  // beyond the search object's last document
  FakeSearch search(editions_.get(), 1);
  fp_ex_kwd_search ranking;
  EXPECT_FALSE(ranking.search_relevant(&search, 0, keywords_.get(), "steel"));  // nothing written yet
  Write();
  std::filesystem::remove(root_ + "/e00000001/fp_ex_en_rlv.bin");
  EXPECT_FALSE(ranking.search_relevant(&search, 0, keywords_.get(), "steel"));
  ranking.close_files(&search);
  Write();
  ASSERT_TRUE(ranking.search_relevant(&search, 0, keywords_.get(), "steel"));
  EXPECT_EQ(search.hits, (std::vector<int32_t>{0}));
  EXPECT_EQ(Ranked(&ranking, &search, {7, 0, 5}), (std::vector<int32_t>{0}));
  std::string error;
  kwd_index_word bad;
  bad.word = "x";
  bad.class_bit = 8;
  EXPECT_FALSE(write_kwd_index(root_, "bad", {bad}, &error));
}

// The demonstration edition: the free product whose title holds both words comes first.
TEST(KwdSearchDemoTest, FreeProductsSearchListsTheTitleWithBothWordsFirst) {
  const search_test::DemoDatabase& demo = search_test::DemoDatabase::get(50);
  ASSERT_FALSE(demo.database.empty()) << demo.error;
  brz_editions_mgr editions(nullptr, nullptr, nullptr, nullptr, demo.database.c_str(), nullptr);
  free_products_ex products(&editions, true, 2);
  ASSERT_TRUE(products.open(2));
  // A title of two or more words: its first two words are the query.
  std::string wanted;
  int32_t wanted_item = -1;
  KeyWord_user keywords(2, demo.edition().c_str());
  for (int32_t n = 0; n <= products.LastIndex() && wanted_item < 0; ++n) {
    char title[512];
    uint8_t language = 0;
    ASSERT_TRUE(products.item(n, &language, title, sizeof title, nullptr));
    if (keywords.build_keywords(title) && keywords.last_entry() >= 1 && keywords.entry(0).significance == 1 &&
        keywords.entry(1).significance == 1) {
      wanted = std::string(keywords.entry(0).keyword) + " " + keywords.entry(1).keyword;
      wanted_item = n;
    }
  }
  ASSERT_GE(wanted_item, 0);

  users_test::Sandbox box;
  users_test::FakeUsersModule module(box);
  Prim_User user(&module);
  int32_t code = -1;
  ASSERT_TRUE(user.new_temp_user(&code));
  fp_ex_kwd_search ranking;
  fp_relevance_search_abs* before = set_fp_relevance_search(&ranking);
  freeprod_temp_list list(nullptr, &user, &products);
  const bool found = products.search(&list, nullptr, &keywords, wanted.c_str());
  std::vector<int32_t> shown;
  char path[kListPathSize] = {};
  if (found && list.save_new_file(box.path().c_str(), nullptr, path, 0, nullptr) == 1 &&
      list.open_file(path, nullptr) == 1 && list.write_order_file() == 1) {
    for (int32_t i = 0; i <= list.order_count(); ++i) {
      uint8_t mark = 9;
      shown.push_back(static_cast<list_item_ILong*>(list.order_item(i, &mark))->value());
    }
  }
  set_fp_relevance_search(before);
  ASSERT_TRUE(found) << wanted;
  ASSERT_FALSE(shown.empty());
  // The first listed title holds both words at the start, as the wanted one does.
  char first[512];
  uint8_t language = 0;
  ASSERT_TRUE(products.item(shown[0], &language, first, sizeof first, nullptr));
  ASSERT_TRUE(keywords.build_keywords(first));
  EXPECT_EQ(std::string(keywords.entry(0).keyword) + " " + keywords.entry(1).keyword, wanted) << first;
}

}  // namespace
