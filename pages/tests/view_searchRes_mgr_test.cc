// The view store: the language byte, a search text cut at 255 bytes and the saved pairs sorted by
// key; lookups of a saved store, and the defaults of a store that cannot be read.
#include "pages/view_searchRes_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "pages/tests/guide_fixtures.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

namespace pages_test {
namespace {

// A store of the tests' session folder under a fixed list id.
class TestStore : public view_searchRes_mgr {
 public:
  TestStore(ExDBSet* pool, std::string folder, int32_t id) : view_searchRes_mgr(pool), folder_(std::move(folder)), id_(id) {}
  const char* store_folder() override { return folder_.c_str(); }
  bool store_id(int32_t* id) override {
    *id = id_;
    return id_ != -1;
  }

 private:
  std::string folder_;
  int32_t id_;
};

using ViewStoreTest = GuideTest;

TEST_F(ViewStoreTest, TextAndSortedPairsAreSavedAndFound) {
  const std::string text(300, 'w');
  {
    TestStore store(user_->block_pool(), Session(), 77);
    ASSERT_TRUE(store.set_search_text(18, text.c_str()));
    for (int32_t key : {40, 7, 1000, 3, 7000000}) ASSERT_TRUE(store.add_pair(key, key * 2));
    EXPECT_STREQ(store.store_id_text(), "77");
    ASSERT_TRUE(store.close_store());
  }
  const std::string bytes = ReadFile(Session() + "/vsr_77.$$$");
  ASSERT_GT(bytes.size(), 256u);
  EXPECT_EQ(bytes[0], 18);
  EXPECT_EQ(bytes.substr(1, 255), std::string(255, 'w'));
  // The saved block at 256 holds the pairs by key.
  FileHandle file = FileOpenExisting((Session() + "/vsr_77.$$$").c_str(), 1, 1);
  ASSERT_NE(file, kNoFile);
  ExDataBlock block;
  ASSERT_EQ(block.Join(nullptr, file, 256), 1);
  ASSERT_EQ(block.FixGetMaxUsedNum(), 4);
  const int32_t sorted[] = {3, 7, 40, 1000, 7000000};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(DecodeInt32(block.FixJumpTo(i)), sorted[i]);
  block.FreeAndCloseAll(0);
  FileClose(file);

  TestStore reader(user_->block_pool(), Session(), -1);
  reader.set_store_id_text("77");
  uint8_t language = 0;
  EXPECT_EQ(std::string(reader.search_text(&language)), std::string(255, 'w'));
  EXPECT_EQ(language, 18);
  EXPECT_EQ(reader.find_pair(1000, -5), 2000);
  EXPECT_EQ(reader.find_pair(3, -5), 6);
  EXPECT_EQ(reader.find_pair(4, -5), -5);
}

TEST_F(ViewStoreTest, AStoreThatCannotBeReadGivesTheDefaults) {
  WriteFile(Session() + "/vsr_9.$$$", std::string(300, '\0'));
  for (const char* id : {"9", "12", "../9", "9x", "", "-", "99999999999"}) {
    TestStore reader(user_->block_pool(), Session(), -1);
    reader.set_store_id_text(id);
    uint8_t language = 5;
    EXPECT_EQ(reader.search_text(&language), nullptr) << id;
    EXPECT_EQ(reader.find_pair(1, 2000000000), 2000000000) << id;
  }
}

}  // namespace
}  // namespace pages_test
