// The continuation fields of the information box: one keyword offers every kind of its own mask
// that has a search type, in kind-bit order and untested; several keywords only fields that a test
// search confirms.
#include "pages/sres_tg_analizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lexicon/keyword_user.h"
#include "platform/process.h"

namespace {

class SresTGAnalizerTest : public testing::Test {
 protected:
  SresTGAnalizerTest()
      : folder_(testing::TempDir() + "sres_" + std::to_string(brz::CurrentProcessId())), words_(2, folder_.c_str()) {
    std::filesystem::create_directories(folder_);
  }
  ~SresTGAnalizerTest() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
  KeyWord_user words_;
  SresTGAnalizer analizer_;
  std::vector<int32_t> types_;
  int32_t last_ = -2;
  bool unchecked_ = false;
};

TEST_F(SresTGAnalizerTest, OneKeywordOffersItsOwnKindsUntested) {
  ASSERT_TRUE(words_.build_keywords("bottlers"));
  // Name, bank, products, geography; bits 3, 22 and 30 have no search type.
  words_.add_found_fields(0, 1u | 8u | 16u | (1u << 21) | (1u << 22) | (1u << 23) | (1u << 30));
  ASSERT_TRUE(analizer_.collect_fields(nullptr, &words_, &unchecked_, &types_, &last_));
  EXPECT_TRUE(unchecked_);
  EXPECT_EQ(types_, (std::vector<int32_t>{14, 18, 4, 3}));
  EXPECT_EQ(last_, 3);

  words_.clear_found_fields();
  EXPECT_TRUE(analizer_.collect_fields(nullptr, &words_, &unchecked_, &types_, &last_));
  EXPECT_TRUE(types_.empty());
  EXPECT_EQ(last_, -1);
}

TEST_F(SresTGAnalizerTest, SeveralKeywordsNeedAConfirmingSearchAndNoSetGivesNothing) {
  ASSERT_TRUE(words_.build_keywords("coca bottlers"));
  words_.set_found_fields_union(1u | 16u);
  EXPECT_FALSE(analizer_.collect_fields(nullptr, &words_, &unchecked_, &types_, &last_));
  EXPECT_FALSE(unchecked_);
  EXPECT_EQ(last_, -1);

  KeyWord_user empty(2, folder_.c_str());
  EXPECT_FALSE(analizer_.collect_fields(nullptr, &empty, &unchecked_, &types_, &last_));
  EXPECT_FALSE(analizer_.collect_fields(nullptr, nullptr, &unchecked_, &types_, &last_));
  EXPECT_EQ(last_, -1);
}

}  // namespace
